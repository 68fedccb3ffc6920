#pragma once

#include "paging/line_dialogue.h"
#include "paging/mail_sender.h"

#include <QByteArrayList>

#include <optional>

// Sends one e-mail by SMTP over a line dialogue: a fresh connection for each
// mail, the greeting, envelope, the Date, Message-ID, From, To and Subject headers, the
// body with CR LF line breaks and dot-stuffing, and QUIT. A 4xx or 5xx reply,
// or a reply that does not come, ends the exchange and the mail counts as not
// sent (to be tried again, or not, as the failure says); it counts as sent
// only once the server accepted the data, whatever happens after.
//
// On port 25 without a user name the dialogue is the plain one, greeting with
// "helo Zorbel". Port 465 speaks TLS from the first byte. Otherwise, and
// whenever a user name is set, the sender greets with EHLO and upgrades with
// STARTTLS when the server offers it. With a user name it logs in (AUTH
// PLAIN, else AUTH LOGIN) and never sends the password before TLS is up: a
// server that offers no TLS gets no password, and the mail is not sent.
class SmtpSender : public MailSender
{
public:
    static constexpr quint16 defaultPort = 25;
    static constexpr quint16 tlsPort = 465;
    // The longest line on the wire, CR LF not counted.
    static constexpr int maxLineOctets = 998;

    explicit SmtpSender(LineDialogue& link) : m_link(link) {}

    bool isBusy() const override { return m_link.isBusy(); }
    MailResult send(const MailMessage& mail) override;

private:
    // What the server's EHLO reply offers.
    struct Offer
    {
        bool startTls = false;
        QByteArrayList authentication;
    };

    MailResult converse(const MailMessage& mail);
    // EHLO, STARTTLS when offered and possible, EHLO again under TLS, and the
    // login when a user name is set.
    bool prepare(const MailMessage& mail, MailResult& failure);
    // EHLO, or "helo Zorbel" when the server does not know EHLO.
    bool greet(Offer& offer, MailResult& failure);
    bool logIn(const MailMessage& mail, const Offer& offer, MailResult& failure);
    // Reads one reply and answers whether it is of the expected class ('2' or
    // '3'); on an error reply it also says QUIT. `failure` tells why not.
    bool expect(char replyClass, MailResult& failure);
    // One reply, continuation lines included.
    std::optional<QByteArrayList> readReply(MailResult& failure);
    bool write(const QByteArray& bytes, MailResult& failure);
    // A write that carries the password (LineDialogue::writeLogin).
    bool writeLogin(const QByteArray& bytes, MailResult& failure);
    // A failure of the connection itself, as the line dialogue tells it.
    MailResult linkFailure() const;
    void quit();

    LineDialogue& m_link;
    QString m_server;
    quint16 m_port = defaultPort;
};
