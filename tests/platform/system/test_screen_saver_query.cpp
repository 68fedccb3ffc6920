#include "platform/system/screen_saver_query.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QtTest>

// The desktop's screen saver as a service on the private bus.
class ScreenSaverService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    bool active = false;
    int questions = 0;
public slots:
    bool GetActive()
    {
        ++questions;
        return active;
    }
};

class ScreenSaverQueryTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void answersWhatTheServiceSays_data();
    void answersWhatTheServiceSays();
    void noServiceMeansNotActive();
    void noBusMeansNotActive();

private:
    QProcess m_bus;
    QString m_address;
};

void ScreenSaverQueryTest::initTestCase()
{
    m_bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    QVERIFY2(m_bus.waitForStarted(5000), "dbus-daemon is missing: install dbus-daemon");
    QVERIFY(m_bus.waitForReadyRead(5000));
    m_address = QString::fromLatin1(m_bus.readLine().trimmed());
    QVERIFY(!m_address.isEmpty());
}

void ScreenSaverQueryTest::cleanupTestCase()
{
    m_bus.terminate();
    if (!m_bus.waitForFinished(5000))
        m_bus.kill();
}

void ScreenSaverQueryTest::answersWhatTheServiceSays_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("active");
    QTest::newRow("active") << "/org/freedesktop/ScreenSaver" << true;
    QTest::newRow("not active") << "/org/freedesktop/ScreenSaver" << false;
    QTest::newRow("active, at the short path") << "/ScreenSaver" << true;
}

void ScreenSaverQueryTest::answersWhatTheServiceSays()
{
    QFETCH(QString, path);
    QFETCH(bool, active);
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    {
        QDBusConnection service = QDBusConnection::connectToBus(m_address, "service " + name);
        QVERIFY(service.isConnected());
        ScreenSaverService saver;
        saver.active = active;
        QVERIFY(service.registerObject(path, &saver, QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService("org.freedesktop.ScreenSaver"));

        FreedesktopScreenSaver query(QDBusConnection::connectToBus(m_address, "client " + name));
        QCOMPARE(query.isActive(), active);
        QCOMPARE(saver.questions, 1);
        service.unregisterService("org.freedesktop.ScreenSaver");
    }
    QDBusConnection::disconnectFromBus("service " + name);
    QDBusConnection::disconnectFromBus("client " + name);
}

void ScreenSaverQueryTest::noServiceMeansNotActive()
{
    FreedesktopScreenSaver query(QDBusConnection::connectToBus(m_address, "lonely client"));
    QVERIFY(!query.isActive());
    QDBusConnection::disconnectFromBus("lonely client");
}

void ScreenSaverQueryTest::noBusMeansNotActive()
{
    FreedesktopScreenSaver query(QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "no bus"));
    QVERIFY(!query.isActive());
    QDBusConnection::disconnectFromBus("no bus");
}

QTEST_GUILESS_MAIN(ScreenSaverQueryTest)
#include "test_screen_saver_query.moc"
