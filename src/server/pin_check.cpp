#include "server/pin_check.h"

#include <sodium.h>

bool PinGuard::check(const QString& expected, const QString& given, const QString&)
{
    if (expected.isEmpty() || expected.size() != given.size())
        return false;
    // Compared in constant time, so the answer time tells nothing about the PIN.
    return sodium_memcmp(expected.constData(), given.constData(), size_t(expected.size()) * sizeof(QChar)) == 0;
}
