#include "paging/paging_settings.h"

#include "base/app_identity.h"
#include "base/setting_keys.h"
#include "base/settings.h"
#include "platform/system/message_boxes.h"

#include <QDate>
#include <QRegularExpression>

namespace {

// The interval list's selection in the window's design; loading replaces it
// by the stored text.
const QString designedInterval = QStringLiteral("2");

QString defaultInterval()
{
    return QLatin1String(SettingKeys::checkInterval.fallback.text);
}

QString checkText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// A stored value read as a whole number, as the window's loading reads it.
std::optional<int> wholeNumber(const QString& text)
{
    bool isNumber = false;
    const int value = text.trimmed().toInt(&isNumber);
    return isNumber ? std::optional<int>(value) : std::nullopt;
}

std::optional<int> positiveNumber(const QString& text)
{
    const std::optional<int> value = wholeNumber(text);
    return value && *value >= 1 ? value : std::nullopt;
}

} // namespace

void PagingSettings::storeText(const SettingKeys::Key& key, QString& field, const QString& text)
{
    field = text;
    WriteSetting(key, text);
    emit changed();
}

void PagingSettings::storeCheck(const SettingKeys::Key& key, bool& field, bool on)
{
    field = on;
    WriteSetting(key, checkText(on));
    emit changed();
}

void PagingSettings::setSmtpServer(const QString& text)
{
    storeText(SettingKeys::smtpServer, m_smtpServer, text);
}

bool PagingSettings::hasSmtpUser() const
{
    const QString user = m_smtpUser.trimmed();
    return !user.isEmpty() && user != blankValue;
}

QString PagingSettings::shownSmtpPass() const
{
    return m_smtpPass == blankValue ? QString() : m_smtpPass;
}

bool PagingSettings::smtpPassUnreadable() const
{
    return isUnreadableSecret(SettingKeys::smtpPass);
}

void PagingSettings::setSmtpUser(const QString& text)
{
    storeText(SettingKeys::smtpUser, m_smtpUser, text);
}

void PagingSettings::setSmtpPass(const QString& text)
{
    storeText(SettingKeys::smtpPass, m_smtpPass, text.isEmpty() ? blankValue : text);
}

void PagingSettings::setFrom(const QString& text)
{
    storeText(SettingKeys::pagerFrom, m_from, text);
}

void PagingSettings::setTo(const QString& text)
{
    storeText(SettingKeys::pagerTo, m_to, text);
}

void PagingSettings::setSubject(const QString& text)
{
    storeText(SettingKeys::pagerSubject, m_subject, text);
}

void PagingSettings::setCheckInterval(const QString& text)
{
    storeText(SettingKeys::checkInterval, m_checkInterval, text);
}

bool PagingSettings::setDailyMailTime(const QString& text)
{
    if (!readsAsDateOrTime(text)) {
        messageBoxes().show(applicationTitle, QStringLiteral("Invalid time format."));
        return false;
    }
    storeText(SettingKeys::dailyMailTime, m_dailyMailTime, text);
    return true;
}

void PagingSettings::setScreenSaverOnly(bool on)
{
    storeCheck(SettingKeys::screenSaverOnly, m_screenSaverOnly, on);
}

void PagingSettings::setSendTask(bool on)
{
    storeCheck(SettingKeys::sendTask, m_sendTask, on);
}

void PagingSettings::setSendSchedule(bool on)
{
    storeCheck(SettingKeys::sendSchedule, m_sendSchedule, on);
}

void PagingSettings::setWeekEnds(bool on)
{
    storeCheck(SettingKeys::weekEnds, m_weekEnds, on);
}

void PagingSettings::setEmailFormat(MailFormat format)
{
    m_emailFormat = format;
    WriteSetting(SettingKeys::emailFormat, QString::number(int(format)));
    emit changed();
}

void PagingSettings::loadText(const SettingKeys::Key& key, QString& field)
{
    const QString stored = ReadSetting(key);
    if (stored != field)
        storeText(key, field, stored);
}

