#pragma once

#include "mail_test_support.h"

#include <QByteArray>
#include <QList>
#include <QMap>

// An IMAP server played by the test: one folder of fixed mails, the lines it
// was sent recorded (literals and continuation lines included), and answers
// cut into pieces of `pieceSize` bytes sent a few milliseconds apart (0 sends
// each answer whole). It answers CAPABILITY, AUTHENTICATE PLAIN (after its
// "+"), LOGIN (with literals after "+"), EXAMINE, FETCH of header fields,
// of the header and of the text in part, and LOGOUT. `answers` replaces the
// answer to a command word (in it "~" stands for the command's tag, and an
// empty text answers nothing); `silentFrom` names the step ("greeting" or a
// command word) from which it answers nothing more.
class ScriptedImap
{
public:
    explicit ScriptedImap(QList<QByteArray> mails = {});

    QString address() const { return QStringLiteral("127.0.0.1:") + peer.port(); }
    QString url() const { return QStringLiteral("imap://") + address(); }
    // The commands by their word, in the order they came ("LOGOUT", ...).
    QList<QByteArray> words() const;

    ScriptedPeer peer;
    QList<QByteArray> mails;
    QByteArray greeting = "* OK IMAP4rev1 ready\r\n";
    QByteArray capabilities = "IMAP4rev1 AUTH=PLAIN";
    QByteArray user = "ann";
    QByteArray password = "right";
    QMap<QByteArray, QByteArray> answers;
    QByteArray silentFrom;
    QList<QByteArray> lines;
    int pieceSize = 0;

private:
    void takeLines();
    QByteArray answerTo(const QByteArray& tag, const QByteArray& word, const QByteArray& arguments);
    QByteArray fetch(const QByteArray& tag, const QByteArray& arguments) const;
    void answer(const QByteArray& text);

    // Bytes of a literal still to come, and what the command had before it.
    int m_literal = 0;
    QByteArray m_command;
    bool m_authenticating = false;
    QByteArray m_authenticateTag;
    bool m_silent = false;
};
