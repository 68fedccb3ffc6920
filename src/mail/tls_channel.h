#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// TLS on the client connection, from OpenSSL, over memory buffers: the socket
// component goes on doing every read and write on its non-blocking socket,
// and the channel turns what it reads into plain text and what the dialogue
// writes into records for the wire. The server's certificate is verified
// against the system's trusted authorities (and one more from a file) and
// against the host name or address the connection went to.
class TlsChannel
{
public:
    TlsChannel();
    ~TlsChannel();
    TlsChannel(const TlsChannel&) = delete;
    TlsChannel& operator=(const TlsChannel&) = delete;

    // Begins the handshake with the host; `extraAuthority` names a PEM file of
    // one more trusted authority, or is empty. False when TLS could not be set
    // up at all (see error()).
    bool start(const QString& host, const QString& extraAuthority);

    // Takes bytes read from the socket and appends the plain text they held to
    // `plain`. False once the handshake or the channel failed (see error()).
    bool receive(const QByteArray& records, QByteArray& plain);
    // Turns plain text into records for the wire; false once the channel failed.
    bool send(const QByteArray& plain);
    // What is to be written to the socket now: handshake records, data, alerts.
    QByteArray takeOutgoing();

    bool isUp() const { return m_up; }
    bool hasFailed() const { return !m_error.isEmpty(); }
    // Why the channel failed: "the server's certificate has expired", ...
    QString error() const { return m_error; }
    // The failure was the server's certificate (expired, wrong host, unknown authority).
    bool certificateRefused() const;

private:
    struct OpenSsl;
    bool advanceHandshake();
    bool failWith(int result);
    QString verificationFailure() const;

    std::unique_ptr<OpenSsl> m_ssl;
    QString m_host;
    bool m_up = false;
    QString m_error;
};
