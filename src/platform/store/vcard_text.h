#pragma once

#include <KContacts/Addressee>

#include <QByteArray>

// vCard files as real exporters write them, made readable for the vCard
// reader, which knows none of these shapes:
// - a UTF-8 byte-order mark in front (many Windows tools);
// - property groups, "item1.TEL" with "item1.X-ABLabel" (Apple's address
//   book): read like the same lines without the group;
// - 8-bit values in no character set (vCard 2.1 files of old phones and
//   programs): read as UTF-8 when they are valid UTF-8, else Windows-1252,
//   raw or quoted-printable.
// A card without N (optional in vCard 4.0) is marked, since the reader
// cannot tell it from a card whose name is empty.
namespace VCardText {

QByteArray readable(const QByteArray& file);
// A content line as written: folded into lines of at most 75 octets (never
// inside a UTF-8 character), each ended with CR LF.
QByteArray folded(const QByteArray& line);
// Whether the card read from readable() bytes had no N.
bool lacksName(const KContacts::Addressee& card);

} // namespace VCardText
