#pragma once

// The slot table and the phone counter of a server, writable, for tests that
// stand in for a phone without a socket: a slot that serves a connection of
// a serial, a phone that left, phones already counted.
#include "server/wap_server.h"

class ClientSlotsForTests
{
public:
    static ClientSlotTable& of(WapServer& server) { return server.connections().m_slots; }
    static void setActiveClients(WapServer& server, qint16 count) { server.connections().m_activeClients = count; }
};
