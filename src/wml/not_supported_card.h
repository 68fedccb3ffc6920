#pragma once

#include <QString>

namespace Wml {

// Writes the card that tells a phone its browser does not take a file's type
// into the page file at pagePath; on failure the file is removed, so the
// request is answered 404.
void writeNotSupportedCard(const QString& pagePath);

} // namespace Wml
