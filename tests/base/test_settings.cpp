#include "base/event_log.h"
#include "base/secret_protection.h"
#include "base/settings.h"
#include "test_support.h"

#include <QtTest>

class SettingsTest : public QObject
{
    Q_OBJECT
private slots:
    void readsWithProfileSemantics_data();
    void readsWithProfileSemantics();
    void missingFileReadsBlank();
    void writeKeepsOtherLinesAndAddsSections();
    void secretsAreStoredProtected();
    void plainSecretFromOlderFileIsAcceptedAndProtectedOnWrite();
    void secretThatCannotBeOpenedReadsEmpty();
    void unwritableFileKeepsOldValue();
    void valueTheFileHoldsIsNotWrittenAgain_data();
    void valueTheFileHoldsIsNotWrittenAgain();
    void secretOfAnotherKeyIsReplacedOnlyByANewValue_data();
    void secretOfAnotherKeyIsReplacedOnlyByANewValue();
    void invalidKeyFileIsNeverReplaced();
};

namespace {

// The file's content, inode and modification time: what a rewrite changes.
QString fileIdentity(const QString& path)
{
    const QFileInfo info(path);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char(' ') + QString::number(info.size()) +
           QLatin1Char(' ') + QString::fromUtf8(file.readAll());
}

} // namespace

void SettingsTest::readsWithProfileSemantics_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("present") << QByteArray("[Main]\r\nLocal_Port=8081\r\n") << "Main"
                             << "Local_Port"
                             << "8081";
    QTest::newRow("empty value is not blank") << QByteArray("[Main]\r\nLocal_Port=\r\n") << "Main"
                                              << "Local_Port"
                                              << "";
    QTest::newRow("missing key") << QByteArray("[Main]\r\nOther=1\r\n") << "Main"
                                 << "Local_Port"
                                 << "blank";
    QTest::newRow("lower case in file") << QByteArray("[main]\nlocal_port=90\n") << "Main"
                                        << "Local_Port"
                                        << "90";
    QTest::newRow("key in another section") << QByteArray("[Pager]\r\nFrom=a\r\n[Main]\r\nx=1\r\n") << "Main"
                                            << "From"
                                            << "blank";
    QTest::newRow("cut to 254") << QByteArray("[Main]\r\nimage=" + QByteArray(300, 'x') + "\r\n") << "Main"
                                << "image" << QString(254, 'x');
    QTest::newRow("malformed lines") << QByteArray("garbage\r\n[Main\r\n=\r\n[Main]\r\nnoequals\r\nA=1\r\n") << "Main"
                                     << "A"
                                     << "1";
    QTest::newRow("empty file") << QByteArray() << "Main"
                                << "A"
                                << "blank";
    QTest::newRow("binary file") << QByteArray("\x00\xff\xfe[Main]\x00", 9) << "Main"
                                 << "A"
                                 << "blank";
}

void SettingsTest::readsWithProfileSemantics()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    TestEnvironment env;
    env.writeSettings(file);
    QCOMPARE(ReadSetting(section, key), expected);
}

void SettingsTest::missingFileReadsBlank()
{
    TestEnvironment env;
    QCOMPARE(ReadSetting("Main", "Local_Port"), QString("blank"));
    QCOMPARE(ReadSetting("Main", "PIN_Code"), QString("blank"));
}

void SettingsTest::writeKeepsOtherLinesAndAddsSections()
{
    TestEnvironment env;
    env.writeSettings("; comment\r\n[main]\r\nlocal_port=81\r\nOther=keep me\r\n\r\n[Pager]\r\nFrom=me\r\n");
    WriteSetting("Main", "Local_Port", "8081");
    WriteSetting("Main", "Auto_Start", "1");
    WriteSetting("Store", "Contacts", "/tmp/c");
    WriteSetting("Main", "CMD_Title_1", "two\r\nlines=forged");
    QCOMPARE(ReadSetting("Main", "CMD_Title_1"), QString("two  lines=forged"));
    WriteSetting("Main", "CMD_Title_1", "one");
    QCOMPARE(env.settingsText(),
             QByteArray("; comment\r\n[main]\r\nLocal_Port=8081\r\nOther=keep me\r\nAuto_Start=1\r\nCMD_Title_1=one\r\n"
                        "\r\n[Pager]\r\nFrom=me\r\n[Store]\r\nContacts=/tmp/c\r\n"));
}

