// The filter texts of Items::Restrict: any text is parsed or refused with
// std::invalid_argument, and a parsed filter's bounds agree with its terms.
#include "fuzz_support.h"
#include "platform/store/restriction_filter.h"

#include <map>
#include <set>
#include <stdexcept>

namespace {

// Which orderings of a value against the limit each operator lets through
// (-1 below, 0 at, 1 above): the filter's meaning written as a table.
bool holds(qint64 value, RestrictionFilter::Op op, qint64 limit)
{
    using Op = RestrictionFilter::Op;
    static const std::map<Op, std::set<int>> allowed = {
        {Op::Less, {-1}}, {Op::LessOrEqual, {-1, 0}}, {Op::Greater, {1}}, {Op::GreaterOrEqual, {0, 1}},
        {Op::Equal, {0}},
    };
    const int ordering = value < limit ? -1 : value > limit ? 1 : 0;
    return allowed.at(op).count(ordering) > 0;
}

// Every value at and next to the terms' limits lies within the bounds exactly
// when each term on that property holds.
void checkBounds(const RestrictionFilter& filter)
{
    for (const RestrictionFilter::Term& term : filter.terms()) {
        const RestrictionFilter::Bounds bounds = filter.bounds(term.property);
        for (const qint64 value : {term.value - 1, term.value, term.value + 1}) {
            bool all = true;
            for (const RestrictionFilter::Term& other : filter.terms()) {
                if (other.property.compare(term.property, Qt::CaseInsensitive) == 0)
                    all = all && holds(value, other.op, other.value);
            }
            requireThat(bounds.contains(value) == all, "the bounds of a filter disagree with its terms");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzEnvironment::get();
    const QString text = QString::fromUtf8(fuzzBytes(data, size));
    try {
        const RestrictionFilter filter = RestrictionFilter::parse(text);
        checkBounds(filter);
        const RestrictionFilter both = filter.conjoined(filter);
        requireThat(both.terms().size() == 2 * filter.terms().size(), "a filter joined to itself lost terms");
        checkBounds(both);
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
