#pragma once

#include <QString>

// Cuts of deck text (escaped text with its tags) that keep the deck well-formed.
namespace DeckText {

// The longest start of a WML fragment that fits in limit characters (a
// surrogate pair counting as one) and never ends inside an entity ("&...;"),
// a tag ("<...>") or a "$$"; an entity or tag that is never closed is not
// taken at all. Elements that the cut leaves open are closed, their closing
// tags counted in the limit. `cut` tells whether anything was left off.
QString cut(const QString& markup, int limit, bool* cut = nullptr);

} // namespace DeckText
