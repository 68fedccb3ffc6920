#pragma once

#include <QByteArray>
#include <QImage>

// Draws the first card of a WML deck roughly as a phone's browser shows it:
// the title on top, text, links underlined, input fields as boxes.
QImage renderCardPreview(const QByteArray& deck, int width = 240, int height = 320);
