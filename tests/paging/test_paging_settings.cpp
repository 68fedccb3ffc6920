#include "base/settings.h"
#include "paging/paging_settings.h"
#include "test_support.h"

#include <QtTest>

class PagingSettingsTest : public QObject
{
    Q_OBJECT
private slots:
    void storedValuesLoad_data();
    void storedValuesLoad();
    void loadingWritesBackOnlyWhatChanged();
    void dailyTimeMustReadAsATime_data();
    void dailyTimeMustReadAsATime();
    void lookAheadReplacesWhatIsNotANumber_data();
    void lookAheadReplacesWhatIsNotANumber();
    void listsHoldTheirEntries();
    void loadingShowsTheIntervalInUse_data();
    void loadingShowsTheIntervalInUse();
};

void PagingSettingsTest::storedValuesLoad_data()
{
    QTest::addColumn<QByteArray>("pager");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<bool>("screenSaver");
    QTest::addColumn<bool>("task");
    QTest::addColumn<int>("format");
    QTest::newRow("all set") << QByteArray(
                                    "Check_Interval=30\r\nScreen_Saver_Only=1\r\nSend_Task=1\r\nEmail_Format=0\r\n")
                             << "30" << true << true << 0;
    QTest::newRow("cleared boxes") << QByteArray("Screen_Saver_Only=0\r\nSend_Task=0\r\nEmail_Format=1\r\n") << "blank"
                                   << false << false << 1;
    QTest::newRow("other numbers clear, a bad format keeps standard")
        << QByteArray("Screen_Saver_Only=2\r\nSend_Task=5\r\nEmail_Format=7\r\n") << "blank" << false << false << 1;
}

void PagingSettingsTest::storedValuesLoad()
{
    QFETCH(QByteArray, pager);
    QFETCH(QString, interval);
    QFETCH(bool, screenSaver);
    QFETCH(bool, task);
    QFETCH(int, format);
    TestEnvironment env;
    env.writeSettings("[Pager]\r\nSMTP_Server=mail.example.org:2525\r\nDaily_Mail_Time=07:30\r\n" + pager);
    PagingSettings settings;
    settings.load();
    QCOMPARE(settings.smtpServer(), QString("mail.example.org:2525"));
    QCOMPARE(settings.dailyMailTime(), QString("07:30"));
    QCOMPARE(settings.dailyMinute(), std::optional<QTime>(QTime(7, 30)));
    QCOMPARE(settings.checkInterval(), interval);
    QCOMPARE(settings.screenSaverOnly(), screenSaver);
    QCOMPARE(settings.sendTask(), task);
    QCOMPARE(int(settings.emailFormat()), format);
}

void PagingSettingsTest::loadingWritesBackOnlyWhatChanged()
{
    TestEnvironment env;
    env.writeSettings("[Pager]\r\nFrom=\r\nCheck_Interval=2\r\nSend_Task=0\r\nEmail_Format=0\r\n");
    PagingSettings settings;
    settings.load();
    // An empty From and the second interval are what the window shows anyway.
    QCOMPARE(env.settingsText(), QByteArray("[Pager]\r\nFrom=\r\nCheck_Interval=2\r\nSend_Task=0\r\nEmail_Format=0\r\n"
                                            "To=blank\r\nSubject=blank\r\nSMTP_Server=blank\r\n"
                                            "Send_Schedule=1\r\nWeek_Ends=1\r\n"));
}

void PagingSettingsTest::dailyTimeMustReadAsATime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("minuteAfterwards"); // a refused text keeps 06:15
    QTest::newRow("08:00") << "08:00" << true << true;
    QTest::newRow("23:59") << "23:59" << true << true;
    QTest::newRow("8:00 reads as a time") << "8:00" << true << false;
    QTest::newRow("7:30 PM") << "7:30 PM" << true << false;
    QTest::newRow("a date") << "12/17/2026" << true << false;
    QTest::newRow("25:99") << "25:99" << false << true;
    QTest::newRow("8h") << "8h" << false << true;
    QTest::newRow("blank") << "blank" << false << true;
    QTest::newRow("empty") << "" << false << true;
}

