#pragma once

#include <QByteArray>

// Decodes the percent escapes after the first "?" of a text (all of them when
// there is none). "%" with two hexadecimal digits becomes the byte of that
// value; a decoded "%" is not decoded again, a "%" without two digits and "+"
// stay as they are.
QByteArray converthexa(const QByteArray& text);
