// The table of settings against what it decides and what the user reads of
// it: the secret keys, the defaults of missing keys, and the settings lists
// of the README and the manual page, which name each key of the table in its
// section and no other.
#include "base/setting_keys.h"
#include "base/settings.h"
#include "mail/mail_security.h"
#include "test_support.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// "Main/Local_Port", and "Main/CMD_Title_n" for a numbered key.
using KeyNames = QSet<QString>;

QString keyName(const QString& section, const QString& key, bool numbered)
{
    return section + QLatin1Char('/') + key + (numbered ? QStringLiteral("n") : QString());
}

KeyNames tableKeys()
{
    KeyNames names;
    for (const SettingKeys::Row* row : SettingKeys::table)
        names << keyName(*row->section, QLatin1String(row->key), row->isNumbered());
    return names;
}

QStringList sourceLines(const QString& file)
{
    QFile source(qEnvironmentVariable("QUILLMOOR_SOURCE_DIR") + QLatin1Char('/') + file);
    if (!source.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(source.readAll()).split(QLatin1Char('\n'));
}

// The lines from the one that starts with `first` up to the next that starts with `next`.
QStringList chapter(const QStringList& lines, const QString& first, const QString& next)
{
    const int start = lines.indexOf(first);
    if (start < 0)
        return {};
    QStringList part;
    for (int line = start + 1; line < lines.size() && !lines.at(line).startsWith(next); ++line)
        part << lines.at(line);
    return part;
}

const QRegularExpression keyForm(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));

// The keys in the first column of the tables of "The settings file", each in
// the section named by the "Section `[...]`" line above its table.
KeyNames readmeKeys()
{
    static const QRegularExpression sectionLine(QStringLiteral("^Section `\\[(\\w+)\\]`"));
    static const QRegularExpression quoted(QStringLiteral("`([^`]+)`"));
    KeyNames names;
    QString section;
    for (const QString& line : chapter(sourceLines("README.md"), "## The settings file", "## ")) {
        if (const QRegularExpressionMatch match = sectionLine.match(line); match.hasMatch())
            section = match.captured(1);
        if (!line.startsWith(QLatin1Char('|')) || line.startsWith(QLatin1String("|---")) ||
            line.startsWith(QLatin1String("| Key |")))
            continue;
        const QString firstCell = line.section(QLatin1Char('|'), 1, 1);
        for (auto word = quoted.globalMatch(firstCell); word.hasNext();) {
            const QString key = word.next().captured(1);
            if (!keyForm.match(key).hasMatch())
                continue;
            const bool numbered = key.endsWith(QLatin1String("_n"));
            names << keyName(section, numbered ? key.chopped(1) : key, numbered);
        }
    }
    return names;
}

// The words set in bold (.B KEY, .BR KEY , and .BR KEY_ \fIn\fR) in the
// paragraphs of the SETTINGS section, each in the section of the tag
// (.B [Main]) above it; the choices of POP3_Security_n are no keys.
KeyNames manualPageKeys()
{
    static const QRegularExpression sectionTag(QStringLiteral("^\\.B \\[(\\w+)\\]$"));
    static const QRegularExpression bold(QStringLiteral("^\\.BR? (\\S+)(?: (\\S+))?"));
    const QString numberMark = QStringLiteral("\\fIn\\fR");
    QSet<QString> choices;
    for (MailSecurity mode : {MailSecurity::Auto, MailSecurity::Tls, MailSecurity::StartTls, MailSecurity::None})
        choices << MailSecurityMode::settingText(mode);
    KeyNames names;
    QString section;
    for (const QString& line : chapter(sourceLines("data/quillmoor_wap.1"), ".SH SETTINGS", ".SH ")) {
        if (const QRegularExpressionMatch tag = sectionTag.match(line); tag.hasMatch()) {
            section = tag.captured(1);
            continue;
        }
        const QRegularExpressionMatch match = bold.match(line);
        if (!match.hasMatch())
            continue;
        QString key = match.captured(1);
        const bool numbered = key.endsWith(numberMark) || match.captured(2).startsWith(numberMark);
        if (key.endsWith(numberMark))
            key.chop(numberMark.size());
        if (keyForm.match(key).hasMatch() && !choices.contains(key))
            names << keyName(section, key, numbered);
    }
    return names;
}

QString listed(const KeyNames& names)
{
    QStringList sorted = names.values();
    sorted.sort();
    return sorted.join(QStringLiteral(", "));
}

} // namespace

class SettingTableTest : public QObject
{
    Q_OBJECT
private slots:
    void eachKeyHasOneRow();
    void secretKeysAreTheSecretRows_data();
    void secretKeysAreTheSecretRows();
    void missingKeyReadsItsDefault_data();
    void missingKeyReadsItsDefault();
    void documentsNameEveryKeyOfTheTable_data();
    void documentsNameEveryKeyOfTheTable();
};

