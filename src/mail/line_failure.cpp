#include "mail/line_failure.h"

#include "platform/net/socket_errors.h"

LineFailure LineFailure::invalidTarget()
{
    return {Setting, QStringLiteral("is not a host and port a connection can go to")};
}

LineFailure LineFailure::connectError(int error)
{
    switch (error) {
    case SocketErrors::connectionRefused:
        return {Connection, QStringLiteral("refused the connection")};
    case SocketErrors::hostNotFound:
        return {Connection, QStringLiteral("was not found (no such host)")};
    case SocketErrors::networkUnreachable:
    case SocketErrors::hostUnreachable:
        return {Connection, QStringLiteral("cannot be reached from this computer")};
    case SocketErrors::timedOut:
        return {Connection, QStringLiteral("did not accept the connection in time")};
    default:
        return {Connection, QStringLiteral("could not be connected to (error %1)").arg(error)};
    }
}

LineFailure LineFailure::timedOut(int seconds)
{
    return {Connection, QStringLiteral("did not accept the connection within %1 seconds").arg(seconds)};
}

LineFailure LineFailure::closed()
{
    return {Connection, QStringLiteral("closed the connection")};
}

LineFailure LineFailure::noAnswer(int seconds)
{
    return {Silence, QStringLiteral("did not answer within %1 seconds").arg(seconds)};
}

LineFailure LineFailure::programEnding()
{
    return {Ending, QStringLiteral("was left at once because the program is ending")};
}

LineFailure LineFailure::secureConnection(const QString& error, bool certificateRefused)
{
    if (certificateRefused)
        return {Certificate, QStringLiteral("could not be trusted: ") + error};
    return {Connection, QStringLiteral("did not complete the secure connection: ") + error};
}

LineFailure LineFailure::broken(int error)
{
    return {Connection, QStringLiteral("lost the connection (error %1)").arg(error)};
}
