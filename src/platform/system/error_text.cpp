#include "platform/system/error_text.h"

#include <QHash>

#include <cstring>

QString errorText(int error)
{
    static QHash<int, QString> texts;
    auto found = texts.constFind(error);
    if (found == texts.constEnd())
        found = texts.insert(error, QString::fromLocal8Bit(std::strerror(error)));
    return *found;
}
