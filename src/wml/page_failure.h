#pragma once

#include "wml/wml_framing.h"

#include <functional>
#include <optional>

// What ended a page routine before its deck was complete: the reason for the
// log, and the whole card that the phone gets in place of the cut-off deck.
struct PageFailure
{
    QString reason;
    Wml::AnswerCard card;
};

// Runs the routine; nullopt when it completed. A CardError answers with its
// own card, a DetailedError with the error card that names its short text,
// any other error with the error card that names it.
std::optional<PageFailure> runGuarded(const std::function<void()>& routine);

// Writes the card into the page file anew; when that fails too, the file is
// removed, so that no cut-off deck is ever answered (the phone gets a 404).
void writeFailureCard(const QString& pagePath, const Wml::AnswerCard& card);
