#include "wml/page_failure.h"

#include "platform/system/detailed_error.h"
#include "platform/system/file_table.h"
#include "wml/card_error.h"
#include "wml/page_file.h"

#include <QFile>

std::optional<PageFailure> runGuarded(const std::function<void()>& routine)
{
    try {
        routine();
        return std::nullopt;
    } catch (const CardError& error) {
        return PageFailure{QString::fromUtf8(error.what()), error.card()};
    } catch (const DetailedError& error) {
        return PageFailure{QString::fromUtf8(error.what()), Wml::errorCard(error.shown())};
    } catch (const std::exception& error) {
        const QString reason = QString::fromUtf8(error.what());
        return PageFailure{reason, Wml::errorCard(reason)};
    } catch (...) {
        const QString reason = QStringLiteral("unknown error");
        return PageFailure{reason, Wml::errorCard(reason)};
    }
}

void writeFailureCard(const QString& pagePath, const Wml::AnswerCard& card)
{
    const qint16 file = PageFile::open(pagePath);
    const bool written = file != 0 && !runGuarded([&] { Wml::writeAnswerCard(file, card); });
    if (file != 0 && FileTable::file(file))
        FileTable::close(file);
    if (!written)
        QFile::remove(pagePath);
}
