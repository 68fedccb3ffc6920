#pragma once

#include "paging/line_dialogue.h"
#include "paging/mail_sender.h"

#include <optional>

// Sends one e-mail by SMTP over a line dialogue: a fresh connection for each
// mail, "helo Zorbel", envelope, the Date, From, To and Subject headers, the
// body with CR LF line breaks and dot-stuffing, and QUIT. A 4xx or 5xx reply,
// or a reply that does not come, ends the exchange and the mail counts as not
// sent (to be tried again, or not, as the failure says); it counts as sent
// only once the server accepted the data, whatever happens after.
class SmtpSender : public MailSender
{
public:
    static constexpr quint16 defaultPort = 25;
    // The longest line on the wire, CR LF not counted.
    static constexpr int maxLineOctets = 998;

    explicit SmtpSender(LineDialogue& link) : m_link(link) {}

    bool isBusy() const override { return m_link.isBusy(); }
    MailResult send(const MailMessage& mail) override;

private:
    MailResult converse(const MailMessage& mail);
    // Reads one reply and answers whether it is of the expected class ('2' or
    // '3'); on an error reply it also says QUIT. `failure` tells why not.
    bool expect(char replyClass, MailResult& failure);
    // One reply, continuation lines included: its last line.
    std::optional<QByteArray> readReply(MailResult& failure);
    bool write(const QByteArray& bytes, MailResult& failure);
    // A failure of the connection itself, as the line dialogue tells it.
    MailResult linkFailure() const;
    void quit();

    LineDialogue& m_link;
    QString m_server;
};
