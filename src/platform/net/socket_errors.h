#pragma once

// Socket error numbers as the rest of the program knows them: the Windows
// Sockets codes plus 14000.
namespace SocketErrors {

constexpr int base = 24000;
constexpr int accessDenied = 24013;
constexpr int invalidArgument = 24022;
constexpr int tooManyFiles = 24024;
constexpr int wouldBlock = 24035;
constexpr int inProgress = 24036;
constexpr int notSocket = 24038;
constexpr int addressInUse = 24048;
constexpr int addressNotAvailable = 24049;
constexpr int networkUnreachable = 24051;
constexpr int connectionAborted = 24053;
constexpr int connectionReset = 24054;
constexpr int notConnected = 24057;
constexpr int timedOut = 24060;
constexpr int connectionRefused = 24061;
constexpr int hostUnreachable = 24065;
constexpr int hostNotFound = 25001;

// The number for a POSIX errno value.
int fromErrno(int error);

} // namespace SocketErrors
