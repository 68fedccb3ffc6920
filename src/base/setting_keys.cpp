#include "base/setting_keys.h"

namespace SettingKeys {

const Row* rowOfKey(const QString& section, const QString& key)
{
    for (const Row* row : table) {
        if (row->section->compare(section, Qt::CaseInsensitive) != 0 ||
            !key.startsWith(QLatin1String(row->key), Qt::CaseInsensitive))
            continue;
        for (int number = 0; number < row->count; ++number) {
            if (row->keyName(number).compare(key, Qt::CaseInsensitive) == 0)
                return row;
        }
    }
    return nullptr;
}

QList<FileKey> secretKeys()
{
    QList<FileKey> keys;
    for (const Row* row : table) {
        if (row->isSecret() && !row->isNumbered())
            keys.append({row, row->keyName()});
    }
    for (int number = 0; number < numberedRows; ++number) {
        for (const Row* row : table) {
            if (row->isSecret() && row->isNumbered() && number < row->count)
                keys.append({row, row->keyName(number)});
        }
    }
    return keys;
}

} // namespace SettingKeys
