// A mail of a TOP answer read as the mailbox card reads it: whatever the
// bytes, the sender, subject and text come out safe for XML, and the cut of
// the escaped text falls on a safe boundary.
#include "fuzz_support.h"
#include "mail/pop3_message.h"
#include "mail/shown_mail.h"
#include "wml/deck_text.h"
#include "wml/wml_framing.h"

namespace {

bool xmlSafe(const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        const ushort code = text.at(i).unicode();
        if (code < 0x20 && code != 0x09 && code != 0x0A && code != 0x0D)
            return false;
        if (code == 0xFFFE || code == 0xFFFF)
            return false;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzEnvironment::get();
    const QByteArray bytes = fuzzBytes(data, size);
    const Pop3Message mail = Pop3Message::read(bytes, ShownMail::textLines);
    requireThat(xmlSafe(mail.sender) && xmlSafe(mail.subject) && xmlSafe(mail.text), "mail text is not safe for XML");
    const Pop3Message head = Pop3Message::readHead(bytes);
    requireThat(head.sender == mail.sender && head.subject == mail.subject, "the head reads differently");

    const QString escaped = WmlEscape(mail.text);
    const int limit = size > 0 ? data[0] : 0;
    bool cut = false;
    const QString start = DeckText::cut(escaped, limit, &cut);
    requireThat(escaped.startsWith(start), "the cut is not a start of the text");
    requireThat(cut == (start.size() < escaped.size()), "the cut flag is wrong");
    requireWellFormedDeck("<p>" + start.toUtf8() + "</p>", "cut mail text");
    return 0;
}
