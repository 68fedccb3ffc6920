#include "server/allowed_peers.h"

#include <QRegularExpression>

#include <arpa/inet.h>

namespace {

// A dotted-decimal IPv4 address in host order.
bool parseAddress(const QString& text, quint32& address)
{
    in_addr parsed{};
    if (inet_pton(AF_INET, text.toLatin1().constData(), &parsed) != 1)
        return false;
    address = ntohl(parsed.s_addr);
    return true;
}

// The mask of a prefix length "0" to "32".
bool parseMask(const QString& text, quint32& mask)
{
    bool ok = false;
    const int length = text.toInt(&ok);
    if (!ok || length < 0 || length > 32 || text.size() > 2 || !text.at(0).isDigit())
        return false;
    mask = length == 0 ? 0 : ~quint32(0) << (32 - length);
    return true;
}

} // namespace

void AllowedPeers::setList(const QString& text)
{
    m_networks.clear();
    m_invalid.clear();
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    const QStringList entries = text.split(separators, Qt::SkipEmptyParts);
    m_everyone = entries.isEmpty();
    for (const QString& entry : entries) {
        const int slash = entry.indexOf(QLatin1Char('/'));
        Network network{0, ~quint32(0)};
        if (!parseAddress(entry.left(slash), network.address) ||
            (slash >= 0 && !parseMask(entry.mid(slash + 1), network.mask))) {
            m_invalid.append(entry);
            continue;
        }
        network.address &= network.mask;
        m_networks.push_back(network);
    }
}

bool AllowedPeers::allows(const QString& address) const
{
    if (m_everyone)
        return true;
    quint32 peer = 0;
    if (!parseAddress(address, peer))
        return false;
    for (const Network& network : m_networks) {
        if ((peer & network.mask) == network.address)
            return true;
    }
    return false;
}

bool AllowedPeers::reportRefusal(const QString& address, qint64 now)
{
    // Addresses refused long ago are forgotten, so that many of them take no lasting room.
    constexpr int remembered = 4096;
    if (m_reported.size() >= remembered) {
        for (auto entry = m_reported.begin(); entry != m_reported.end();)
            entry = now - entry.value() >= reportIntervalMs ? m_reported.erase(entry) : std::next(entry);
    }
    if (m_reported.size() >= remembered)
        return false;
    const auto last = m_reported.constFind(address);
    if (last != m_reported.constEnd() && now - last.value() < reportIntervalMs)
        return false;
    m_reported.insert(address, now);
    return true;
}
