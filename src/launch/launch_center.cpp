#include "launch/launch_center.h"

#include "base/event_log.h"
#include "base/pin_guard.h"
#include "base/setting_keys.h"
#include "base/settings.h"
#include "launch/launch_commands.h"
#include "platform/system/process_starter.h"
#include "server/server_setup.h"
#include "wml/page_file.h"
#include "wml/wml_framing.h"

#include <QProcess>

namespace {

const QString backTarget = QStringLiteral("/comd");

struct CommandRow
{
    QString title = blankValue;
    QString command = blankValue;
    QString pin = blankValue;
    // A PIN of the row's own that another key protected: it opens nothing.
    bool pinUnreadable = false;
};

// The row named by the phone's command number; a text that is not a row
// number names an unused row.
CommandRow readRow(const QString& commandNumber)
{
    CommandRow row;
    if (commandNumber.size() != 1 || commandNumber[0] < QLatin1Char('0') ||
        commandNumber[0] >= QLatin1Char('0' + LaunchCommands::rowCount))
        return row;
    const int number = commandNumber[0].digitValue();
    row.title = ReadSetting(LaunchCommands::titleKey(number));
    row.command = ReadSetting(LaunchCommands::commandKey(number));
    row.pin = ReadSetting(LaunchCommands::pinKey(number));
    row.pinUnreadable = isUnreadableSecret(LaunchCommands::pinKey(number));
    return row;
}

// Why the phone's parameter may not reach the program, or an empty text. It
// is never an option of the program, and never cut short: the system would
// end an argument at a NUL, and a line break or an escape has no place in one.
QString parameterProblem(const QString& parameter)
{
    if (parameter.startsWith(QLatin1Char('-')))
        return QStringLiteral("it begins with \"-\"");
    for (const QChar c : parameter) {
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("it holds a control character");
    }
    return {};
}

} // namespace

LaunchCenter::LaunchCenter(const ServerSetup& setup, PinGuard& pins, ProcessStarter& starter)
    : m_setup(setup), m_pins(pins), m_starter(starter)
{
}

void LaunchCenter::get_comd(const RequestContext& request, const QString& commandNumber, const QString& pagePath,
                            const QString& pin, const QString& parameter)
{
    PageFile page(pagePath);
    page.writeAnswer(answerFor(request, commandNumber, pin, parameter));
}

Wml::AnswerCard LaunchCenter::answerFor(const RequestContext& request, const QString& commandNumber, const QString& pin,
                                        const QString& parameter)
{
    const CommandRow row = readRow(commandNumber);
    const QStringList words = QProcess::splitCommand(row.command);
    const bool unused = row.title == blankValue || row.command == blankValue || words.isEmpty();
    const bool ownPin = row.pinUnreadable || LaunchCommands::hasOwnPin(row.pin);

    // An unused row without a PIN of its own guards nothing and meets the unused-row answer.
    if ((ownPin || !unused) && !m_pins.check(ownPin ? row.pin : m_setup.pinCode(), pin, request.peer))
        return Wml::invalidPinCard(backTarget);
    const Wml::AnswerCard invalidCommand{QStringLiteral("Invalid command"), QStringLiteral("<p>Invalid command.<br/>"),
                                         backTarget};
    if (unused)
        return invalidCommand;
    const QString problem = parameterProblem(parameter);
    if (!problem.isEmpty()) {
        LogEvent(QStringLiteral("Command ") + row.title + QStringLiteral(" is not started: the parameter from ") +
                 request.peer + QStringLiteral(" is refused, ") + problem);
        return invalidCommand;
    }

    QStringList arguments = words.mid(1);
    if (!parameter.isEmpty())
        arguments << parameter;
    QString error;
    if (!m_starter.start(words.first(), arguments, error)) {
        LogEvent(QStringLiteral("Command ") + row.title + QStringLiteral(" (") + words.first() +
                 QStringLiteral(") could not be started: ") + error);
        return {QStringLiteral("command not launched"),
                QStringLiteral("<p>Command: ") + WmlEscape(row.title) + QStringLiteral(" could not be started.<br/>"),
                backTarget};
    }
    return {QStringLiteral("command launched"),
            QStringLiteral("<p>Command: ") + WmlEscape(row.title) + QStringLiteral(" has been lauched.<br/>"),
            backTarget};
}
