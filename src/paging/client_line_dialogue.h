#pragma once

#include "paging/line_dialogue.h"

class ClientConnection;

// The SMTP sender's line dialogue over the program's one client connection:
// an exchange holds the connection from open to close, so a phone reading a
// mailbox and the paging server never share its reply buffer.
class ClientLineDialogue : public LineDialogue
{
public:
    explicit ClientLineDialogue(ClientConnection& connection) : m_connection(connection) {}

    bool isBusy() const override;
    bool open(const QString& host, quint16 port, bool tls) override;
    bool startTls() override;
    bool isEncrypted() const override;
    bool write(const QByteArray& bytes) override;
    void noteGreeting() override;
    bool writeLogin(const QByteArray& bytes) override;
    std::optional<QByteArray> readLine() override;
    void close() override;
    QString errorText() const override { return m_error; }
    bool errorLasts() const override { return m_errorLasts; }

private:
    // The connection's own failure when it has one, else `otherwise`.
    void noteError(const QString& otherwise);

    ClientConnection& m_connection;
    bool m_holding = false;
    QString m_error;
    bool m_errorLasts = false;
};