void SettingsTest::secretsAreStoredProtected()
{
    TestEnvironment env;
    const std::pair<const char*, const char*> secrets[] = {{"Main", "PIN_Code"},
                                                           {"Main", "CMD_PIN_0"},
                                                           {"Main", "POP3_Pass_7"},
                                                           {"Main", "POP3_PIN_3"},
                                                           {"Pager", "SMTP_Pass"}};
    for (const auto& [section, key] : secrets) {
        WriteSetting(section, key, "4711");
        QCOMPARE(ReadSetting(section, key), QString("4711"));
    }
    WriteSetting("Main", "CMD_Title_0", "4711");
    WriteSetting("Pager", "SMTP_User", "4711");
    WriteSetting("Pager", "PIN_Code", "4711");
    const QByteArray text = env.settingsText();
    QCOMPARE(text.count("4711"), 3);
    QVERIFY(text.contains("CMD_Title_0=4711"));
    QVERIFY(text.contains("SMTP_User=4711"));
    QCOMPARE(text.count(SecretProtection::prefix), 5);
}

void SettingsTest::plainSecretFromOlderFileIsAcceptedAndProtectedOnWrite()
{
    TestEnvironment env;
    env.writeSettings("[Main]\r\nPIN_Code=1234\r\n[Pager]\r\nSMTP_Pass=5678\r\n");
    QCOMPARE(ReadSetting("Main", "PIN_Code"), QString("1234"));
    WriteSetting("Main", "PIN_Code", ReadSetting("Main", "PIN_Code"));
    QVERIFY(!env.settingsText().contains("1234"));
    QVERIFY(!env.settingsText().contains("5678"));
    QCOMPARE(ReadSetting("Main", "PIN_Code"), QString("1234"));
    QCOMPARE(ReadSetting("Pager", "SMTP_Pass"), QString("5678"));
}

void SettingsTest::secretThatCannotBeOpenedReadsEmpty()
{
    TestEnvironment env;
    WriteSetting("Main", "PIN_Code", "1234");
    const QByteArray protectedText = env.settingsText();
    QFile::remove(SecretProtection::keyFilePath());
    {
        TestEnvironment other; // another user: another key
        other.writeSettings(protectedText);
        QCOMPARE(ReadSetting("Main", "PIN_Code"), QString());
        other.writeSettings("[Main]\r\nPIN_Code=qwsec1:not-base64!\r\n");
        QCOMPARE(ReadSetting("Main", "PIN_Code"), QString());
    }
}

void SettingsTest::unwritableFileKeepsOldValue()
{
    TestEnvironment env;
    env.writeSettings("[Main]\r\nLocal_Port=81\r\n");
    setSettingsFilePath(env.path("missing-folder/quillmoor_wap.ini"));
    WriteSetting("Main", "Local_Port", "99");
    QCOMPARE(ReadSetting("Main", "Local_Port"), QString("blank"));
    setSettingsFilePath(env.settingsFile());
    QCOMPARE(ReadSetting("Main", "Local_Port"), QString("81"));
}

void SettingsTest::valueTheFileHoldsIsNotWrittenAgain_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("plain value") << "Local_Port"
                                 << "8081";
    QTest::newRow("empty value") << "image"
                                 << "";
    QTest::newRow("protected secret") << "PIN_Code"
                                      << "4711";
    QTest::newRow("no PIN of its own") << "CMD_PIN_2"
                                       << "blank";
}

