#include "wml/not_supported_card.h"

#include "platform/system/file_table.h"
#include "wml/page_file.h"
#include "wml/wml_framing.h"

#include <QFile>

#include <stdexcept>

void Wml::writeNotSupportedCard(const QString& pagePath)
{
    const qint16 number = PageFile::open(pagePath);
    if (number == 0)
        return;
    try {
        writeInputCardOpening(number, QStringLiteral("Not supported"), BackAction::Indented);
        FileTable::writeLine(number, QStringLiteral(" <p>That file type is not supported by your browser.<br/>"));
        FileTable::writeLine(number, QStringLiteral(" </p></card></wml>"));
        FileTable::close(number);
    } catch (const std::runtime_error&) {
        FileTable::close(number);
        QFile::remove(pagePath);
    }
}
