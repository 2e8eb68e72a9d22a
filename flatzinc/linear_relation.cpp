/*
 * Turns a linear relation, held as a sum of terms plus a constant compared with 0, into problem
 * text such as x+3<=y. Terms are merged as they are added; writeLinear then drops the cancelled
 * ones, decides a relation with no variables left, and otherwise splits the rest into two sides
 * with positive coefficients. Each side builds its text while tracking the range of its running
 * sum, and gives a reason instead of text as soon as a value could leave 32 bits.
 */
#include "flatzinc/linear_relation.h"

#include <cstdint>
#include <limits>

namespace flatzinc {
namespace {

constexpr __int128 kMin = std::numeric_limits<std::int32_t>::min();
constexpr __int128 kMax = std::numeric_limits<std::int32_t>::max();

bool fits(__int128 value) { return value >= kMin && value <= kMax; }

const char* comparisonText(Comparison comparison) {
    switch (comparison) {
    case Comparison::Equal: return "=";
    case Comparison::NotEqual: return "!=";
    case Comparison::LessEqual: return "<=";
    case Comparison::Less: return "<";
    }
    return "=";
}

bool decide(__int128 value, Comparison comparison) {
    switch (comparison) {
    case Comparison::Equal: return value == 0;
    case Comparison::NotEqual: return value != 0;
    case Comparison::LessEqual: return value <= 0;
    case Comparison::Less: return value < 0;
    }
    return false;
}

// One side of the relation: terms with positive coefficients, then a constant, summed from
// the left as the problem's evaluation does.
struct Side {
    std::vector<LinearTerm> terms;
    __int128 constant = 0;

    // The text, or the reason it cannot be evaluated exactly.
    std::optional<std::string> write(const std::vector<TaviVariable>& variables, std::string& text) const {
        __int128 low = 0;
        __int128 high = 0;
        bool first = true;
        // Checks the item alone, then the sum up to and including it, because evaluation from the
        // left passes through each partial sum. With x and y both in 0..2000000000 each item fits,
        // but x+y can reach 4000000000 and is refused.
        auto append = [&](const std::string& item, __int128 itemLow, __int128 itemHigh) -> std::optional<std::string> {
            if (!fits(itemLow) || !fits(itemHigh)) return item + " can reach " + decimal(fits(itemLow) ? itemHigh : itemLow);
            if (!first) text += '+';
            text += item;
            low = first ? itemLow : low + itemLow;
            high = first ? itemHigh : high + itemHigh;
            first = false;
            if (!fits(low) || !fits(high)) return text + " can reach " + decimal(fits(low) ? high : low);
            return std::nullopt;
        };
        if (!fits(constant)) return "the constant " + decimal(constant) + " is beyond 32 bits";
        for (const LinearTerm& term : terms) {
            const TaviVariable& variable = variables[static_cast<std::size_t>(term.variable)];
            if (term.coefficient > kMax) return "the coefficient " + decimal(term.coefficient) + " of " + variable.name + " is beyond 32 bits";
            const auto [least, most] = boundsOf(variable);
            const std::string item = term.coefficient == 1 ? variable.name : decimal(term.coefficient) + "*" + variable.name;
            // Coefficients are positive here, so the domain's least value gives the product's low
            // end and its largest the high end: 3*x with x in -2..5 covers -6..15.
            if (auto problem = append(item, term.coefficient * least, term.coefficient * most)) return problem;
        }
        // A zero constant is left out, except on a side with no terms, which still needs an
        // operand, as in x=0.
        if (constant != 0 || first) {
            if (auto problem = append(decimal(constant), constant, constant)) return problem;
        }
        return std::nullopt;
    }
};

}  // namespace

std::string decimal(__int128 value) {
    if (value == 0) return "0";
    const bool negative = value < 0;
    // The most negative value has no positive counterpart, so 1 is added before negating and again
    // afterwards in unsigned arithmetic: -5 gives 4, then 5.
    unsigned __int128 magnitude = negative ? static_cast<unsigned __int128>(-(value + 1)) + 1 : static_cast<unsigned __int128>(value);
    std::string digits;
    while (magnitude != 0) {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    }
    return negative ? "-" + digits : digits;
}

// Reads just the first and last intervals, so the domain must be sorted. Gaps between them are
// ignored, which can only make the range wider.
std::pair<__int128, __int128> boundsOf(const TaviVariable& variable) {
    if (variable.domain.empty()) return {0, 0};
    return {variable.domain.front().low, variable.domain.back().high};
}

void LinearRelation::add(__int128 coefficient, const Term& term) {
    if (!term.isVariable()) {
        constant += coefficient * term.constant;
        return;
    }
    // Keeps one term per variable. Adding x with 2 and then with -2 leaves a coefficient of 0,
    // which writeLinear removes.
    for (LinearTerm& existing : terms) {
        if (existing.variable == term.variable) {
            existing.coefficient += coefficient;
            return;
        }
    }
    terms.push_back({coefficient, term.variable});
}

WrittenRelation writeLinear(LinearRelation relation, const std::vector<TaviVariable>& variables) {
    WrittenRelation written;
    std::erase_if(relation.terms, [](const LinearTerm& term) { return term.coefficient == 0; });
    if (relation.terms.empty()) {
        written.holds = decide(relation.constant, relation.comparison);
        return written;
    }
    // sum + k op 0 is written as positives op negatives, the constant on the side where it is
    // positive, so that no coefficient needs a sign.
    Side left;
    Side right;
    for (const LinearTerm& term : relation.terms) {
        // Negative terms change sign as they cross over: 2x-3y+4<=0 ends up as 2*x+4<=3*y.
        if (term.coefficient > 0) left.terms.push_back(term);
        else right.terms.push_back({-term.coefficient, term.variable});
    }
    // Over the integers a + 1 <= b is a < b, which reads better (MiniZinc writes a < b so).
    if (relation.comparison == Comparison::LessEqual && relation.constant == 1 && !left.terms.empty() &&
        !right.terms.empty()) {
        // x-y+1<=0 becomes x<y. Kept as x+1<=y, it would be refused whenever x can reach
        // 2147483647.
        relation.comparison = Comparison::Less;
        relation.constant = 0;
    }
    // A side without terms takes the constant with its sign: x!=-3 rather than x+3!=0.
    if (right.terms.empty()) right.constant = -relation.constant;
    else if (left.terms.empty()) left.constant = relation.constant;
    else if (relation.constant > 0) left.constant = relation.constant;
    else right.constant = -relation.constant;

    std::string leftText;
    std::string rightText;
    if (auto problem = left.write(variables, leftText)) {
        written.problem = *problem;
        return written;
    }
    if (auto problem = right.write(variables, rightText)) {
        written.problem = *problem;
        return written;
    }
    written.text = leftText + comparisonText(relation.comparison) + rightText;
    return written;
}

}  // namespace flatzinc
