#pragma once

#include <QHash>
#include <QString>

#include <vector>

// The connections still sending their request, in the order they came,
// overall and per peer address. They are held apart from the phones being
// served and bounded in number: a newcomer beyond a bound makes the oldest
// incomplete one of its address, or of all, give way.
class IncompleteRequests
{
public:
    // The slot indices that must give way to a newcomer; 0 where no bound was reached.
    struct Oldest
    {
        int ofPeer = 0;
        int ofAll = 0;
    };

    IncompleteRequests(int overallBound, int peerBound) : m_overallBound(overallBound), m_peerBound(peerBound) {}

    // Adds the connection of a slot (index 1 or more) from that peer; the
    // oldest ones that no longer fit are taken out and named.
    Oldest add(int index, const QString& peer);
    // Takes a slot out (its request is complete, or it ended); nothing when it is not in.
    void remove(int index);
    void clear();
    bool contains(int index) const;
    int count() const { return m_count; }
    int count(const QString& peer) const;

private:
    struct Node
    {
        bool in = false;
        int previous = 0;
        int next = 0;
        int previousOfPeer = 0;
        int nextOfPeer = 0;
        QString peer;
    };
    // A list of slot indices through the nodes, 0 ending it.
    struct List
    {
        int first = 0;
        int last = 0;
        int count = 0;
    };

    int m_overallBound;
    int m_peerBound;
    std::vector<Node> m_nodes;
    List m_all;
    QHash<QString, List> m_peers;
    int m_count = 0;
};
