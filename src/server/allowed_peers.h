#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// The IPv4 addresses and networks that may connect: "192.168.1.0/24 10.0.0.7",
// separated by blanks or commas. An empty list lets every address in; a list
// whose entries are none of them lets none in.
class AllowedPeers
{
public:
    // Reads the list anew.
    void setList(const QString& text);
    // The entries that are no IPv4 address or network, left out of the list.
    const QStringList& invalidEntries() const { return m_invalid; }
    bool allowsEveryone() const { return m_everyone; }
    // The list names addresses, but none of them is valid.
    bool allowsNone() const { return !m_everyone && m_networks.empty(); }
    // Whether a peer (dotted decimal) may connect.
    bool allows(const QString& address) const;
    // Whether a refused peer is to be logged at `now` (milliseconds on the
    // program's clock): once per address and hour.
    bool reportRefusal(const QString& address, qint64 now);

    static constexpr qint64 reportIntervalMs = 3600 * 1000;

private:
    struct Network
    {
        quint32 address;
        quint32 mask;
    };

    bool m_everyone = true;
    std::vector<Network> m_networks;
    QStringList m_invalid;
    QHash<QString, qint64> m_reported;
};
