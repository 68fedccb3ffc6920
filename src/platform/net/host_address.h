#pragma once

#include <QString>

// The PC's own IPv4 address as phones reach it.
namespace HostAddress {

struct Result
{
    QString address; // dotted decimal, empty on failure
    QString failure; // which step failed: "hostname" or "resolve", empty on success
    int errorNumber = 0;
};

// The first IPv4 address of an interface that is up and not loopback; when
// there is none, the host name's first IPv4 address.
Result detect();

// Replaces the detection (for --address and for tests); an empty text restores it.
void setOverride(const QString& address);

} // namespace HostAddress
