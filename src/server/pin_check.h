#pragma once

#include <QString>

// The one PIN check of the server: a PIN from the phone is accepted only when
// it is exactly the expected PIN (same length, same characters, letter case
// counts, nothing trimmed). An empty expected PIN accepts nothing, so a PIN
// that was never set opens no door. The peer is passed so that wrong guesses
// can be counted per phone address.
class PinGuard
{
public:
    bool check(const QString& expected, const QString& given, const QString& peer);
};
