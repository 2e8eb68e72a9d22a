/*
 * Decides whether a group's unbound slots can be given values that satisfy all its constraints,
 * choosing the cheapest method that applies. hasSupport tries the sums of a long inequality, then
 * plain evaluation when everything is bound, then interval reasoning when one slot is free in a
 * linear group, and last a backtracking walk over the tuples. Callers bind slots first and unbind
 * them afterwards; the methods share values_ and bound_, and reuse scratch members such as
 * excluded_ and frames_, so tests cannot be nested.
 */
#include "search/support_tester.h"

#include <algorithm>
#include <limits>

#include "search/domain_count.h"
#include "search/linear_allowed.h"
#include "search/search_run.h"

SupportTester::SupportTester(const VariableSlots& slots, const ConstraintIndex& constraints,
                             SearchStatistics& statistics, SearchRun& run, const ChangeLog& log)
    : slots_(slots), constraints_(constraints), statistics_(statistics), run_(run),
      longLinear_(slots, constraints, log),
      values_(slots.slotCount(), 0), bound_(slots.slotCount(), 0), bounds_(slots.windows()) {}

void SupportTester::pollStop() { run_.pollStop(); }

// The walk marks slots in bound_ without listing them in boundList_, so both are looked at; the
// scan is linear in the number of slots.
bool SupportTester::nothingBound() const {
    return boundList_.empty() && std::find(bound_.begin(), bound_.end(), 1) == bound_.end();
}

bool SupportTester::holds(std::uint32_t constraint) {
    // The counter is shared with the other polling places. It wraps at 2^32, a multiple of both
    // 1024 and 65536, so the rhythm survives the wrap.
    if (++pollCounter_ % 65536 == 0) pollStop();
    ++statistics_.checks;
    return constraints_.compiled(constraint).holds(values_.data(), stack_);
}

// Stops at the first failure, so the order of the constraints affects how many checks are counted.
bool SupportTester::allHold(const Group& group) {
    for (std::uint32_t c : group.constraints) {
        if (!holds(c)) return false;
    }
    return true;
}

// False proves that no tuple within bounds_ works; true proves nothing. Constraints that are not
// exact are passed over, and no checks are counted.
bool SupportTester::feasible(const Group& group) {
    for (std::uint32_t c : group.constraints) {
        const CompiledConstraint& compiled = constraints_.compiled(c);
        if (compiled.exact() && !compiled.mayHold(bounds_.data(), boundsStack_)) return false;
    }
    return true;
}

std::size_t SupportTester::unboundIn(const Group& group, Slot& free) const {
    // A few bindings in a long group: counted by looking the bindings up, not the slots over.
    if (boundList_.size() * 16 < group.slots.size()) {
        std::size_t boundInGroup = 0;
        for (Slot s : boundList_) {
            if (LongLinearSupport::indexIn(group.slots, s) >= 0) ++boundInGroup;
        }
        const std::size_t unbound = group.slots.size() - boundInGroup;
        // With 2 bindings, both in a group of 100 slots, 98 is returned without a scan and free is
        // left unset. A result of 1 goes on to the scan, which has to name the free slot.
        if (unbound != 1) return unbound;
    }
    std::size_t unbound = 0;
    for (Slot s : group.slots) {
        if (!bound_[s]) {
            free = s;
            ++unbound;
        }
    }
    return unbound;
}

bool SupportTester::hasSupport(const Group& group) {
    if (++pollCounter_ % 1024 == 0) pollStop();
    // Bounds are checked at every level of the walk, at a cost proportional to the constraints:
    // worth it over a few variables, quadratic over thousands.
    const bool prune = !group.canFail && group.slots.size() <= kMaxPrunedSlots;
    // A walk over thousands of slots costs thousands of steps a tuple: one long inequality is
    // answered from its sums, with the checks the walk would count.
    if (!prune && longLinear_.handles(group)) {
        if (const auto answer = longLinear_.test(group, bound_.data(), values_.data(), boundList_)) {
            // Caps the counter at its maximum instead of letting it wrap.
            const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - statistics_.checks;
            statistics_.checks += std::min(room, answer->checks);
            return answer->supported;
        }
    }
    Slot free = 0;
    const std::size_t unbound = unboundIn(group, free);
    if (unbound == 0) return allHold(group);
    if (unbound == 1 && group.allLinear) return linearGroupSupport(group, free);
    return enumerate(group, prune);
}

// Intersects what each constraint allows: at most 9, at least 4 and all but 6 give low 4, high 9,
// excluded_ {6} and examined 3. After a false return the bounds may be incomplete.
bool SupportTester::linearAllowed(const Group& group, Slot free, Wide& low, Wide& high, std::uint64_t& examined) {
    low = kMin32;
    high = kMax32;
    excluded_.clear();
    for (std::uint32_t c : group.constraints) {
        ++examined;
        const Allowed allowed = allowedValues(constraints_.compiled(c), free, values_.data());
        switch (allowed.kind) {
        case Allowed::Everything: break;
        case Allowed::Nothing: return false;
        case Allowed::Point:
            // A point beyond 32 bits needs no test of its own: it pushes low above high or high
            // below low, and the check after the switch ends the loop.
            low = std::max(low, allowed.value);
            high = std::min(high, allowed.value);
            break;
        case Allowed::AllButPoint:
            // A value outside 32 bits excludes nothing a slot can hold, and might not survive the
            // narrowing.
            if (allowed.value >= kMin32 && allowed.value <= kMax32) excluded_.push_back(static_cast<std::int64_t>(allowed.value));
            break;
        case Allowed::AtMost: high = std::min(high, allowed.value); break;
        case Allowed::AtLeast: low = std::max(low, allowed.value); break;
        }
        if (low > high) return false;
    }
    return true;
}

