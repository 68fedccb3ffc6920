#include "launch/launch_commands.h"

#include "base/app_identity.h"
#include "base/setting_keys.h"
#include "base/settings.h"
#include "platform/system/message_boxes.h"
#include "platform/system/process_starter.h"

#include <QFileInfo>
#include <QProcess>

namespace {

// The program of a command line, split as the start splits it.
QString programPart(const QString& commandLine)
{
    const QStringList words = QProcess::splitCommand(commandLine);
    return words.isEmpty() ? QString() : words.first();
}

} // namespace

SettingKeys::FileKey LaunchCommands::titleKey(int row)
{
    return SettingKeys::launchTitle(row);
}

SettingKeys::FileKey LaunchCommands::commandKey(int row)
{
    return SettingKeys::launchCommand(row);
}

SettingKeys::FileKey LaunchCommands::pinKey(int row)
{
    return SettingKeys::launchPin(row);
}

bool LaunchCommands::hasOwnPin(const QString& storedPin)
{
    return !storedPin.isEmpty() && storedPin != blankValue;
}

QString LaunchCommands::shownPin(int row) const
{
    return hasOwnPin(pin(row)) ? pin(row) : QString();
}

bool LaunchCommands::pinUnreadable(int row) const
{
    return isUnreadableSecret(pinKey(row));
}

void LaunchCommands::store(int row, const SettingKeys::FileKey& key, QString Row::*field, const QString& text)
{
    m_rows[row].*field = text;
    WriteSetting(key, text);
    emit changed(row);
}

void LaunchCommands::setTitle(int row, const QString& text)
{
    store(row, titleKey(row), &Row::title, text);
}

void LaunchCommands::setCommand(int row, const QString& text)
{
    store(row, commandKey(row), &Row::command, text);
}

void LaunchCommands::setPin(int row, const QString& text)
{
    const QString pin = text.left(maxPinLength);
    store(row, pinKey(row), &Row::pin, pin.isEmpty() ? blankValue : pin);
}

void LaunchCommands::load()
{
    for (int row = 0; row < rowCount; ++row) {
        setTitle(row, ReadSetting(titleKey(row)));
        setCommand(row, ReadSetting(commandKey(row)));
        setPin(row, ReadSetting(pinKey(row)));
    }
}

bool LaunchCommands::finishCommand(int row)
{
    setCommand(row, command(row).trimmed());
    const QString program = programPart(command(row));
    if (program.isEmpty() || program == blankValue || QFileInfo::exists(resolvedProgram(program)))
        return true;
    messageBoxes().show(applicationTitle, QStringLiteral("File does not exist: ") + program, MsgIcon::Exclamation);
    return false;
}
