// The content-type table and the phone's Accept check.
#include "server/content_types.h"

#include "base/event_log.h"
#include "server/answer_file.h"
#include "server/answer_sender.h"
#include "server/phone_connections.h"

#include <cerrno>
#include <iterator>
#include <vector>

namespace {

struct ContentTypeEntry
{
    QLatin1String extension;
    const char* type;
};

const ContentTypeEntry contentTypes[] = {
    {QLatin1String("htm"), "text/html"},        {QLatin1String("html"), "text/html"},
    {QLatin1String("png"), "image/png"},        {QLatin1String("bmp"), "image/bmp"},
    {QLatin1String("jpg"), "image/jpeg"},       {QLatin1String("gif"), "image/gif"},
    {QLatin1String("txt"), "text/txt"},         {QLatin1String("exe"), "application/exe"},
    {QLatin1String("wml"), "text/vnd.wap.wml"}, {QLatin1String("tmp"), "text/vnd.wap.wml"},
};

const QString notSupportedPath = QStringLiteral("/nosupport.wml");
const QString notSupportedTitle = QStringLiteral("Not supported");
const QString notSupportedText = QStringLiteral("That file type is not supported by your browser.");

} // namespace

QString contentTypeOfPath(const QString& path)
{
    // Formed once: every answer asks.
    static const std::vector<QString> types = [] {
        std::vector<QString> all;
        for (const ContentTypeEntry& entry : contentTypes)
            all.push_back(QString::fromLatin1(entry.type));
        return all;
    }();
    static const QString other = QStringLiteral("application/octet-stream");
    const QStringRef extension = path.midRef(path.lastIndexOf(QLatin1Char('.')) + 1);
    for (size_t i = 0; i < std::size(contentTypes); ++i) {
        if (extension == contentTypes[i].extension)
            return types[i];
    }
    return other;
}

bool acceptsContentType(const QByteArray& acceptTypes, const QString& type)
{
    const QByteArray wanted = type.toLatin1();
    if (acceptTypes == "text/html" || acceptTypes.contains(wanted) || acceptTypes.contains("*/*"))
        return true;
    return acceptTypes.contains(wanted.left(wanted.indexOf('/') + 1) + '*');
}

QString AnswerSender::ContentType(int index)
{
    ClientSlot& slot = m_connections.slot(index);
    const QString type = contentTypeOfPath(slot.RequestPath);
    if (acceptsContentType(slot.AcceptTypes, type))
        return type;
    // The card takes the request's place: its own page file is not sent.
    m_connections.discardPageFile(index);
    slot.RequestPath = notSupportedPath;
    slot.DisplayedImage = false;
    writeNotSupportedCard(index);
    return wmlContentType;
}

// The card is written as a regular file of its own beneath the page
// directory's real path, never through a link, and answered with the bytes
// written; when it cannot be written, the answer is 404.
void AnswerSender::writeNotSupportedCard(int index)
{
    ClientSlot& slot = m_connections.slot(index);
    slot.AnswerOpenedFor = notSupportedPath;
    slot.Answer.reset();
    slot.AnswerError = ENOENT;
    if (!m_noticeCard)
        return;
    const QByteArray card = m_noticeCard(notSupportedTitle, notSupportedText);
    slot.AnswerError = m_pageDirectory.writeFile(pageDirectory(), notSupportedPath.mid(1).toLatin1(), card);
    if (slot.AnswerError == ELOOP)
        m_log.LogEvent(QStringLiteral("The not-supported card is not written: nosupport.wml in the page directory is "
                                      "a symbolic link, which is not written through"));
    else if (slot.AnswerError == EMLINK)
        m_log.LogEvent(QStringLiteral("The not-supported card is not written: nosupport.wml in the page directory "
                                      "has another name (a hard link), which is not written through"));
    else if (slot.AnswerError == 0)
        slot.Answer = AnswerFile::ofBytes(card);
}
