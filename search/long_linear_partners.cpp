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

}  // namespace

bool SupportTester::longLinearPartnersKeepAll(const Group& group, Slot assigned, std::int32_t value) {
    // The groups hasSupport answers from the sums, and only where each name stands for one
    // variable: the partners are then exactly the group's other slots.
    if (group.slots.size() <= kMaxPrunedSlots || !longLinear_.handles(group)) return false;
    if (slots_.slotCount() != slots_.variableCount() || !boundList_.empty()) return false;
    bool empty = false;
    const AlikeRuns& runs = longLinear_.runsOf(group, empty);
    if (empty) return false;  // every other partner's test fails
    const std::ptrdiff_t at = LongLinearSupport::indexIn(group.slots, assigned);
    if (at < 0 || runs.isMulti(static_cast<std::size_t>(at))) return false;
    // The assigned slot is no partner of its own.
    const std::uint64_t singles = runs.singles() - (runs.isSingle(static_cast<std::size_t>(at)) ? 1 : 0);

    std::uint64_t checks = 0;
    std::uint64_t tests = 0;
    const bool allKept = runs.forEachRun([&](std::size_t first, std::uint64_t members) {
        const Slot slot = group.slots[first];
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
        checks = saturatingSum(checks, saturatingProduct(runChecks, members));
        tests = saturatingSum(tests, saturatingProduct(values, members));
        return true;
    });
    if (!allKept) return false;
    if (singles != 0) {
        // A partner of one value bound to it walks as when unbound: each walks the same tuples.
        bind(assigned, value);
        const auto answer = longLinear_.test(group, bound_.data(), values_.data(), boundList_);
        unbindAll();
        if (!answer || !answer->supported) return false;
        checks = saturatingSum(checks, saturatingProduct(answer->checks, singles));
        tests = saturatingSum(tests, singles);
    }
    const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - statistics_.checks;
    statistics_.checks += std::min(room, checks);
    // The stop is polled as often as the tests one by one would poll it.
    const std::uint64_t polled = pollCounter_ % 1024;
    pollCounter_ = static_cast<std::uint32_t>(pollCounter_ + tests);
    if (polled + tests >= 1024) pollStop();
    return true;
}
