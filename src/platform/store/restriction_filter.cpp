#include "platform/store/restriction_filter.h"

#include "platform/store/local_time.h"

#include <QDateTime>
#include <QRegularExpression>

#include <stdexcept>

namespace {

[[noreturn]] void refuse(const QString& text)
{
    throw std::invalid_argument(QStringLiteral("The filter is not understood: %1").arg(text).toStdString());
}

RestrictionFilter::Op parseOp(const QString& op)
{
    using Op = RestrictionFilter::Op;
    if (op == QLatin1String("<"))
        return Op::Less;
    if (op == QLatin1String("<="))
        return Op::LessOrEqual;
    if (op == QLatin1String(">"))
        return Op::Greater;
    if (op == QLatin1String(">="))
        return Op::GreaterOrEqual;
    return Op::Equal;
}

// "yyyy/mm/dd", optionally followed by "h:mm" and "AM" or "PM", as local time.
qint64 parseDate(const QString& text, const QString& filter)
{
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})/(\\d{1,2})/(\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{2})(?:\\s*([AaPp])[Mm])?)?$"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        refuse(filter);
    int hour = match.captured(4).toInt();
    const QString half = match.captured(6).toUpper();
    if (!half.isEmpty() && (hour < 1 || hour > 12))
        refuse(filter);
    if (half == QLatin1String("A") && hour == 12)
        hour = 0;
    else if (half == QLatin1String("P") && hour != 12)
        hour += 12;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime time(hour, match.captured(5).toInt());
    if (!date.isValid() || !time.isValid())
        refuse(filter);
    return LocalTime::instant(date, time).toMSecsSinceEpoch();
}

bool holds(qint64 value, RestrictionFilter::Op op, qint64 limit)
{
    using Op = RestrictionFilter::Op;
    switch (op) {
    case Op::Less:
        return value < limit;
    case Op::LessOrEqual:
        return value <= limit;
    case Op::Greater:
        return value > limit;
    case Op::GreaterOrEqual:
        return value >= limit;
    case Op::Equal:
        return value == limit;
    }
    return false;
}

} // namespace

bool RestrictionFilter::Bounds::contains(qint64 value) const
{
    if (lower && (value < *lower || (value == *lower && !lowerInclusive)))
        return false;
    return !upper || value < *upper || (value == *upper && upperInclusive);
}

RestrictionFilter RestrictionFilter::parse(const QString& text)
{
    static const QRegularExpression term(
        QStringLiteral("^\\s*\\[([^\\]]+)\\]\\s*(<=|>=|<|>|=)\\s*(?:\"([^\"]*)\"|'([^']*)')\\s*"));
    static const QRegularExpression conjunction(QStringLiteral("^AND\\b"), QRegularExpression::CaseInsensitiveOption);
    RestrictionFilter filter;
    QString rest = text;
    for (;;) {
        const QRegularExpressionMatch match = term.match(rest);
        if (!match.hasMatch())
            refuse(text);
        const QString value = match.captured(3).isNull() ? match.captured(4) : match.captured(3);
        filter.m_terms.push_back({match.captured(1).trimmed(), parseOp(match.captured(2)), parseDate(value, text)});
        rest = rest.mid(match.capturedLength());
        if (rest.trimmed().isEmpty())
            return filter;
        const QRegularExpressionMatch andWord = conjunction.match(rest);
        if (!andWord.hasMatch())
            refuse(text);
        rest = rest.mid(andWord.capturedLength());
    }
}

RestrictionFilter RestrictionFilter::conjoined(const RestrictionFilter& other) const
{
    RestrictionFilter both = *this;
    both.m_terms.insert(both.m_terms.end(), other.m_terms.begin(), other.m_terms.end());
    return both;
}

RestrictionFilter RestrictionFilter::without(const QStringList& properties) const
{
    RestrictionFilter rest;
    for (const Term& term : m_terms)
        if (!properties.contains(term.property, Qt::CaseInsensitive))
            rest.m_terms.push_back(term);
    return rest;
}

RestrictionFilter::Bounds RestrictionFilter::bounds(const QString& property) const
{
    Bounds bounds;
    for (const Term& term : m_terms) {
        if (term.property.compare(property, Qt::CaseInsensitive) != 0)
            continue;
        const bool lowerLimit = term.op == Op::Greater || term.op == Op::GreaterOrEqual || term.op == Op::Equal;
        const bool upperLimit = term.op == Op::Less || term.op == Op::LessOrEqual || term.op == Op::Equal;
        const bool inclusive = term.op != Op::Greater && term.op != Op::Less;
        if (lowerLimit &&
            (!bounds.lower || term.value > *bounds.lower || (term.value == *bounds.lower && !inclusive))) {
            bounds.lower = term.value;
            bounds.lowerInclusive = inclusive;
        }
        if (upperLimit &&
            (!bounds.upper || term.value < *bounds.upper || (term.value == *bounds.upper && !inclusive))) {
            bounds.upper = term.value;
            bounds.upperInclusive = inclusive;
        }
    }
    return bounds;
}

bool RestrictionFilter::matches(const OutlookItem& item) const
{
    for (const Term& term : m_terms) {
        const QVariant value = item.GetProperty(term.property);
        if (value.userType() != QMetaType::QDateTime ||
            !holds(value.toDateTime().toMSecsSinceEpoch(), term.op, term.value))
            return false;
    }
    return true;
}
