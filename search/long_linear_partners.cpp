// Forward checking of the partners of one long linear inequality as one revision. The test of
// a partner's value walks the tuples of the other unbound slots in slot order; slots of one
// value add a level with one branch and change nothing else. So two partners alike in
// coefficient and domain, with only slots of one value or partners alike with them between
// them, walk tuples of the same terms in the same order when either is bound: the same answer
// and the same checks. One partner of each such run is tested, and the others counted with it.

#include <limits>

#include "search/support_tester.h"

namespace {

std::uint64_t saturatingProduct(std::uint64_t a, std::uint64_t b) {
    std::uint64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<std::uint64_t>::max() : product;
}

std::uint64_t saturatingSum(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

bool holdsOneValue(const CompoundDomain& domain) { return !domain.isEmpty() && domain.minValue() == domain.maxValue(); }

// Two domains of one word compare at once; a run broken where the sets are the same only costs
// one more test.
bool alike(const CompoundDomain& a, const CompoundDomain& b) {
    if (a.isCompact() && b.isCompact()) return a.base() == b.base() && a.bits() == b.bits();
    return a == b;
}

}  // namespace

bool SupportTester::longLinearPartnersKeepAll(const Group& group, Slot assigned, std::int32_t value) {
    // The groups hasSupport answers from the sums, and only where each name stands for one
    // variable: the partners are then exactly the group's other slots.
    if (group.slots.size() <= kMaxPrunedSlots || !longLinear_.handles(group)) return false;
    if (slots_.slotCount() != slots_.variableCount() || !boundList_.empty()) return false;
    const std::span<const std::int64_t> coefficients = longLinear_.coefficientsOf(group);

    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    alikeRuns_.clear();
    std::size_t previous = kNone;  // the last slot of more than one value
    AlikeRun single{kNone, 0};     // partners of one value: none is a hole in the others' walks
    for (std::size_t i = 0; i < group.slots.size(); ++i) {
        const Slot slot = group.slots[i];
        if (slot == assigned) continue;
        const Variable& variable = slots_.variableOfSlot(slot);
        if (variable.isAssigned()) continue;
        const CompoundDomain& domain = variable.domain();
        if (domain.isEmpty()) return false;  // every other partner's test fails
        if (holdsOneValue(domain)) {
            if (single.members++ == 0) single.first = i;
            continue;
        }
        if (previous != kNone && coefficients[i] == coefficients[previous] &&
            alike(domain, slots_.variableOfSlot(group.slots[previous]).domain())) {
            ++alikeRuns_.back().members;
        } else {
            alikeRuns_.push_back(AlikeRun{i, 1});
        }
        previous = i;
    }
    if (single.members != 0) alikeRuns_.push_back(single);

    std::uint64_t checks = 0;
    std::uint64_t tests = 0;
    for (const AlikeRun& run : alikeRuns_) {
        const Slot slot = group.slots[run.first];
        std::uint64_t runChecks = 0;
        std::uint64_t values = 0;
        CompoundDomainIterator it(slots_.variableOfSlot(slot).domain());
        while (it.hasNext()) {
            bind(assigned, value);
            bind(slot, it.next());
            const auto answer = longLinear_.test(group, bound_.data(), values_.data(), boundList_);
            unbindAll();
            if (!answer || !answer->supported) return false;
            runChecks = saturatingSum(runChecks, answer->checks);
            ++values;
        }
        checks = saturatingSum(checks, saturatingProduct(runChecks, run.members));
        tests = saturatingSum(tests, saturatingProduct(values, run.members));
    }
    const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - statistics_.checks;
    statistics_.checks += std::min(room, checks);
    // The stop is polled as often as the tests one by one would poll it.
    const std::uint64_t polled = pollCounter_ % 1024;
    pollCounter_ = static_cast<std::uint32_t>(pollCounter_ + tests);
    if (polled + tests >= 1024) pollStop();
    return true;
}
