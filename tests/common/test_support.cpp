#include "test_support.h"

#include "base/event_log.h"
#include "base/secret_protection.h"
#include "base/settings.h"
#include "platform/net/host_address.h"
#include "platform/system/app_paths.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QtTest>

#include <cerrno>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

FakeClock::FakeClock(const QDateTime& start) : m_now(start) {}

void FakeClock::set(const QDateTime& when)
{
    m_now = when;
    emit moved();
}

MsgAnswer RecordingMessageBoxes::ask(const QString& title, const QString& text, MsgIcon icon, MsgButtons buttons)
{
    shown.push_back({title, text, icon, buttons, MessageOwnerScope::current()});
    if (buttons == MsgButtons::Ok)
        return MsgAnswer::Ok;
    if (answers.empty())
        return MsgAnswer::No;
    const MsgAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

void RecordingMessageBoxes::notify(const QString& title, const QString& text, MsgIcon icon)
{
    shown.push_back({title, text, icon, MsgButtons::Ok, MessageOwnerScope::current()});
}

MsgAnswer RecordingMessageBoxes::askUnlessTold(const QString& title, const QString& text, bool& dontAskAgain)
{
    dontAskAgain = tickDontAskAgain;
    return ask(title, text, MsgIcon::Question, MsgButtons::YesNo);
}

QStringList RecordingMessageBoxes::texts() const
{
    QStringList all;
    for (const Shown& box : shown)
        all << box.text;
    return all;
}

TestEnvironment::TestEnvironment()
{
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toUtf8());
    setSettingsFilePath(settingsFile());
    setClock(&clock);
    setMessageBoxes(&boxes);
    HostAddress::setOverride(QStringLiteral("127.0.0.1"));
    // The test's folder stands for the program's, set up as a portable copy.
    QDir().mkpath(path(QStringLiteral("site")));
    AppPaths::setProgramFolder(m_dir.path());
}

TestEnvironment::~TestEnvironment()
{
    HostAddress::setOverride(QString());
    AppPaths::setProgramFolder(QString());
    setMessageBoxes(nullptr);
    setClock(nullptr);
    setSettingsFilePath(QString());
}

QString TestEnvironment::sealedElsewhere(const QString& plain) const
{
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", path(QStringLiteral("elsewhere")).toUtf8());
    const QString sealed = SecretProtection::protect(plain);
    qputenv("XDG_CONFIG_HOME", configHome);
    return sealed;
}

void TestEnvironment::writeSettings(const QByteArray& text) const
{
    QFile file(settingsFile());
    file.open(QIODevice::WriteOnly);
    file.write(text);
}

QByteArray TestEnvironment::settingsText() const
{
    QFile file(settingsFile());
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QString freeLoopbackAddress(int port)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        const quint32 host = (127u << 24) | QRandomGenerator::global()->bounded(1u << 8, 1u << 16);
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(host);
        const bool bound = ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        const int error = errno;
        ::close(probe);
        if (bound)
            return QHostAddress(host).toString();
        if (error == EACCES)
            return QString();
    }
    return QString();
}

namespace {

// The first port the system hands out for outgoing connections.
int outgoingPortsStart()
{
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    const int start = range.open(QIODevice::ReadOnly) ? range.readAll().simplified().split(' ').value(0).toInt() : 0;
    return start > 12000 ? start : 32768;
}

bool portIsFree(int port)
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    const bool bound = ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    return bound;
}

} // namespace

// Chosen at random below the outgoing range: a port the system picked would
// be one that outgoing connections (thousands of them in the load tests, run
// beside this one) may take as their own before the server binds it.
int freeLocalPort()
{
    const int end = outgoingPortsStart();
    for (int attempt = 0; attempt < 500; ++attempt) {
        const int port = 10000 + int(QRandomGenerator::global()->bounded(end - 10000));
        if (portIsFree(port))
            return port;
    }
    return 0;
}

void writeWholeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), qint64(content.size()));
}

QByteArray fileOrMissing(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}
