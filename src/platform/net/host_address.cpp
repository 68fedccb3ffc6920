#include "platform/net/host_address.h"

#include <arpa/inet.h>
#include <cerrno>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <unistd.h>

namespace {

QString& overrideAddress()
{
    static QString address;
    return address;
}

QString dotted(const sockaddr* address)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    return QString::fromLatin1(text);
}

QString interfaceAddress()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return {};
    QString found;
    for (const ifaddrs* entry = list; entry && found.isEmpty(); entry = entry->ifa_next) {
        if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET && (entry->ifa_flags & IFF_UP) &&
            !(entry->ifa_flags & IFF_LOOPBACK))
            found = dotted(entry->ifa_addr);
    }
    freeifaddrs(list);
    return found;
}

} // namespace

namespace HostAddress {

void setOverride(const QString& address)
{
    overrideAddress() = address;
}

Result detect()
{
    Result result;
    if (!overrideAddress().isEmpty()) {
        result.address = overrideAddress();
        return result;
    }
    result.address = interfaceAddress();
    if (!result.address.isEmpty())
        return result;

    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) {
        result.failure = QStringLiteral("hostname");
        result.errorNumber = errno;
        return result;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* answer = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &answer) != 0 || !answer) {
        result.failure = QStringLiteral("resolve");
        return result;
    }
    result.address = dotted(answer->ai_addr);
    freeaddrinfo(answer);
    return result;
}

} // namespace HostAddress
