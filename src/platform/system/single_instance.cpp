#include "platform/system/single_instance.h"

#include "platform/system/app_paths.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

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
      m_socket(m_lockFile.chopped(4) + QStringLiteral("socket")), m_lock(m_lockFile)
{
    // Only a lock whose program has ended is stale, however old it is.
    m_lock.setStaleLockTime(0);
}

SingleInstance::Claim SingleInstance::claim()
{
    if (m_lock.tryLock(0))
        return Claim::Taken;
    return m_lock.error() == QLockFile::LockFailedError ? Claim::HeldByAnother : Claim::Unavailable;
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
