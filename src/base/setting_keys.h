#pragma once

#include <QLatin1String>
#include <QList>
#include <QString>

// The table of the settings file, one row per setting: its section, its key,
// what its owner takes when the key is missing, whether it is secret, and the
// model that reads and writes it (a window that shows the setting is a view
// of that model). Every name is spelled here once; the file matches names
// without regard to case, these are the spellings the program writes. The
// settings tables of the README and the manual page are checked against this
// table by tests/base/test_setting_table.cpp.
namespace SettingKeys {

// The main window, the launch commands and the remote mailboxes.
inline const QString mainSection = QStringLiteral("Main");
// The paging server.
inline const QString pagerSection = QStringLiteral("Pager");
// The folders of the personal data store.
inline const QString storeSection = QStringLiteral("Store");

// The launch commands and the mailboxes have this many rows, numbered from 0.
constexpr int numberedRows = 8;

// What the owner of a setting takes when its key is missing.
struct Default
{
    enum Kind
    {
        // The text.
        Value,
        // Nothing: "blank" stands for the value never set, and is shown and
        // written back as such.
        Blank,
        // A value the owner works out at run time; the text says which.
        Derived,
    };
    Kind kind;
    const char* text;
};

constexpr Default byDefault(const char* text)
{
    return {Default::Value, text};
}
constexpr Default blankByDefault{Default::Blank, ""};
constexpr Default derivedAs(const char* what)
{
    return {Default::Derived, what};
}

enum class Secrecy
{
    Plain,
    // Stored protected with this PC's key, read back in plain text.
    Secret,
};

// One row of the table.
struct Row
{
    const QString* section;
    // The key, or for a numbered setting the prefix that its row number follows.
    const char* key;
    // 1, or numberedRows for a setting that has a key per numbered row.
    int count;
    Default fallback;
    Secrecy secrecy;
    const char* owner;

    bool isSecret() const { return secrecy == Secrecy::Secret; }
    bool isNumbered() const { return count > 1; }
    // The key of a single setting, or of row `number` of a numbered one.
    QString keyName(int number = 0) const
    {
        return isNumbered() ? QLatin1String(key) + QString::number(number) : QString(QLatin1String(key));
    }
};

// One key of the file as the settings routines take it: its row of the table
// (which gives its section) and its name.
struct FileKey
{
    const Row* row;
    QString name;

    const QString& section() const { return *row->section; }
    operator QString() const { return name; }
};

// A setting that has one key.
class Key : public Row
{
public:
    constexpr Key(const QString& sectionName, const char* keyText, Default whenMissing, Secrecy secret,
                  const char* ownerName)
        : Row{&sectionName, keyText, 1, whenMissing, secret, ownerName}
    {
    }

    operator QString() const { return keyName(); }
    operator FileKey() const { return {this, keyName()}; }
};

// A setting that has one key per numbered row (launch command or mailbox):
// its prefix followed by the row number.
class NumberedKey : public Row
{
public:
    constexpr NumberedKey(const QString& sectionName, const char* prefix, Default whenMissing, Secrecy secret,
                          const char* ownerName)
        : Row{&sectionName, prefix, numberedRows, whenMissing, secret, ownerName}
    {
    }

