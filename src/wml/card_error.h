#pragma once

#include "wml/wml_framing.h"

#include <stdexcept>

// A failure that has an answer of its own: it ends the page routine, is
// logged like any other error, and the phone gets its card in place of the
// deck (a calendar date that is no date gets "Invalid date/time").
class CardError : public std::runtime_error
{
public:
    CardError(const std::string& reason, Wml::AnswerCard card) : std::runtime_error(reason), m_card(std::move(card)) {}
    const Wml::AnswerCard& card() const { return m_card; }

private:
    Wml::AnswerCard m_card;
};
