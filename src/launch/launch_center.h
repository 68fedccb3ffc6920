#pragma once

#include "wml/launch_page.h"
#include "wml/wml_framing.h"

#include <QString>

class PinGuard;
class ProcessStarter;
class ServerSetup;

// Starts the launch commands that the phone asks for on /comd and answers
// with a short card.
class LaunchCenter : public LaunchPage
{
public:
    LaunchCenter(const ServerSetup& setup, PinGuard& pins, ProcessStarter& starter);

    // Checks the PIN, starts the command line of the row with the parameter
    // as one more argument (none when it is empty) and writes the answer
    // card into a new page file at the page path. A row without a PIN of its
    // own is guarded by the main PIN code. A parameter that begins with "-"
    // or holds a control character is refused with the "Invalid command"
    // card. Write errors are passed on.
    void get_comd(const RequestContext& request, const QString& commandNumber, const QString& pagePath,
                  const QString& pin, const QString& parameter) override;

private:
    Wml::AnswerCard answerFor(const RequestContext& request, const QString& commandNumber, const QString& pin,
                              const QString& parameter);

    const ServerSetup& m_setup;
    PinGuard& m_pins;
    ProcessStarter& m_starter;
};
