#include "mail/imap_folder_name.h"

namespace {

QByteArray shifted(const QString& run)
{
    QByteArray utf16;
    for (const QChar c : run)
        utf16.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    return '&' + utf16.toBase64(QByteArray::OmitTrailingEquals).replace('/', ',') + '-';
}

} // namespace

QByteArray ImapFolderName(const QString& name)
{
    QByteArray encoded;
    QString run;
    for (const QChar c : name) {
        const ushort code = c.unicode();
        if (code < 0x20 || code > 0x7e) {
            run += c;
            continue;
        }
        if (!run.isEmpty())
            encoded += shifted(run);
        run.clear();
        encoded += code == '&' ? QByteArray("&-") : QByteArray(1, char(code));
    }
    if (!run.isEmpty())
        encoded += shifted(run);
    return encoded;
}
