#pragma once

#include <QByteArray>
#include <QString>

namespace Wml {

// The deck of a short notice: an input card with the title and its back
// action, one paragraph line of text. The engine writes it as the
// not-supported card and answers refused requests with it.
QByteArray noticeCard(const QString& title, const QString& text);

} // namespace Wml
