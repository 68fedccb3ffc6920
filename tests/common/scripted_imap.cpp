#include "scripted_imap.h"

#include <QRegularExpression>

namespace {

QByteArray literal(const QByteArray& bytes)
{
    return '{' + QByteArray::number(bytes.size()) + "}\r\n" + bytes;
}

// The header of a mail, its empty line included, and the text after it.
QPair<QByteArray, QByteArray> split(const QByteArray& mail)
{
    const int end = mail.indexOf("\r\n\r\n");
    if (end < 0)
        return {mail, {}};
    return {mail.left(end + 4), mail.mid(end + 4)};
}

} // namespace

ScriptedImap::ScriptedImap(QList<QByteArray> mails) : mails(std::move(mails))
{
    peer.onConnected = [this] {
        // What was left of the connection before belongs to it alone.
        peer.dropPending();
        m_command.clear();
        m_literal = 0;
        m_authenticating = false;
        m_silent = silentFrom == "greeting";
        if (!m_silent)
            answer(greeting);
    };
    peer.onReceived = [this] { takeLines(); };
}

QList<QByteArray> ScriptedImap::words() const
{
    QList<QByteArray> found;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() > 1 && parts.at(0).startsWith('A'))
            found << parts.at(1).toUpper();
    }
    return found;
}

void ScriptedImap::takeLines()
{
    for (int guard = 0; guard < 10000; ++guard) {
        if (m_literal > 0) {
            if (peer.received.size() < m_literal)
                return;
            m_command += peer.received.left(m_literal);
            lines << peer.received.left(m_literal);
            peer.received.remove(0, m_literal);
            m_literal = 0;
            continue;
        }
        const int end = peer.received.indexOf("\r\n");
        if (end < 0)
            return;
        const QByteArray line = peer.received.left(end);
        peer.received.remove(0, end + 2);
        lines << line;
        m_command += line;
        static const QRegularExpression literalMark(QStringLiteral("\\{([0-9]+)\\}$"));
        const QRegularExpressionMatch mark = literalMark.match(QString::fromLatin1(line));
        if (mark.hasMatch()) {
            m_literal = mark.captured(1).toInt();
            if (!m_silent)
                answer("+ Ready for literal data\r\n");
            continue;
        }
        const QByteArray command = m_command;
        m_command.clear();
        if (m_authenticating) {
            m_authenticating = false;
            const QList<QByteArray> parts = QByteArray::fromBase64(command).split('\0');
            const bool right = parts.value(1) == user && parts.value(2) == password;
            if (!m_silent)
                answer(m_authenticateTag + (right ? " OK Logged in\r\n" : " NO [AUTHENTICATIONFAILED] Wrong.\r\n"));
            continue;
        }
        const QList<QByteArray> parts = command.split(' ');
        const QByteArray tag = parts.value(0);
        const QByteArray word = parts.value(1).toUpper();
        m_silent = m_silent || word == silentFrom;
        if (m_silent)
            continue;
        if (answers.contains(word)) {
            answer(QByteArray(answers.value(word)).replace('~', tag));
            continue;
        }
        answer(answerTo(tag, word, command.mid(tag.size() + word.size() + 2)));
    }
}

QByteArray ScriptedImap::answerTo(const QByteArray& tag, const QByteArray& word, const QByteArray& arguments)
{
    if (word == "CAPABILITY")
        return "* CAPABILITY " + capabilities + "\r\n" + tag + " OK Capability completed.\r\n";
    if (word == "AUTHENTICATE") {
        m_authenticating = true;
        m_authenticateTag = tag;
        return "+ \r\n";
    }
    if (word == "LOGIN") {
        QByteArray unquoted;
        for (int i = 0; i < arguments.size(); ++i)
            unquoted += arguments.at(arguments.at(i) == '\\' && i + 1 < arguments.size() ? ++i : i);
        const bool right = unquoted.contains(user) && unquoted.contains(password);
        return tag + (right ? " OK Logged in\r\n" : " NO [AUTHENTICATIONFAILED] Wrong.\r\n");
    }
    if (word == "EXAMINE")
        return "* FLAGS (\\Seen)\r\n* " + QByteArray::number(mails.size()) + " EXISTS\r\n* 0 RECENT\r\n" + tag +
               " OK [READ-ONLY] Examine completed.\r\n";
    if (word == "FETCH")
        return fetch(tag, arguments);
    if (word == "LOGOUT")
        return "* BYE Logging out\r\n" + tag + " OK Logout completed.\r\n";
    return tag + " BAD Unknown command.\r\n";
}

QByteArray ScriptedImap::fetch(const QByteArray& tag, const QByteArray& arguments) const
{
    const QByteArray set = arguments.left(arguments.indexOf(' '));
    const int colon = set.indexOf(':');
    const int first = (colon < 0 ? set : set.left(colon)).toInt();
    const int last = colon < 0 ? first : set.mid(colon + 1).toInt();
    QByteArray text;
    for (int number = qMax(first, 1); number <= qMin(last, int(mails.size())); ++number) {
        const auto [header, body] = split(mails.at(number - 1));
        text += "* " + QByteArray::number(number) + " FETCH (";
        if (arguments.contains("HEADER.FIELDS"))
            text += "BODY[HEADER.FIELDS (FROM SUBJECT CONTENT-TYPE)] " + literal(header);
        else
            text += "BODY[HEADER] " + literal(header) + " BODY[TEXT]<0> " + literal(body);
        text += ")\r\n";
    }
    return text + tag + " OK Fetch completed.\r\n";
}

void ScriptedImap::answer(const QByteArray& text)
{
    if (!text.isEmpty())
        peer.sendInPieces(text, pieceSize);
}