void SettingTableTest::eachKeyHasOneRow()
{
    QSet<QString> seen;
    for (const SettingKeys::Row* row : SettingKeys::table) {
        for (int number = 0; number < row->count; ++number) {
            const QString key = (*row->section + QLatin1Char('/') + row->keyName(number)).toLower();
            QVERIFY2(!seen.contains(key), qPrintable(key));
            seen << key;
            QCOMPARE(SettingKeys::rowOfKey(*row->section, row->keyName(number)), row);
        }
    }
}

void SettingTableTest::secretKeysAreTheSecretRows_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("secret");

    QTest::newRow("PIN_Code") << "Main"
                              << "PIN_Code" << true;
    QTest::newRow("in any case") << "main"
                                 << "pin_code" << true;
    QTest::newRow("PIN_Code of Pager") << "Pager"
                                       << "PIN_Code" << false;
    QTest::newRow("SMTP_Pass") << "Pager"
                               << "SMTP_Pass" << true;
    QTest::newRow("SMTP_User") << "Pager"
                               << "SMTP_User" << false;
    QTest::newRow("CMD_PIN_0") << "Main"
                               << "CMD_PIN_0" << true;
    QTest::newRow("CMD_PIN_7") << "Main"
                               << "CMD_PIN_7" << true;
    QTest::newRow("CMD_PIN_8") << "Main"
                               << "CMD_PIN_8" << false;
    QTest::newRow("CMD_PIN_07") << "Main"
                                << "CMD_PIN_07" << false;
    QTest::newRow("CMD_PIN_") << "Main"
                              << "CMD_PIN_" << false;
    QTest::newRow("POP3_Pass_3") << "Main"
                                 << "POP3_Pass_3" << true;
    QTest::newRow("POP3_PIN_7") << "Main"
                                << "POP3_PIN_7" << true;
    QTest::newRow("POP3_User_3") << "Main"
                                 << "POP3_User_3" << false;
    QTest::newRow("CMD_Title_0") << "Main"
                                 << "CMD_Title_0" << false;
    QTest::newRow("no such key") << "Main"
                                 << "Secret" << false;
}

void SettingTableTest::secretKeysAreTheSecretRows()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(bool, secret);
    QCOMPARE(isSecretKey(section, key), secret);
    int listed = 0;
    for (const SettingKeys::FileKey& each : SettingKeys::secretKeys())
        listed += each.section().compare(section, Qt::CaseInsensitive) == 0 &&
                  each.name.compare(key, Qt::CaseInsensitive) == 0;
    QCOMPARE(listed, secret ? 1 : 0);
}

void SettingTableTest::missingKeyReadsItsDefault_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    // What the file holds for the key; a null text: the key is missing.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    using namespace SettingKeys;
    const auto row = [](const char* name, const FileKey& key, const QString& stored, const char* expected) {
        QTest::newRow(name) << key.section() << key.name << stored << QString::fromUtf8(expected);
    };
    row("port", localPort, QString(), "81");
    row("stored port", localPort, QStringLiteral("8081"), "8081");
    row("empty port stays empty", localPort, QLatin1String(""), "");
    row("image", image, QString(), "");
    row("quit question", askBeforeQuit, QString(), "1");
    row("security", pop3Security(4), QString(), "auto");
    row("blank title", launchTitle(2), QString(), "blank");
    row("derived directory", pageDirectory, QString(), "blank");
    row("task list", sendTask, QString(), "1");
    row("screen saver", screenSaverOnly, QString(), "0");
    row("mail format", emailFormat, QString(), "1");
    row("sender", pagerFrom, QString(), "blank");
}

void SettingTableTest::missingKeyReadsItsDefault()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    TestEnvironment env;
    const QByteArray file =
        stored.isNull() ? QByteArray() : ('[' + section + "]\n" + key + '=' + stored + '\n').toUtf8();
    env.writeSettings(file);
    const SettingKeys::Row* row = SettingKeys::rowOfKey(section, key);
    QVERIFY(row);
    QCOMPARE(settingOrDefault({row, key}), expected);
    QCOMPARE(env.settingsText(), file);
}

void SettingTableTest::documentsNameEveryKeyOfTheTable_data()
{
    QTest::addColumn<KeyNames>("documented");
    QTest::newRow("README") << readmeKeys();
    QTest::newRow("manual page") << manualPageKeys();
}

void SettingTableTest::documentsNameEveryKeyOfTheTable()
{
    QFETCH(KeyNames, documented);
    const KeyNames table = tableKeys();
    QVERIFY2((table - documented).isEmpty(), qPrintable("not named: " + listed(table - documented)));
    QVERIFY2((documented - table).isEmpty(), qPrintable("not in the table: " + listed(documented - table)));
}

QTEST_GUILESS_MAIN(SettingTableTest)
#include "test_setting_table.moc"