void SettingsTest::valueTheFileHoldsIsNotWrittenAgain()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    TestEnvironment env;
    env.writeSettings("[Main]\r\nLocal_Port=8081\r\nimage=\r\nCMD_PIN_2=blank\r\n");
    WriteSetting("Main", "PIN_Code", "4711");
    const QString before = fileIdentity(env.settingsFile());
    QTest::qWait(20);
    WriteSetting("Main", key, value);
    QCOMPARE(fileIdentity(env.settingsFile()), before);
    QCOMPARE(ReadSetting("Main", key), value);
}

void SettingsTest::secretOfAnotherKeyIsReplacedOnlyByANewValue_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("replaces");
    // What a box shows of a secret it cannot read, written back.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << "blank" << false;
    // What the owner types.
    QTest::newRow("a new PIN") << "2468" << true;
    QTest::newRow("the old PIN typed again") << "1357" << true;
}

void SettingsTest::secretOfAnotherKeyIsReplacedOnlyByANewValue()
{
    QFETCH(QString, written);
    QFETCH(bool, replaces);
    TestEnvironment env;
    WriteSetting("Main", "PIN_Code", "4711");
    const QString foreign = env.sealedElsewhere("1357");
    env.writeSettings(env.settingsText() + "CMD_PIN_0=" + foreign.toUtf8() + "\r\n");
    QVERIFY(isUnreadableSecret("Main", "CMD_PIN_0"));
    QVERIFY(!isUnreadableSecret("Main", "PIN_Code"));
    QCOMPARE(ReadSetting("Main", "CMD_PIN_0"), QString());
    WriteSetting("Main", "CMD_PIN_0", written);
    QCOMPARE(env.settingsText().contains(foreign.toUtf8()), !replaces);
    QCOMPARE(isUnreadableSecret("Main", "CMD_PIN_0"), !replaces);
    QCOMPARE(ReadSetting("Main", "CMD_PIN_0"), replaces ? written : QString());
    QCOMPARE(ReadSetting("Main", "PIN_Code"), QString("4711"));
}

// A key file with a newline added is no key: it stays as it is, no secret is
// stored with a new key in its place, and putting the right key back brings
// the secrets back.
void SettingsTest::invalidKeyFileIsNeverReplaced()
{
    TestEnvironment env;
    EventLog log;
    setEventLog(&log);
    WriteSetting("Main", "PIN_Code", "4711");
    QFile keyFile(SecretProtection::keyFilePath());
    QVERIFY(keyFile.open(QIODevice::ReadOnly));
    const QByteArray key = keyFile.readAll();
    keyFile.close();
    QVERIFY(keyFile.open(QIODevice::WriteOnly | QIODevice::Append));
    keyFile.write("\n");
    keyFile.close();
    const QByteArray sealed = env.settingsText();

    QCOMPARE(ReadSetting("Main", "PIN_Code"), QString());
    WriteSetting("Main", "PIN_Code", "2468");
    WriteSetting("Main", "POP3_Pass_0", "pw");
    QCOMPARE(env.settingsText(), sealed);
    QVERIFY(keyFile.open(QIODevice::ReadOnly));
    QCOMPARE(keyFile.readAll(), key + "\n");
    keyFile.close();
    QVERIFY(log.text().contains("PIN_Code is not stored: this PC's key "));
    QCOMPARE(prepareSettingsFile().value(0), "No secret can be read or stored with this PC's key " +
                                                 SecretProtection::shownKeyFilePath() +
                                                 ": the key file is not a valid key (33 bytes, a key has 32); the "
                                                 "file is kept as it is");

    QVERIFY(keyFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    keyFile.write(key);
    keyFile.close();
    QCOMPARE(ReadSetting("Main", "PIN_Code"), QString("4711"));
    QVERIFY(prepareSettingsFile().isEmpty());
    setEventLog(nullptr);
}

QTEST_GUILESS_MAIN(SettingsTest)
#include "test_settings.moc"