    FileKey operator()(int number) const { return {this, keyName(number)}; }
    // The row number as a request or a caller gave it, taken as it is.
    FileKey operator()(const QString& number) const { return {this, QLatin1String(key) + number}; }
};

constexpr Secrecy plain = Secrecy::Plain;
constexpr Secrecy secret = Secrecy::Secret;

// clang-format off
inline constexpr Key localAddress{mainSection, "Local_Address", byDefault(""), plain, "ServerSetup"}; // the detected address replaces it at every start
inline constexpr Key localPort{mainSection, "Local_Port", byDefault("81"), plain, "ServerSetup"};
inline constexpr Key pageDirectory{mainSection, "WAP_Directory", derivedAs("the program's folder"), plain, "ServerSetup"};
inline constexpr Key image{mainSection, "image", byDefault(""), plain, "ServerSetup"};
inline constexpr Key pinCode{mainSection, "PIN_Code", byDefault(""), secret, "ServerSetup"};
inline constexpr Key autoStart{mainSection, "Auto_Start", byDefault("0"), plain, "ServerSetup"};
inline constexpr Key autoStartPaging{mainSection, "Auto_Start_Paging", byDefault("0"), plain, "ServerSetup"};
// "0" once the user told the quit question not to ask again.
inline constexpr Key askBeforeQuit{mainSection, "Ask_Before_Quit", byDefault("1"), plain, "ProgramCore"};
// The IPv4 addresses and networks that may connect; empty lets every address in.
inline constexpr Key allowedPeers{mainSection, "Allowed_Peers", byDefault(""), plain, "ServerSetup"};
// The extra certificate authority the mail client trusts for TLS.
inline constexpr Key tlsCaFile{mainSection, "TLS_CA_File", byDefault(""), plain, "ClientConnection"};

inline constexpr NumberedKey launchTitle{mainSection, "CMD_Title_", blankByDefault, plain, "LaunchCommands"};
inline constexpr NumberedKey launchCommand{mainSection, "CMD_Command_", blankByDefault, plain, "LaunchCommands"};
inline constexpr NumberedKey launchPin{mainSection, "CMD_PIN_", blankByDefault, secret, "LaunchCommands"};

inline constexpr NumberedKey pop3Title{mainSection, "POP3_Title_", blankByDefault, plain, "MailboxAccounts"};
inline constexpr NumberedKey pop3Server{mainSection, "POP3_Server_", blankByDefault, plain, "MailboxAccounts"};
inline constexpr NumberedKey pop3User{mainSection, "POP3_User_", blankByDefault, plain, "MailboxAccounts"};
inline constexpr NumberedKey pop3Pass{mainSection, "POP3_Pass_", blankByDefault, secret, "MailboxAccounts"};
inline constexpr NumberedKey pop3Pin{mainSection, "POP3_PIN_", blankByDefault, secret, "MailboxAccounts"};
// How a mailbox's connection is secured: auto, tls, starttls or none.
inline constexpr NumberedKey pop3Security{mainSection, "POP3_Security_", byDefault("auto"), plain, "MailboxAccounts"};

inline constexpr Key pagerFrom{pagerSection, "From", blankByDefault, plain, "PagingSettings"};
inline constexpr Key pagerTo{pagerSection, "To", blankByDefault, plain, "PagingSettings"};
inline constexpr Key pagerSubject{pagerSection, "Subject", blankByDefault, plain, "PagingSettings"};
inline constexpr Key smtpServer{pagerSection, "SMTP_Server", blankByDefault, plain, "PagingSettings"};
inline constexpr Key smtpUser{pagerSection, "SMTP_User", blankByDefault, plain, "PagingSettings"};
inline constexpr Key smtpPass{pagerSection, "SMTP_Pass", blankByDefault, secret, "PagingSettings"};
// The box keeps "blank" for a missing key; a check puts the default in.
inline constexpr Key checkInterval{pagerSection, "Check_Interval", byDefault("10"), plain, "PagingSettings"};
inline constexpr Key screenSaverOnly{pagerSection, "Screen_Saver_Only", byDefault("0"), plain, "PagingSettings"};
inline constexpr Key sendTask{pagerSection, "Send_Task", byDefault("1"), plain, "PagingSettings"};
inline constexpr Key sendSchedule{pagerSection, "Send_Schedule", byDefault("1"), plain, "PagingSettings"};
inline constexpr Key weekEnds{pagerSection, "Week_Ends", byDefault("1"), plain, "PagingSettings"};
inline constexpr Key dailyMailTime{pagerSection, "Daily_Mail_Time", blankByDefault, plain, "PagingSettings"};
// "1" the standard format, "0" the compact one.
inline constexpr Key emailFormat{pagerSection, "Email_Format", byDefault("1"), plain, "PagingSettings"};

inline constexpr Key storeContacts{storeSection, "Contacts", derivedAs("contacts/ of the data folder"), plain, "PimStore"};
inline constexpr Key storeCalendar{storeSection, "Calendar", derivedAs("calendar/ of the data folder"), plain, "PimStore"};
inline constexpr Key storeTasks{storeSection, "Tasks", derivedAs("tasks/ of the data folder"), plain, "PimStore"};
inline constexpr Key storeNotes{storeSection, "Notes", derivedAs("notes/ of the data folder"), plain, "PimStore"};
inline constexpr Key storeInbox{storeSection, "Inbox", derivedAs("inbox/ of the data folder"), plain, "PimStore"};
// In a folder of collections, the collection (a subfolder name) that items added from the phone go to.
inline constexpr Key storeContactsAdd{storeSection, "Contacts_Add", derivedAs("the first collection by name"), plain, "PimStore"};
inline constexpr Key storeCalendarAdd{storeSection, "Calendar_Add", derivedAs("the first collection by name"), plain, "PimStore"};
inline constexpr Key storeTasksAdd{storeSection, "Tasks_Add", derivedAs("the first collection by name"), plain, "PimStore"};
inline constexpr Key storeNotesAdd{storeSection, "Notes_Add", derivedAs("the first collection by name"), plain, "PimStore"};

// Every row above. A row left out here is no secret to the settings routines
// and fails the test of the README and the manual page, which name its key.
inline constexpr const Row* table[] = {
    &localAddress, &localPort, &pageDirectory, &image, &pinCode, &autoStart, &autoStartPaging, &askBeforeQuit,
    &allowedPeers, &tlsCaFile,
    &launchTitle, &launchCommand, &launchPin,
    &pop3Title, &pop3Server, &pop3User, &pop3Pass, &pop3Pin, &pop3Security,
    &pagerFrom, &pagerTo, &pagerSubject, &smtpServer, &smtpUser, &smtpPass, &checkInterval, &screenSaverOnly,
    &sendTask, &sendSchedule, &weekEnds, &dailyMailTime, &emailFormat,
    &storeContacts, &storeCalendar, &storeTasks, &storeNotes, &storeInbox,
    &storeContactsAdd, &storeCalendarAdd, &storeTasksAdd, &storeNotesAdd,
};
// clang-format on

// The row of a key of the file (in any case; a numbered key with a row number
// from 0 to its count less one, written as the program writes it), or null.
const Row* rowOfKey(const QString& section, const QString& key);
// Every key of the table's secret settings: the single keys first, then each
// row number in turn with its numbered keys.
QList<FileKey> secretKeys();

} // namespace SettingKeys
