#include "kannel_gateway.h"

#include "wml_compiler.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpServer>
#include <QUdpSocket>
#include <QtTest>

namespace {

const QString bearerbox = QStringLiteral("/usr/sbin/bearerbox");
const QString wapbox = QStringLiteral("/usr/sbin/wapbox");
const QString fakewap = QStringLiteral("/usr/lib/kannel/test/fakewap");
// Kannel takes WSP on these UDP ports, connectionless and connection-oriented; they cannot be chosen.
const QList<quint16> wspPorts{9200, 9201};
const QString wspPort = QStringLiteral("9201");
// The example configuration that the package ships, used as it stands: its
// administration and box ports are fixed in it.
const QString exampleConfiguration = QStringLiteral("/data/kannel.conf");
const QList<quint16> boxPorts{13000, 13002};
const quint16 wapboxPort = 13002;

constexpr quint8 wspReplyPdu = 0x04;
// The well-known content type 0x14 in its one-byte form.
constexpr quint8 wmlcContentType = 0x94;

QString takenPort()
{
    const QString taken = QStringLiteral("%1 port %2 of 127.0.0.1 is taken (%3): the gateway's ports are fixed, so "
                                         "end the program that holds it (a Kannel service of the system: service "
                                         "kannel stop)");
    for (const quint16 port : wspPorts) {
        QUdpSocket probe;
        if (!probe.bind(QHostAddress::LocalHost, port, QAbstractSocket::DontShareAddress))
            return taken.arg(QStringLiteral("UDP")).arg(port).arg(probe.errorString());
    }
    for (const quint16 port : boxPorts) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, port))
            return taken.arg(QStringLiteral("TCP")).arg(port).arg(probe.errorString());
    }
    return QString();
}

QByteArray readFrom(const QString& path, qint64 offset)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return {};
    return file.readAll();
}

// The status code of a WSP reply: its high nibble the class, 0x4_ and 0x5_ both client errors.
int httpStatus(quint8 wspStatus)
{
    const int low = wspStatus & 0x0f;
    switch (wspStatus >> 4) {
    case 1:
        return 100 + low;
    case 2:
        return 200 + low;
    case 3:
        return 300 + low;
    case 4:
        return 400 + low;
    case 5:
        return 416 + low;
    case 6:
        return 500 + low;
    default:
        return 0;
    }
}

struct Reply
{
    bool found = false;
    int status = 0;
    quint8 contentType = 0;
};

// Where the WSP part of a WTP packet begins: after the three header bytes and any transport items.
int wspStart(const QList<quint8>& packet)
{
    int at = 3;
    bool more = !packet.isEmpty() && (packet.first() & 0x80);
    while (more && at < packet.size()) {
        const quint8 item = packet.at(at);
        more = item & 0x80;
        at += (item & 0x04) ? 2 + packet.value(at + 1) : 1 + (item & 0x03);
    }
    return at;
}

// The first WSP reply among the packets that fakewap prints with -D 2, as
// "Received packet (len N): 12 80 02 04 20 0A 94 ..." (its first 16 bytes).
Reply findReply(const QString& printed)
{
    static const QRegularExpression line(QStringLiteral("Received packet \\(len \\d+\\):((?: [0-9A-F]{2})+)"));
    for (auto match = line.globalMatch(printed); match.hasNext();) {
        QList<quint8> packet;
        for (const QString& byte : match.next().captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            packet << quint8(byte.toUInt(nullptr, 16));
        int at = wspStart(packet);
        if (packet.value(at) != wspReplyPdu || at + 2 >= packet.size())
            continue;
        Reply reply{true, httpStatus(packet.at(at + 1)), 0};
        at += 2;
        while (at < packet.size() && (packet.at(at) & 0x80))
            ++at;
        reply.contentType = packet.value(at + 1);
        return reply;
    }
    return {};
}

// The lines of the gateway's log that say a deck did not compile or was compiled with loss.
QStringList compileComplaints(const QString& log)
{
    QStringList complaints = wmlCompilerComplaints(log);
    for (const QString& line : log.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("compilation failed")) || line.contains(QLatin1String("converters for")))
            complaints << line;
    }
    return complaints;
}

} // namespace

KannelGateway::KannelGateway(const QString& folder) : m_folder(folder) {}

QString KannelGateway::start()
{
    for (const QString& program : {bearerbox, wapbox, fakewap}) {
        if (!QFileInfo(program).isExecutable())
            return program + QStringLiteral(" is missing: install the Debian packages kannel and kannel-extras");
    }
    const QString taken = takenPort();
    if (!taken.isEmpty())
        return taken;
    const QString example = qEnvironmentVariable("QUILLMOOR_SOURCE_DIR") + exampleConfiguration;
    if (!QFile::copy(example, file(QStringLiteral("kannel.conf"))))
        return QStringLiteral("cannot copy ") + example + QStringLiteral(" into ") + m_folder;

    QString failure = startBox(m_bearerbox, bearerbox, QStringLiteral("bearerbox.log"),
                               QStringLiteral("Start-up done, entering mainloop"));
    if (failure.isEmpty())
        failure = startBox(m_wapbox, wapbox, QStringLiteral("wapbox.log"),
                           QStringLiteral("Connected to bearerbox at 127.0.0.1 port %1").arg(wapboxPort));
    if (failure.isEmpty())
        failure = awaitLogLine(m_bearerbox, QStringLiteral("bearerbox.log"),
                               QStringLiteral("setting up systems for new wapbox"));
    return failure;
}

