/*
 * Turns a CSP into word tables by trying the pairs of domain values against each constraint.
 * Variables come first, since the constraints are evaluated over their finished domain words and
 * positions. Every constrained pair starts fully allowed and loses a bit, in both directions, for
 * each combination a constraint rejects. After that the search needs no constraint evaluation.
 */
#include "bench/bitlevel/bit_problem.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "model/csp.h"
#include "model/csp_exception.h"
#include "model/environment.h"

namespace bitlevel {

BitProblem translate(const CSP& problem) {
    BitProblem bits;
    std::unordered_map<std::string, std::uint32_t> positions;
    for (const auto& variable : *problem.variables) {
        const std::string& name = variable->getName();
        const auto position = static_cast<std::uint32_t>(bits.names.size());
        if (!positions.emplace(name, position).second) throw UnsupportedProblem("the name " + name + " declared twice");
        const CompoundDomain& domain = variable->domain();
        Word word = 0;
        std::int32_t base = 0;
        // An empty domain keeps word 0, which ForwardChecker::run takes as no solution.
        if (!domain.isEmpty()) {
            base = domain.minValue();
            // Subtracted in 64 bits, as 32 could overflow. From base 10, a maximum of 73 is offset
            // 63 and fits; 74 is refused.
            if (std::int64_t{domain.maxValue()} - base >= 64) {
                throw UnsupportedProblem("the domain of " + name + ", wider than 64 consecutive values");
            }
            for (const Interval& interval : domain.intervals()) {
                // With base 3, the values 3, 4 and 7 set bits 0, 1 and 4: the word 19. The 64-bit
                // v lets the loop end even when high is the largest 32-bit value.
                for (std::int64_t v = interval.low; v <= interval.high; ++v) word |= Word{1} << (v - base);
            }
        }
        bits.names.push_back(name);
        bits.bases.push_back(base);
        bits.domains.push_back(word);
    }

    // The allowed words of each ordered pair, ANDed over the pair's constraints.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<Word>> pairs;
    const auto maskOf = [&](std::uint32_t x, std::uint32_t y) -> std::vector<Word>& {
        auto [it, inserted] = pairs.try_emplace({x, y});
        // Bits of offsets outside a domain stay set; the later AND with the partner's domain drops
        // them.
        if (inserted) it->second.assign(64, ~Word{0});
        return it->second;
    };
    for (const auto& constraint : *problem.constraints) {
        const std::string text = constraint->toString();
        if (constraint->variableNames().size() != 2) {
            throw UnsupportedProblem("the relation " + text + ", which does not name exactly two variables");
        }
        auto name = constraint->variableNames().begin();
        const std::string first = *name;
        const std::string second = *++name;
        const std::uint32_t x = positions.at(first);
        const std::uint32_t y = positions.at(second);
        std::vector<Word>& forward = maskOf(x, y);
        // A std::map keeps references valid across insertions, so forward survives this second
        // call.
        std::vector<Word>& backward = maskOf(y, x);
        for (unsigned i = 0; i < 64; ++i) {
            if ((bits.domains[x] >> i & 1) == 0) continue;
            for (unsigned j = 0; j < 64; ++j) {
                if ((bits.domains[y] >> j & 1) == 0) continue;
                Environment environment;
                environment.bind(first, static_cast<std::int32_t>(bits.bases[x] + static_cast<std::int64_t>(i)));
                environment.bind(second, static_cast<std::int32_t>(bits.bases[y] + static_cast<std::int64_t>(j)));
                bool holds = false;
                try {
                    holds = constraint->isSatisfied(environment);
                } catch (const VarException& error) {
                    throw UnsupportedProblem("the relation " + text + ", whose evaluation fails (" + error.message() + ")");
                }
                if (holds) continue;
                // For x < y over 0..1, forward[0] loses bit 0 and forward[1] loses bits 0 and 1,
                // so x = 1 has no partner in y.
                forward[i] &= ~(Word{1} << j);
                backward[j] &= ~(Word{1} << i);
            }
        }
    }
    bits.neighbours.resize(bits.names.size());
    // The map is sorted by pair, which is what puts the partners in order of position.
    for (auto& [pair, allowed] : pairs) bits.neighbours[pair.first].push_back(Neighbour{pair.second, std::move(allowed)});
    return bits;
}

}  // namespace bitlevel
