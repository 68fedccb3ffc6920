#pragma once

// What the fuzz targets of the mailbox reader share: a mail server on
// 127.0.0.1 that answers each line the reader sends with the next reply of
// the fuzzed input, and one reader over one client connection for the whole
// run, whose decks must come out well-formed and which must give the
// connection back.
#include "mail_test_support.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Sends the next reply when the reader connects and after every line it
// sends; once the replies are used up, it hangs up. With `tagged`, every "~"
// of a reply stands for the tag of the IMAP command last sent.
class ReplyingServer
{
public:
    explicit ReplyingServer(bool tagged);
    void start(QList<QByteArray> replies);
    // Forgets the connection of the input just read.
    void drop();
    QString port() const { return m_peer.port(); }

private:
    void next();

    ScriptedPeer m_peer;
    QList<QByteArray> m_replies;
    bool m_tagged;
    QByteArray m_tag;
};

namespace ReaderFuzzing {

// Reads the list (`list`) or the mail at `position` of account 1 on the
// server setting `server`, and aborts when the deck is not well-formed, the
// connection is still held or a page file is left open.
void read(const QString& server, bool list, const QString& position);

} // namespace ReaderFuzzing
