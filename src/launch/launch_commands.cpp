#include "launch/launch_commands.h"

#include "base/app_identity.h"
#include "platform/system/message_boxes.h"
#include "platform/system/process_starter.h"
#include "base/settings.h"

#include <QFileInfo>
#include <QProcess>

namespace {

const QString mainSection = QStringLiteral("Main");

// The program of a command line, split as the start splits it.
QString programPart(const QString& commandLine)
{
    const QStringList words = QProcess::splitCommand(commandLine);
    return words.isEmpty() ? QString() : words.first();
}

} // namespace

QString LaunchCommands::titleKey(int row)
{
    return QStringLiteral("CMD_Title_") + QString::number(row);
}

QString LaunchCommands::commandKey(int row)
{
    return QStringLiteral("CMD_Command_") + QString::number(row);
}

QString LaunchCommands::pinKey(int row)
{
    return QStringLiteral("CMD_PIN_") + QString::number(row);
}

bool LaunchCommands::hasOwnPin(const QString& storedPin)
{
    return !storedPin.isEmpty() && storedPin != blankValue;
}

QString LaunchCommands::shownPin(int row) const
{
    return hasOwnPin(pin(row)) ? pin(row) : QString();
}

void LaunchCommands::store(int row, const QString& key, QString Row::*field, const QString& text)
{
    m_rows[row].*field = text;
    WriteSetting(mainSection, key, text);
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
        setTitle(row, ReadSetting(mainSection, titleKey(row)));
        setCommand(row, ReadSetting(mainSection, commandKey(row)));
        setPin(row, ReadSetting(mainSection, pinKey(row)));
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