// Overwrites excluded_ but leaves the statistics untouched, so the caller has to count the result.
std::uint64_t SupportTester::linearChecks(const Group& group, Slot free) {
    Wide low = 0;
    Wide high = 0;
    std::uint64_t examined = 0;
    linearAllowed(group, free, low, high, examined);
    return examined;
}

bool SupportTester::linearGroupSupport(const Group& group, Slot free) {
    const CompoundDomain& domain = slots_.variableOfSlot(free).domain();
    // Returns before any constraint is looked at, so an empty domain counts no checks.
    if (domain.isEmpty()) return false;
    Wide low = 0;
    Wide high = 0;
    std::uint64_t examined = 0;
    const bool open = linearAllowed(group, free, low, high, examined);
    statistics_.checks += examined;
    if (!open) return false;
    // Enough values to outnumber the excluded ones answer as well as the exact count.
    std::uint64_t available = countWithin(domain, static_cast<std::int64_t>(low), static_cast<std::int64_t>(high),
                                          excluded_.size() + 1);
    if (available == 0 || excluded_.empty()) return available != 0;
    std::sort(excluded_.begin(), excluded_.end());
    // Each excluded value may be subtracted once: for the domain {6, 7} with 6 excluded by two
    // constraints, subtracting twice would leave 0 and hide the 7.
    excluded_.erase(std::unique(excluded_.begin(), excluded_.end()), excluded_.end());
    for (std::int64_t v : excluded_) {
        if (v >= low && v <= high && domain.contains(static_cast<std::int32_t>(v))) --available;
    }
    return available != 0;
}

// Needs at least one unbound slot, since the loop starts at frames_[0]. For domains {1, 2} and {5}
// it tries (1, 5), runs out of values in the second frame, moves the first on to 2, tries (2, 5),
// and then fails at depth 0.
bool SupportTester::enumerate(const Group& group, bool prune) {
    frames_.clear();
    for (Slot s : group.slots) {
        if (bound_[s]) {
            bounds_[s] = SlotWindow{values_[s], values_[s]};
            continue;
        }
        const CompoundDomain& domain = slots_.variableOfSlot(s).domain();
        if (domain.isEmpty()) return false;  // no tuple at all: nothing is evaluated
        bounds_[s] = SlotWindow{domain.minValue(), domain.maxValue()};
        // The domains stay as they are during the walk: each frame keeps its list at hand.
        const auto& intervals = domain.intervals();
        // The span points into the domain's own list, so the domain must not change before the
        // walk ends.
        frames_.push_back(Frame{s, 0, intervals.front().low, std::span<const Interval>(intervals.begin(), intervals.end())});
    }
    if (prune && !feasible(group)) return false;

    std::size_t depth = 0;
    // The walk binds its slots itself; they are unbound however it ends, by an error too.
    struct Release {
        SupportTester& tester;
        ~Release() {
            for (const Frame& f : tester.frames_) tester.bound_[f.slot] = 0;
        }
    } release{*this};
    while (true) {
        Frame& frame = frames_[depth];
        const std::span<const Interval> intervals = frame.intervals;
        if (frame.interval >= intervals.size()) {
            bound_[frame.slot] = 0;
            // Back to the slot's full range, or the parent's next value would be judged against
            // the last value tried here.
            if (prune) bounds_[frame.slot] = SlotWindow{intervals.front().low, intervals.back().high};
            if (depth == 0) return false;
            --depth;
            Frame& parent = frames_[depth];
            const std::span<const Interval> parentIntervals = parent.intervals;
            if (parent.value < parentIntervals[parent.interval].high) {
                // Moves the parent to its next value. If it has none, its interval index now lies
                // past the end and the next round backtracks again.
                ++parent.value;
            } else if (++parent.interval < parentIntervals.size()) {
                parent.value = parentIntervals[parent.interval].low;
            }
            continue;
        }
        if (++pollCounter_ % 65536 == 0) pollStop();
        values_[frame.slot] = static_cast<std::int32_t>(frame.value);
        bound_[frame.slot] = 1;
        bool descend = true;
        if (prune) {
            const auto value = static_cast<std::int32_t>(frame.value);
            bounds_[frame.slot] = SlotWindow{value, value};
            descend = feasible(group);
        }
        if (descend) {
            if (depth + 1 == frames_.size()) {
                // The bindings made here are undone by release on return.
                if (allHold(group)) return true;
            } else {
                ++depth;
                Frame& child = frames_[depth];
                // The child may have been run to its end under an earlier parent value, so it
                // starts over.
                child.interval = 0;
                child.value = child.intervals.front().low;
                continue;
            }
        }
        if (frame.value < intervals[frame.interval].high) {
            ++frame.value;
        } else if (++frame.interval < intervals.size()) {
            frame.value = intervals[frame.interval].low;
        }
    }
}

