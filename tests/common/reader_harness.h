#pragma once

#include "mail_test_support.h"
#include "test_support.h"

#include "base/event_log.h"
#include "mail/client_connection.h"
#include "mail/pop3_reader.h"
#include "server/wap_server.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The lines of a mailbox deck after its opening: the heading of the list (or
// of the mail at a position), the given lines, the Main link and the closing
// lines from the About link on.
QStringList listDeck(const QStringList& lines);
QStringList mailDeck(const QString& position, const QStringList& lines);
QStringList deckClosing();

// The mailbox reader as a test drives it, for one phone (by default the one
// in slot 1): a test environment of its own, the event log, message boxes
// that count questions, the client connection and the reader; optionally a
// clock driver, so that a wait for a real peer that never answers still ends.
class ReaderHarness
{
public:
    // `guardMs`: the driver moves the fake clock by a second every that many milliseconds (0: no driver).
    explicit ReaderHarness(int guardMs = 0, const RequestContext& phone = {1, 3, QStringLiteral("127.0.0.1")});
    ~ReaderHarness();
    ReaderHarness(const ReaderHarness&) = delete;
    ReaderHarness& operator=(const ReaderHarness&) = delete;

    // The page file of the phone's slot.
    QString pagePath() const;
    // The list deck of a mailbox (account 1 unless named), or the deck of its
    // mail at a position, in the page file.
    void list(const QString& mailServer, const QString& user, const QString& password,
              const QString& account = QStringLiteral("1"));
    void mail(const QString& mailServer, const QString& user, const QString& password, const QString& position);
    // The page file as text.
    QString page() const;
    // The lines of the deck after its opening, once it is found well-formed,
    // ended by a line end and taken by Kannel's WML compiler, and (when a
    // title is given) its card has that title; else what is wrong with it.
    QStringList deckBody(const QString& title = QString()) const;

    // The seconds of the fake clock that `read` took, the clock moved on by a
    // second every `msPerSecond` real milliseconds meanwhile.
    qint64 secondsTaken(const std::function<void()>& read, int msPerSecond);
    // The program's end (the main window closes, SIGTERM) during a read: the
    // event loop runs `read` and is ended from outside once `waiting` holds;
    // how the loop ended (0 when ended so, 1 after 10 seconds) and whether
    // `read` came back.
    struct ProgramEnd
    {
        int exitCode = -1;
        bool answered = false;
    };
    ProgramEnd endProgramDuring(const std::function<void()>& read, const std::function<bool()>& waiting);

    TestEnvironment env;
    EventLog log;
    CountingBoxes boxes;
    WapServer server;
    ClientConnection client;
    Pop3Reader reader{client, server};
    RequestContext request;

private:
    std::unique_ptr<ClockDriver> m_guard;
};
