// The settings-file reader on any file: every key reads, and a write of one
// key changes that key alone, with a secret stored protected.
#include "base/secret_protection.h"
#include "base/settings.h"
#include "fuzz_support.h"

#include <QFile>

namespace {

struct Key
{
    const char* section;
    const char* name;
};

const Key keys[] = {
    {"Main", "Local_Port"},   {"Main", "WAP_Directory"}, {"Main", "PIN_Code"},    {"Main", "image"},
    {"Main", "CMD_Title_0"},  {"Main", "CMD_PIN_3"},     {"Main", "POP3_Pass_7"}, {"Pager", "From"},
    {"Pager", "SMTP_Server"}, {"Store", "Contacts"},     {"main", "local_port"},  {"PAGER", "TO"},
};
constexpr int keyCount = int(sizeof keys / sizeof keys[0]);

QString readKey(const Key& key)
{
    return ReadSetting(QString::fromLatin1(key.section), QString::fromLatin1(key.name));
}

bool sameKey(const Key& a, const Key& b)
{
    return qstricmp(a.section, b.section) == 0 && qstricmp(a.name, b.name) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzEnvironment& fuzz = FuzzEnvironment::get();
    if (size == 0)
        return 0;
    const Key& written = keys[data[0] % keyCount];
    fuzz.env.writeSettings(fuzzBytes(data + 1, size - 1));

    QStringList before;
    for (const Key& key : keys) {
        before << readKey(key);
        requireThat(before.last().size() <= 254, "a setting read back longer than 254 characters");
    }
    const QString value = QStringLiteral("v4815");
    WriteSetting(QString::fromLatin1(written.section), QString::fromLatin1(written.name), value);
    const QByteArray after = fuzz.env.settingsText();
    // A file that could not be replaced keeps every value.
    for (int i = 0; i < keyCount; ++i) {
        const QString now = readKey(keys[i]);
        if (sameKey(keys[i], written))
            requireThat(now == value, "a written setting does not read back");
        else
            requireThat(now == before.at(i), "writing one setting changed another");
    }
    if (isSecretKey(QString::fromLatin1(written.section), QString::fromLatin1(written.name)) &&
        !fuzzBytes(data, size).contains("v4815"))
        requireThat(!after.contains("v4815"), "a secret setting was stored in plain text");
    return 0;
}
