#pragma once

#include "platform/store/outlook_item.h"

#include <QStringList>

#include <optional>
#include <vector>

// The filter text of Items::Restrict: terms "[Property] op \"yyyy/mm/dd hh:mm AM\""
// (op one of < <= > >= =, a blank allowed inside the quotes, the time and its
// AM/PM optional) joined by AND. An empty filter matches every item.
class RestrictionFilter
{
public:
    enum class Op
    {
        Less,
        LessOrEqual,
        Greater,
        GreaterOrEqual,
        Equal
    };
    struct Term
    {
        QString property;
        Op op;
        qint64 value; // local date-time, milliseconds since the epoch
    };

    // The allowed values of one property under all its terms.
    struct Bounds
    {
        std::optional<qint64> lower;
        bool lowerInclusive = true;
        std::optional<qint64> upper;
        bool upperInclusive = true;
        bool contains(qint64 value) const;
    };

    RestrictionFilter() = default;
    // Throws std::invalid_argument naming the part that is not understood.
    static RestrictionFilter parse(const QString& text);

    // Both filters at once.
    RestrictionFilter conjoined(const RestrictionFilter& other) const;

    // The terms on other properties than these.
    RestrictionFilter without(const QStringList& properties) const;

    bool isEmpty() const { return m_terms.empty(); }
    const std::vector<Term>& terms() const { return m_terms; }
    Bounds bounds(const QString& property) const;
    // An item matches when it carries every property named and each term holds.
    bool matches(const OutlookItem& item) const;

private:
    std::vector<Term> m_terms;
};
