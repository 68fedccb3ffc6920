#include "server/server_setup.h"

#include "base/app_identity.h"
#include "base/event_log.h"
#include "base/setting_keys.h"
#include "base/settings.h"
#include "platform/system/app_paths.h"
#include "platform/system/message_boxes.h"

namespace {

// A check box stays unchecked for a value that is not a number.
bool checkValue(const QString& stored)
{
    bool isNumber = false;
    const int value = stored.toInt(&isNumber);
    return isNumber && value != 0;
}

// Each secret that cannot be read is named once in the log, and all of them
// in one message of the window.
void reportSecretProblems(const QStringList& problems)
{
    if (problems.isEmpty())
        return;
    for (const QString& line : problems)
        LogEvent(line);
    messageBoxes().notify(applicationTitle, problems.join(QLatin1Char('\n')), MsgIcon::Exclamation);
}

} // namespace

void ServerSetup::store(const QString& key, QString& field, const QString& text)
{
    field = text;
    WriteSetting(SettingKeys::mainSection, key, text);
    emit changed();
}

void ServerSetup::setLocalAddress(const QString& text)
{
    if (!m_runAddress.isEmpty() && text == m_runAddress) {
        m_localAddress = text;
        emit changed();
        return;
    }
    store(SettingKeys::localAddress, m_localAddress, text);
}

void ServerSetup::setLocalPort(const QString& text)
{
    store(SettingKeys::localPort, m_localPort, text);
}

void ServerSetup::setMaxClients(const QString& text)
{
    m_maxClients = text;
    emit changed();
}

void ServerSetup::setPageDirectory(const QString& text)
{
    store(SettingKeys::pageDirectory, m_pageDirectory, text);
}

void ServerSetup::finishPageDirectory()
{
    if (!m_pageDirectory.endsWith(QLatin1Char('/')))
        setPageDirectory(m_pageDirectory + QLatin1Char('/'));
    else
        emit changed();
}

void ServerSetup::setImage(const QString& text)
{
    m_image = text;
    emit changed();
}

void ServerSetup::storeImage()
{
    WriteSetting(SettingKeys::mainSection, SettingKeys::image, m_image);
}

void ServerSetup::setPinCode(const QString& text)
{
    store(SettingKeys::pinCode, m_pinCode, text.left(maxPinLength));
}

bool ServerSetup::pinCodeUnreadable() const
{
    return isUnreadableSecret(SettingKeys::mainSection, SettingKeys::pinCode);
}

void ServerSetup::setAutoStart(bool on)
{
    m_autoStart = on;
    WriteSetting(SettingKeys::mainSection, SettingKeys::autoStart, on ? QStringLiteral("1") : QStringLiteral("0"));
    emit changed();
}

void ServerSetup::setAutoStartPaging(bool on)
{
    m_autoStartPaging = on;
    WriteSetting(SettingKeys::mainSection, SettingKeys::autoStartPaging,
                 on ? QStringLiteral("1") : QStringLiteral("0"));
    emit changed();
}

void ServerSetup::setAllowedPeers(const QString& text)
{
    store(SettingKeys::allowedPeers, m_allowedPeers, text);
}

void ServerSetup::showDefaults(int maxClients)
{
    m_localPort = QLatin1String(SettingKeys::localPort.fallback.text);
    m_maxClients = QString::number(maxClients);
    emit changed();
}

void ServerSetup::load()
{
    reportSecretProblems(prepareSettingsFile());
    // Every field writes its key as it is filled; a value the file already
    // holds is not written again, so a plain start leaves the file as it is.
    const QString directory = settingOrDefault(SettingKeys::pageDirectory);
    setPageDirectory(directory == blankValue ? AppPaths::defaultPageDirectory() : directory);
    setImage(settingOrDefault(SettingKeys::image));
    setLocalPort(settingOrDefault(SettingKeys::localPort));
    setLocalAddress(settingOrDefault(SettingKeys::localAddress));
    setPinCode(settingOrDefault(SettingKeys::pinCode));
    setAllowedPeers(settingOrDefault(SettingKeys::allowedPeers));
    setAutoStart(checkValue(settingOrDefault(SettingKeys::autoStart)));
    setAutoStartPaging(checkValue(settingOrDefault(SettingKeys::autoStartPaging)));
}
