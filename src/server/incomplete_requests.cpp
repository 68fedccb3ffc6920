#include "server/incomplete_requests.h"

IncompleteRequests::Oldest IncompleteRequests::add(int index, const QString& peer)
{
    remove(index);
    Oldest oldest;
    const List& ofPeer = m_peers.value(peer);
    if (ofPeer.count >= m_peerBound && ofPeer.first != 0) {
        oldest.ofPeer = ofPeer.first;
        remove(oldest.ofPeer);
    }
    if (m_count >= m_overallBound && m_all.first != 0) {
        oldest.ofAll = m_all.first;
        remove(oldest.ofAll);
    }
    if (size_t(index) >= m_nodes.size())
        m_nodes.resize(size_t(index) + 1);
    Node& node = m_nodes[size_t(index)];
    List& peerList = m_peers[peer];
    node = Node{true, m_all.last, 0, peerList.last, 0, peer};
    if (m_all.last != 0)
        m_nodes[size_t(m_all.last)].next = index;
    else
        m_all.first = index;
    m_all.last = index;
    if (peerList.last != 0)
        m_nodes[size_t(peerList.last)].nextOfPeer = index;
    else
        peerList.first = index;
    peerList.last = index;
    ++peerList.count;
    ++m_count;
    return oldest;
}

void IncompleteRequests::remove(int index)
{
    if (!contains(index))
        return;
    Node& node = m_nodes[size_t(index)];
    (node.previous != 0 ? m_nodes[size_t(node.previous)].next : m_all.first) = node.next;
    (node.next != 0 ? m_nodes[size_t(node.next)].previous : m_all.last) = node.previous;
    const auto peer = m_peers.find(node.peer);
    List& peerList = *peer;
    (node.previousOfPeer != 0 ? m_nodes[size_t(node.previousOfPeer)].nextOfPeer : peerList.first) = node.nextOfPeer;
    (node.nextOfPeer != 0 ? m_nodes[size_t(node.nextOfPeer)].previousOfPeer : peerList.last) = node.previousOfPeer;
    if (--peerList.count == 0)
        m_peers.erase(peer);
    node = Node();
    --m_count;
}

void IncompleteRequests::clear()
{
    m_nodes.clear();
    m_peers.clear();
    m_all = List();
    m_count = 0;
}

bool IncompleteRequests::contains(int index) const
{
    return index > 0 && size_t(index) < m_nodes.size() && m_nodes[size_t(index)].in;
}

int IncompleteRequests::count(const QString& peer) const
{
    return m_peers.value(peer).count;
}
