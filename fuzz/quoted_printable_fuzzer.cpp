// The quoted-printable decoder and the text rules of the mail reader: never
// longer than the input, always XML-safe text, cuts on a safe boundary.
#include "fuzz_support.h"
#include "mail/mail_text.h"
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
    const QByteArray decoded = MailText::decodeQuotedPrintable(bytes);
    requireThat(decoded.size() <= bytes.size(), "quoted-printable decoding made the text longer");
    if (!bytes.contains('='))
        requireThat(decoded == bytes, "quoted-printable decoding changed a text without \"=\"");

    const QString text = MailText::fromMailBytes(decoded);
    const QString latin = MailText::fromLatinBytes(decoded);
    requireThat(xmlSafe(text) && xmlSafe(latin), "mail text is not safe for XML");

    const QString escaped = WmlEscape(text);
    const int limit = size > 0 ? data[0] : 0;
    bool cut = false;
    const QString start = MailText::cutAtBoundary(escaped, limit, &cut);
    requireThat(escaped.startsWith(start), "the cut is not a start of the text");
    requireThat(cut == (start.size() < escaped.size()), "the cut flag is wrong");
    requireWellFormedDeck("<p>" + start.toUtf8() + "</p>", "cut mail text");
    return 0;
}
