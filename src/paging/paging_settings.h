#pragma once

#include "base/setting_keys.h"
#include "paging/paging_texts.h"

#include <QObject>
#include <QString>
#include <QTime>

#include <optional>

// The values of the paging window's controls, mirrored in the Pager section of
// the settings. Every setter writes its key at once (the window's change,
// click and focus-loss occasions all come here); loading writes a value back
// only where it changes what the window showed before.
class PagingSettings : public QObject
{
    Q_OBJECT
public:
    using MailFormat = PagingTexts::MailFormat;

    using QObject::QObject;

    QString smtpServer() const { return m_smtpServer; }
    // The SMTP login: no user ("blank" or empty) means no authentication.
    QString smtpUser() const { return m_smtpUser; }
    QString smtpPass() const { return m_smtpPass; }
    bool hasSmtpUser() const;
    // What the password box shows: a password never set shows as an empty
    // box, never masked as if one were set.
    QString shownSmtpPass() const;
    // Whether the stored SMTP password was sealed with a key this PC lacks.
    bool smtpPassUnreadable() const;
    QString from() const { return m_from; }
    QString to() const { return m_to; }
    QString subject() const { return m_subject; }
    QString checkInterval() const { return m_checkInterval; }
    QString dailyMailTime() const { return m_dailyMailTime; }
    bool screenSaverOnly() const { return m_screenSaverOnly; }
    bool sendTask() const { return m_sendTask; }
    bool sendSchedule() const { return m_sendSchedule; }
    bool weekEnds() const { return m_weekEnds; }
    MailFormat emailFormat() const { return m_emailFormat; }

    void setSmtpServer(const QString& text);
    void setSmtpUser(const QString& text);
    // Stored protected, as the settings store keeps secrets; an empty box stores "blank".
    void setSmtpPass(const QString& text);
    void setFrom(const QString& text);
    void setTo(const QString& text);
    void setSubject(const QString& text);
    void setCheckInterval(const QString& text);
    // Stores the text when it reads as a date or a time; otherwise shows
    // "Invalid time format." and stores nothing (the window then returns the
    // focus to the box). Answers whether it was stored.
    bool setDailyMailTime(const QString& text);
    void setScreenSaverOnly(bool on);
    void setSendTask(bool on);
    void setSendSchedule(bool on);
    void setWeekEnds(bool on);
    void setEmailFormat(MailFormat format);

    // Fills every value from the settings file, as the window's loading does.
    void load();

    // Replaces "blank" (and any text that is not a whole number of at least
    // 1) by the default, "10", in the interval box, as every check does before it runs.
    void mendCheckInterval();
    // The look-ahead in minutes, the box mended first.
    int lookAheadMinutes();
    // The same number without touching the box.
    int lookAheadShown() const;

    // The daily minute, for a text of the form HH:MM only (other texts that
    // read as a time are stored but never match the clock).
    std::optional<QTime> dailyMinute() const;
    static bool readsAsDateOrTime(const QString& text);

    // The entries of the interval list and the time list.
    static QStringList intervalEntries();
    static QStringList minuteEntries();

signals:
    void changed();

private:
    void storeText(const SettingKeys::Key& key, QString& field, const QString& text);
    void storeCheck(const SettingKeys::Key& key, bool& field, bool on);
    void loadText(const SettingKeys::Key& key, QString& field);
    // A check box takes the table's default for a missing key.
    void loadCheck(const SettingKeys::Key& key, bool& field);

    QString m_smtpServer;
    QString m_smtpUser;
    QString m_smtpPass;
    QString m_from;
    QString m_to;
    QString m_subject;
    QString m_checkInterval;
    QString m_dailyMailTime;
    bool m_screenSaverOnly = false;
    bool m_sendTask = false;
    bool m_sendSchedule = false;
    bool m_weekEnds = false;
    MailFormat m_emailFormat = MailFormat::Standard;
};
