#pragma once

#include <QByteArray>
#include <QString>

// Decodes the percent escapes after the first "?" of a text (all of them when
// there is none). "%" with two hexadecimal digits becomes the character of
// that code, one byte one character; a decoded "%" is not decoded again, a
// "%" without two digits and "+" stay as they are.
QString converthexa(const QString& text);
QByteArray converthexa(const QByteArray& text);
