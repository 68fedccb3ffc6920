#include "platform/net/socket_errors.h"

#include <cerrno>

namespace SocketErrors {

int fromErrno(int error)
{
    switch (error) {
    case 0:
        return 0;
    case EACCES:
    case EPERM:
        return accessDenied;
    case EINVAL:
        return invalidArgument;
    case EMFILE:
    case ENFILE:
        return tooManyFiles;
    case EAGAIN:
        return wouldBlock;
    case EINPROGRESS:
        return inProgress;
    case ENOTSOCK:
    case EBADF:
        return notSocket;
    case EADDRINUSE:
        return addressInUse;
    case EADDRNOTAVAIL:
        return addressNotAvailable;
    case ENETUNREACH:
        return networkUnreachable;
    case ECONNABORTED:
        return connectionAborted;
    case ECONNRESET:
    case EPIPE:
        return connectionReset;
    case ENOTCONN:
        return notConnected;
    case ETIMEDOUT:
        return timedOut;
    case ECONNREFUSED:
        return connectionRefused;
    case EHOSTUNREACH:
        return hostUnreachable;
    default:
        return base + error;
    }
}

} // namespace SocketErrors