void KannelGateway::stop()
{
    m_wapbox.stop();
    m_bearerbox.stop();
}

QString KannelGateway::startBox(ChildProcess& box, const QString& program, const QString& log, const QString& readyLine)
{
    // Into a file: a pipe that nobody reads would stop the box once it is full.
    box.setWorkingDirectory(m_folder);
    box.setProcessChannelMode(QProcess::MergedChannels);
    box.setStandardOutputFile(file(QFileInfo(program).fileName() + QStringLiteral(".out")));
    box.start(program, {file(QStringLiteral("kannel.conf"))});
    return awaitLogLine(box, log, readyLine);
}

// Waits until the box's log shows the line, for 15 seconds at most.
QString KannelGateway::awaitLogLine(const ChildProcess& box, const QString& log, const QString& line) const
{
    for (int attempt = 0; attempt < 300 && box.state() != QProcess::NotRunning; ++attempt) {
        if (readFrom(file(log), 0).contains(line.toUtf8()))
            return QString();
        QTest::qWait(50);
    }
    const QString name = QFileInfo(box.program()).fileName();
    return name + QStringLiteral(" did not get ready (\"") + line + QStringLiteral("\"): ") +
           QString::fromLocal8Bit(readFrom(file(name + QStringLiteral(".out")), 0).right(2000)) +
           QString::fromLocal8Bit(readFrom(file(log), 0).right(2000));
}

QByteArray KannelGateway::wapboxLog(qint64 from) const
{
    return readFrom(file(QStringLiteral("wapbox.log")), from);
}

QString KannelGateway::runPhone(ChildProcess& phone, const QStringList& arguments, int timeoutMs)
{
    phone.setWorkingDirectory(m_folder);
    phone.start(fakewap, arguments);
    if (!phone.waitForFinished(timeoutMs))
        return QStringLiteral("fakewap got no answer within %1 s").arg(timeoutMs / 1000);
    if (phone.exitStatus() != QProcess::NormalExit || phone.exitCode() != 0)
        return QStringLiteral("fakewap failed: ") +
               QString::fromLocal8Bit((phone.readAllStandardOutput() + phone.readAllStandardError()).right(3000));
    return QString();
}

GatewayAnswer KannelGateway::fetch(const QString& url, const QByteArray& postBody)
{
    const int request = ++m_requests;
    const QString output = file(QStringLiteral("answer-%1.bin").arg(request));
    QStringList arguments{"-g", "127.0.0.1", "-p", wspPort, "-m", "1", "-D", "2", "-w", output};
    if (!postBody.isEmpty()) {
        QFile form(file(QStringLiteral("form-%1.txt").arg(request)));
        form.open(QIODevice::WriteOnly);
        form.write(postBody);
        arguments << QStringLiteral("-P") << form.fileName();
    }
    arguments << url;
    const qint64 logStart = QFileInfo(file(QStringLiteral("wapbox.log"))).size();

    GatewayAnswer answer;
    ChildProcess phone;
    answer.error = runPhone(phone, arguments, 60000);
    if (!answer.error.isEmpty())
        return answer;
    const Reply reply = findReply(QString::fromLatin1(phone.readAllStandardOutput()));
    if (!reply.found) {
        answer.error = QStringLiteral("no WSP reply among the packets fakewap received");
        return answer;
    }
    answer.status = reply.status;
    answer.compiled = reply.contentType == wmlcContentType;
    answer.body = readFrom(output, 0);
    const QString log = QString::fromUtf8(wapboxLog(logStart));
    if (!log.contains(QStringLiteral("Fetching URL <") + url + QLatin1Char('>')))
        answer.complaints << QStringLiteral("the gateway's log does not show the request");
    answer.complaints << compileComplaints(log);
    return answer;
}

int KannelGateway::fetchInOneSession(const QStringList& urls, int count, QString& error)
{
    const qint64 logStart = QFileInfo(file(QStringLiteral("wapbox.log"))).size();
    ChildProcess phone;
    phone.setProcessChannelMode(QProcess::MergedChannels);
    error = runPhone(
        phone, QStringList{"-g", "127.0.0.1", "-p", wspPort, "-m", QString::number(count), "-i", "0", "-F"} + urls,
        120000);
    if (!error.isEmpty())
        return -1;
    const QStringList complaints = compileComplaints(QString::fromUtf8(wapboxLog(logStart)));
    if (!complaints.isEmpty()) {
        error = complaints.join(QLatin1Char('\n'));
        return -1;
    }
    return QString::fromLocal8Bit(phone.readAll()).count(QStringLiteral("Received WSP Reply with status code 200"));
}