void PagingSettings::loadCheck(const SettingKeys::Key& key, bool& field)
{
    const bool on = wholeNumber(settingOrDefault(key)).value_or(0) == 1;
    if (on != field)
        storeCheck(key, field, on);
}

void PagingSettings::load()
{
    // The window as designed: empty boxes, the second interval, clear check
    // boxes and the standard format; then each stored value in turn.
    m_smtpServer.clear();
    m_from.clear();
    m_to.clear();
    m_subject.clear();
    m_checkInterval = designedInterval;
    m_screenSaverOnly = m_sendTask = m_sendSchedule = m_weekEnds = false;
    m_emailFormat = MailFormat::Standard;
    m_dailyMailTime = ReadSetting(SettingKeys::dailyMailTime);

    loadText(SettingKeys::pagerFrom, m_from);
    loadText(SettingKeys::pagerTo, m_to);
    loadText(SettingKeys::pagerSubject, m_subject);
    loadText(SettingKeys::smtpServer, m_smtpServer);
    // The SMTP login is read as stored and not written back: a missing key stays missing.
    m_smtpUser = ReadSetting(SettingKeys::smtpUser);
    m_smtpPass = ReadSetting(SettingKeys::smtpPass);
    loadText(SettingKeys::checkInterval, m_checkInterval);
    // The box shows the interval the timer uses: a stored text that is no
    // number reads as the default; a missing one stays "blank".
    if (m_checkInterval != blankValue)
        mendCheckInterval();
    loadCheck(SettingKeys::screenSaverOnly, m_screenSaverOnly);
    loadCheck(SettingKeys::sendTask, m_sendTask);
    loadCheck(SettingKeys::sendSchedule, m_sendSchedule);
    loadCheck(SettingKeys::weekEnds, m_weekEnds);
    const std::optional<int> format = wholeNumber(settingOrDefault(SettingKeys::emailFormat));
    if (format == int(MailFormat::Compact))
        setEmailFormat(MailFormat::Compact);
    emit changed();
}

void PagingSettings::mendCheckInterval()
{
    if (!positiveNumber(m_checkInterval))
        setCheckInterval(defaultInterval());
}

int PagingSettings::lookAheadMinutes()
{
    mendCheckInterval();
    return lookAheadShown();
}

int PagingSettings::lookAheadShown() const
{
    return positiveNumber(m_checkInterval).value_or(defaultInterval().toInt());
}

std::optional<QTime> PagingSettings::dailyMinute() const
{
    static const QRegularExpression form(QStringLiteral("^\\d\\d:\\d\\d$"));
    const QTime minute = QTime::fromString(m_dailyMailTime, QStringLiteral("HH:mm"));
    if (!form.match(m_dailyMailTime).hasMatch() || !minute.isValid())
        return std::nullopt;
    return minute;
}

bool PagingSettings::readsAsDateOrTime(const QString& text)
{
    const QString value = text.trimmed();
    for (const char* format : {"H:mm", "H:mm:ss", "h:mm AP", "h:mm:ss AP", "h AP"}) {
        if (QTime::fromString(value, QLatin1String(format)).isValid())
            return true;
    }
    for (const char* format : {"M/d/yyyy", "M/d/yy", "yyyy-MM-dd", "yyyy/M/d", "d MMM yyyy", "MMM d, yyyy"}) {
        if (QDate::fromString(value, QLatin1String(format)).isValid())
            return true;
    }
    return false;
}

QStringList PagingSettings::intervalEntries()
{
    return {QStringLiteral("1"),  QStringLiteral("2"),  QStringLiteral("5"), QStringLiteral("10"),
            QStringLiteral("15"), QStringLiteral("30"), QStringLiteral("60")};
}

QStringList PagingSettings::minuteEntries()
{
    QStringList entries;
    entries.reserve(24 * 60);
    for (int minute = 0; minute < 24 * 60; ++minute)
        entries << QTime(minute / 60, minute % 60).toString(QStringLiteral("HH:mm"));
    return entries;
}