void PagingSettingsTest::dailyTimeMustReadAsATime()
{
    QFETCH(QString, text);
    QFETCH(bool, stored);
    QFETCH(bool, minuteAfterwards);
    TestEnvironment env;
    env.writeSettings("[Pager]\r\nDaily_Mail_Time=06:15\r\n");
    PagingSettings settings;
    settings.load();
    QCOMPARE(settings.setDailyMailTime(text), stored);
    QCOMPARE(ReadSetting("Pager", "Daily_Mail_Time"), stored ? text : QString("06:15"));
    QCOMPARE(env.boxes.texts(), stored ? QStringList() : QStringList{"Invalid time format."});
    if (!stored)
        QCOMPARE(env.boxes.shown.front().title, QString("Quillmoor Wap Server 1.7"));
    QCOMPARE(settings.dailyMinute().has_value(), minuteAfterwards);
}

void PagingSettingsTest::lookAheadReplacesWhatIsNotANumber_data()
{
    QTest::addColumn<QString>("interval");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("afterwards");
    QTest::newRow("blank") << "blank" << 10 << "10";
    QTest::newRow("letters") << "abc" << 10 << "10";
    QTest::newRow("zero") << "0" << 10 << "10";
    QTest::newRow("a typed number") << "45" << 45 << "45";
}

void PagingSettingsTest::lookAheadReplacesWhatIsNotANumber()
{
    QFETCH(QString, interval);
    QFETCH(int, minutes);
    QFETCH(QString, afterwards);
    TestEnvironment env;
    PagingSettings settings;
    settings.load();
    settings.setCheckInterval(interval);
    QCOMPARE(settings.lookAheadShown(), minutes);
    QCOMPARE(settings.checkInterval(), interval);
    QCOMPARE(settings.lookAheadMinutes(), minutes);
    QCOMPARE(settings.checkInterval(), afterwards);
    QCOMPARE(ReadSetting("Pager", "Check_Interval"), afterwards);
}

void PagingSettingsTest::loadingShowsTheIntervalInUse_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a number") << QByteArray("[Pager]\r\nCheck_Interval=15\r\n") << "15";
    QTest::newRow("a word of an older file") << QByteArray("[Pager]\r\nCheck_Interval=zehn\r\n") << "10";
    QTest::newRow("zero") << QByteArray("[Pager]\r\nCheck_Interval=0\r\n") << "10";
    QTest::newRow("empty") << QByteArray("[Pager]\r\nCheck_Interval=\r\n") << "10";
    QTest::newRow("missing") << QByteArray("[Pager]\r\n") << "blank";
}

// A stored interval that is no number shows, and is stored, as the one the
// timer uses; a missing one stays "blank".
void PagingSettingsTest::loadingShowsTheIntervalInUse()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, shown);
    TestEnvironment env;
    env.writeSettings(settings);
    PagingSettings loaded;
    loaded.load();
    QCOMPARE(loaded.checkInterval(), shown);
    QCOMPARE(ReadSetting("Pager", "Check_Interval"), shown);
}

void PagingSettingsTest::listsHoldTheirEntries()
{
    QCOMPARE(PagingSettings::intervalEntries(), (QStringList{"1", "2", "5", "10", "15", "30", "60"}));
    const QStringList minutes = PagingSettings::minuteEntries();
    QCOMPARE(minutes.size(), 1440);
    QCOMPARE(minutes.front(), QString("00:00"));
    QCOMPARE(minutes.at(61), QString("01:01"));
    QCOMPARE(minutes.back(), QString("23:59"));
}

QTEST_GUILESS_MAIN(PagingSettingsTest)
#include "test_paging_settings.moc"
