#pragma once

#include <QLatin1String>
#include <QString>

// Every section and key name of the settings file, each spelled here once.
// The file matches names without regard to case; these are the spellings the
// program writes.
namespace SettingKeys {

// A key that exists once per numbered row (launch command or mailbox): its
// prefix followed by the row number.
class NumberedKey
{
public:
    explicit constexpr NumberedKey(const char* prefix) : m_prefix(prefix) {}

    QString operator()(int row) const { return QLatin1String(m_prefix) + QString::number(row); }
    // The row number as a request or a caller gave it, taken as it is.
    QString operator()(const QString& row) const { return QLatin1String(m_prefix) + row; }

private:
    const char* m_prefix;
};

// The numbered rows run from 0 to 7.
constexpr int numberedRows = 8;

// The main window, the launch commands and the remote mailboxes.
inline const QString mainSection = QStringLiteral("Main");
inline const QString localAddress = QStringLiteral("Local_Address");
inline const QString localPort = QStringLiteral("Local_Port");
inline const QString pageDirectory = QStringLiteral("WAP_Directory");
inline const QString image = QStringLiteral("image");
inline const QString pinCode = QStringLiteral("PIN_Code");
inline const QString autoStart = QStringLiteral("Auto_Start");
inline const QString autoStartPaging = QStringLiteral("Auto_Start_Paging");
// "0" once the user told the quit question not to ask again.
inline const QString askBeforeQuit = QStringLiteral("Ask_Before_Quit");
// The IPv4 addresses and networks that may connect; empty lets every address in.
inline const QString allowedPeers = QStringLiteral("Allowed_Peers");
// The extra certificate authority the mail client trusts for TLS.
inline const QString tlsCaFile = QStringLiteral("TLS_CA_File");

inline constexpr NumberedKey launchTitle{"CMD_Title_"};
inline constexpr NumberedKey launchCommand{"CMD_Command_"};
inline constexpr NumberedKey launchPin{"CMD_PIN_"};

inline constexpr NumberedKey pop3Title{"POP3_Title_"};
inline constexpr NumberedKey pop3Server{"POP3_Server_"};
inline constexpr NumberedKey pop3User{"POP3_User_"};
inline constexpr NumberedKey pop3Pass{"POP3_Pass_"};
inline constexpr NumberedKey pop3Pin{"POP3_PIN_"};
// How a mailbox's connection is secured: auto, tls, starttls or none.
inline constexpr NumberedKey pop3Security{"POP3_Security_"};

// The paging server.
inline const QString pagerSection = QStringLiteral("Pager");
inline const QString pagerFrom = QStringLiteral("From");
inline const QString pagerTo = QStringLiteral("To");
inline const QString pagerSubject = QStringLiteral("Subject");
inline const QString smtpServer = QStringLiteral("SMTP_Server");
inline const QString smtpUser = QStringLiteral("SMTP_User");
inline const QString smtpPass = QStringLiteral("SMTP_Pass");
inline const QString checkInterval = QStringLiteral("Check_Interval");
inline const QString screenSaverOnly = QStringLiteral("Screen_Saver_Only");
inline const QString sendTask = QStringLiteral("Send_Task");
inline const QString sendSchedule = QStringLiteral("Send_Schedule");
inline const QString weekEnds = QStringLiteral("Week_Ends");
inline const QString dailyMailTime = QStringLiteral("Daily_Mail_Time");
inline const QString emailFormat = QStringLiteral("Email_Format");

// The folders of the personal data store.
inline const QString storeSection = QStringLiteral("Store");
inline const QString storeContacts = QStringLiteral("Contacts");
inline const QString storeCalendar = QStringLiteral("Calendar");
inline const QString storeTasks = QStringLiteral("Tasks");
inline const QString storeNotes = QStringLiteral("Notes");
inline const QString storeInbox = QStringLiteral("Inbox");
// In a folder of collections, the collection (a subfolder name) that items added from the phone go to.
inline const QString storeContactsAdd = QStringLiteral("Contacts_Add");
inline const QString storeCalendarAdd = QStringLiteral("Calendar_Add");
inline const QString storeTasksAdd = QStringLiteral("Tasks_Add");
inline const QString storeNotesAdd = QStringLiteral("Notes_Add");

} // namespace SettingKeys
