#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A line-oriented client connection as the mail protocols use it: one fresh
// connection per exchange, raw writes, and replies read line by line. Waits
// let the event loop run and end after 60 seconds counted on appClock(); a
// wait that ends without a line ends the dialogue.
class LineDialogue
{
public:
    virtual ~LineDialogue() = default;

    // Another exchange holds the connection.
    virtual bool isBusy() const = 0;
    // Starts a fresh connection, with TLS from the first byte when `tls` is
    // set; false when the connection is held by another exchange.
    virtual bool open(const QString& host, quint16 port, bool tls) = 0;
    // Secures the open connection once the server agreed (STARTTLS); false
    // (with errorText) when TLS did not come up, which ends the connection.
    virtual bool startTls() = 0;
    virtual bool isEncrypted() const = 0;
    // Writes the bytes unchanged (the caller ends lines with CR LF); false when
    // the write failed, which also drops the connection, or when the dialogue
    // is over (an answer did not come, the connection ended, the program is
    // ending), which writes nothing.
    virtual bool write(const QByteArray& bytes) = 0;
    // The server greeted the connection.
    virtual void noteGreeting() = 0;
    // Writes bytes that carry a password: only after the greeting and, where
    // TLS is in use, once it is up; false, with nothing written, otherwise.
    virtual bool writeLogin(const QByteArray& bytes) = 0;
    // Waits for the next complete line of the reply text (up to a line feed),
    // removes it and returns it without its CR LF; nothing when no line came
    // within 60 seconds or the connection ended first.
    virtual std::optional<QByteArray> readLine() = 0;
    // Disconnects and ends the exchange; the connection is free again.
    virtual void close() = 0;
    // Why the last open, write or readLine failed: "refused the connection",
    // "did not answer within 60 seconds" (to follow the server's name).
    virtual QString errorText() const = 0;
    // The failure will come again at every try until the settings change.
    virtual bool errorLasts() const = 0;
};
