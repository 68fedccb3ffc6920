#include "platform/system/single_instance.h"

#include "platform/system/app_paths.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QByteArray raiseRequest = QByteArrayLiteral("raise\n");
const QByteArray raisedAnswer = QByteArrayLiteral("raised\n");
// How long a later start waits for the running program at each step.
constexpr int answerWaitMs = 5000;

// The settings file as one path, whatever way the command line named it.
QString settingsIdentity(const QString& settingsFile)
{
    const QFileInfo file(settingsFile);
    const QString folder = QDir(file.absolutePath()).canonicalPath();
    return (folder.isEmpty() ? file.absolutePath() : folder) + QLatin1Char('/') + file.fileName();
}

// The path both files start with: the runtime folder is the user's own and
// emptied at logout; without one, the program's state folder.
QString basePath(const QString& settingsFile)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder =
        QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir() ? runtime : AppPaths::stateFolder(settingsFile);
    QDir().mkpath(folder);
    const QByteArray key =
        QCryptographicHash::hash(settingsIdentity(settingsFile).toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return folder + QStringLiteral("/quillmoor_wap-") + QString::fromLatin1(key);
}

} // namespace

SingleInstance::SingleInstance(const QString& settingsFile, QObject* parent)
    : QObject(parent), m_lockFile(basePath(settingsFile) + QStringLiteral(".lock")),
      m_socket(m_lockFile.chopped(4) + QStringLiteral("socket"))
{
}

SingleInstance::~SingleInstance()
{
    if (m_lockDescriptor >= 0)
        ::close(m_lockDescriptor);
}

SingleInstance::Claim SingleInstance::claim()
{
    // Not inherited by the programs the launch center starts, which would hold the lock on.
    m_lockDescriptor =
        ::open(QFile::encodeName(m_lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lockDescriptor < 0)
        return Claim::Unavailable;
    if (::flock(m_lockDescriptor, LOCK_EX | LOCK_NB) == 0)
        return Claim::Taken;
    const bool held = errno == EWOULDBLOCK;
    ::close(m_lockDescriptor);
    m_lockDescriptor = -1;
    return held ? Claim::HeldByAnother : Claim::Unavailable;
}

bool SingleInstance::listen()
{
    // The lock is ours, so a socket left by an ended holder can go.
    QLocalServer::removeServer(m_socket);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::answer);
    return m_server->listen(m_socket);
}

void SingleInstance::answer()
{
    while (QLocalSocket* later = m_server->nextPendingConnection()) {
        connect(later, &QLocalSocket::disconnected, later, &QObject::deleteLater);
        connect(later, &QLocalSocket::readyRead, this, [this, later] {
            if (!later->canReadLine() && later->bytesAvailable() <= raiseRequest.size())
                return;
            if (later->readLine(64) == raiseRequest) {
                emit raiseRequested();
                later->write(raisedAnswer);
            }
            later->disconnectFromServer();
        });
    }
}

bool SingleInstance::askToRaise()
{
    QLocalSocket socket;
    socket.connectToServer(m_socket);
    if (!socket.waitForConnected(answerWaitMs))
        return false;
    socket.write(raiseRequest);
    if (!socket.waitForBytesWritten(answerWaitMs))
        return false;
    const QDeadlineTimer deadline(answerWaitMs);
    while (!socket.canReadLine() && !deadline.hasExpired() && socket.waitForReadyRead(int(deadline.remainingTime()))) {
    }
    return socket.canReadLine() && socket.readLine(64) == raisedAnswer;
}
