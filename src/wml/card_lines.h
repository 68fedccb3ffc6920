#pragma once

#include "wml/wml_framing.h"

#include <QByteArray>

// Lines that several menu and input cards share.
namespace CardLines {

// Ends a submit link that the line before opened.
inline const QByteArray submit = "Submit</a> <a href=\"/oabt\">About</a><br/>";
inline const QByteArray pinPrompt = "PIN code:<br/>";
// The PIN input of the adding forms: up to 8 digits, masked.
inline const QByteArray pinDigitsInput =
    "<input name=\"pin\" type=\"password\" title=\"text\" format=\"8N\" value=\"\"/>";
inline const QByteArray paragraphEnd = " </p>";
inline const QByteArray deckEnd = "</wml>";

} // namespace CardLines
