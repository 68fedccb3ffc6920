#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct Pop3Message;

// The cards of the mailbox reader: the short answers given before any
// dialogue, and the lines of the list deck and of the deck of one mail,
// written into the page file in one go.
namespace MailboxDecks {

// An account that is not set up.
void writeInvalidCommand(const QString& pagePath);
// The client connection is serving another request.
void writeBusy(const QString& pagePath);
// The deck "Mailbox content" with the given lines.
void writeDeck(const QString& pagePath, const QStringList& lines);

QString listHeading();
// The number of mails, as the server gave it.
QString countLine(const QByteArray& count);
// The link to the mail at a number (carrying the account and its PIN), its sender and subject.
QStringList listEntry(const QString& account, const QString& pin, const QString& number, const Pop3Message& head);
QStringList listEnd();

QString mailHeading(const QString& position);
// The mail at the position is no longer there.
QString goneLine();
QStringList mailEnd();

} // namespace MailboxDecks
