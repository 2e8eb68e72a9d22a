#include "search/search_engine.h"

#include <algorithm>
#include <limits>
#include <set>

#include "model/csp.h"
#include "model/csp_exception.h"
#include "search/search_observer.h"
#include "search/search_run.h"

namespace {

using Wide = __int128;  // linear sums of 32-bit values with 33-bit coefficients never overflow it

constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();

// The members within low..high, counted until the count reaches atLeast: the walk starts at the
// first interval that reaches low, so a support test that needs one value (or one more than it
// excludes) does not rescan a domain of thousands of intervals.
std::uint64_t countWithin(const CompoundDomain& domain, std::int64_t low, std::int64_t high,
                          std::uint64_t atLeast = std::numeric_limits<std::uint64_t>::max()) {
    if (domain.isCompact()) return static_cast<std::uint64_t>(bitCount(domain.bits() & domain.windowMask(low, high)));
    const auto& intervals = domain.intervals();
    auto it = std::partition_point(intervals.begin(), intervals.end(),
                                   [&](const Interval& i) { return i.high < low; });
    std::uint64_t total = 0;
    for (; it != intervals.end() && it->low <= high && total < atLeast; ++it) {
        const std::int64_t a = std::max<std::int64_t>(low, it->low);
        const std::int64_t b = std::min<std::int64_t>(high, it->high);
        if (a <= b) total += static_cast<std::uint64_t>(b - a + 1);
    }
    return total;
}

// Quotients of the linear shortcuts; 128-bit division is slow, and the operands nearly always fit
// in 64 bits.
Wide quotient(Wide a, Wide b) {
    constexpr Wide kMax64 = std::numeric_limits<std::int64_t>::max();
    if (a <= kMax64 && a >= -kMax64 && b <= kMax64 && b >= -kMax64) {
        return static_cast<std::int64_t>(a) / static_cast<std::int64_t>(b);
    }
    return a / b;
}

Wide floorDiv(Wide a, Wide b) {
    Wide q = quotient(a, b);
    if (q * b != a && ((a < 0) != (b < 0))) --q;
    return q;
}

Wide ceilDiv(Wide a, Wide b) {
    Wide q = quotient(a, b);
    if (q * b != a && ((a < 0) == (b < 0))) ++q;
    return q;
}

std::int64_t toRange64(Wide v) {
    // Anything past the 32-bit range is as good as infinite for a domain bound.
    if (v < kMin32 - 1) return kMin32 - 1;
    if (v > kMax32 + 1) return kMax32 + 1;
    return static_cast<std::int64_t>(v);
}

bool compareWide(CompiledConstraint::Relation relation, Wide sum) {
    using R = CompiledConstraint::Relation;
    switch (relation) {
    case R::Equal: return sum == 0;
    case R::NotEqual: return sum != 0;
    case R::Less: return sum < 0;
    case R::Greater: return sum > 0;
    case R::LessEqual: return sum <= 0;
    case R::GreaterEqual: return sum >= 0;
    }
    return false;
}

}  // namespace

SearchEngine::SearchEngine(CSP& problem, SearchRun& run, std::optional<VariableOrderKey> ordering)
    : problem_(problem), run_(run), statistics_(run.statistics()), observer_(run.observer()), orderKey_(ordering) {
    // Positions and slots.
    const VariableList& variables = *problem.variables;
    byPosition_.reserve(variables.size());
    std::set<std::string> names;
    for (std::size_t p = 0; p < variables.size(); ++p) {
        Variable& variable = *variables[p];
        variable.placeAt(static_cast<std::uint32_t>(p));
        byPosition_.push_back(&variable);
        names.insert(variable.getName());
    }
    for (const auto& constraint : *problem.constraints) {
        for (const std::string& name : constraint->variableNames()) {
            if (names.count(name) == 0) throw VarException("Variable " + name + " not declared.");
        }
    }
    SlotTable slots;
    for (const std::string& name : names) slots.emplace(name, static_cast<Slot>(slots.size()));
    firstOfSlot_.assign(slots.size(), std::numeric_limits<std::uint32_t>::max());
    positionsOfSlot_.resize(slots.size());
    for (std::uint32_t p = 0; p < byPosition_.size(); ++p) {
        const Slot slot = slots.at(byPosition_[p]->getName());
        slotOfPosition_.push_back(slot);
        positionsOfSlot_[slot].push_back(p);
        if (firstOfSlot_[slot] == std::numeric_limits<std::uint32_t>::max()) firstOfSlot_[slot] = p;
    }

    // Constraints: compiled, checked for wrap-around on the domains as they are now (they only
    // shrink from here), indexed by slot.
    bounds_.resize(slots.size());
    for (Slot s = 0; s < slots.size(); ++s) {
        const CompoundDomain& domain = variableOfSlot(s).domain();
        bounds_[s] = domain.isEmpty() ? Bounds{1, 0} : Bounds{domain.minValue(), domain.maxValue()};
    }
    // Small domains are held as bits from here on; every question about them stays the same.
    for (Variable* variable : byPosition_) {
        CompoundDomain& domain = variable->domain();
        if (run.usesBitsets() && !domain.isEmpty() &&
            std::int64_t{domain.maxValue()} - domain.minValue() < CompoundDomain::kWindow) {
            domain.makeCompact(domain.minValue());
        }
    }
    onSlot_.resize(slots.size());
    compiled_.reserve(problem.constraints->size());
    CompiledConstraint::Scratch scratch;
    for (const auto& constraint : *problem.constraints) {
        const auto index = static_cast<std::uint32_t>(compiled_.size());
        compiled_.emplace_back(*constraint, slots, scratch);
        compiled_.back().checkWrapAround(bounds_.data(), boundsStack_);
        anyCanFail_ = anyCanFail_ || compiled_.back().canFail();
        for (Slot s : compiled_.back().slots()) onSlot_[s].push_back(index);
    }
    if (run.usesBitsets()) tables_ = std::make_unique<SupportTables>(compiled_, bounds_);
    for (std::uint32_t c = 0; c < compiled_.size(); ++c) singletons_.push_back(internGroup({c}));
    slotLinks_.resize(slots.size());

    // Ordering and emptiness.
    if (orderKey_) {
        staticKeys_.resize(byPosition_.size());
        for (std::uint32_t p = 0; p < byPosition_.size(); ++p) {
            const auto count = static_cast<std::int64_t>(onSlot_[slotOfPosition_[p]].size());
            staticKeys_[p] = *orderKey_ == VariableOrderKey::FewestConstraints  ? count
                             : *orderKey_ == VariableOrderKey::MostConstraints ? -count
                                                                               : 0;
        }
        order_ = std::make_unique<VariableOrder>(byPosition_.size());
        for (std::uint32_t p = 0; p < byPosition_.size(); ++p) order_->update(p, orderKey(*byPosition_[p]));
    }
    empty_.resize(byPosition_.size());
    for (std::uint32_t p = 0; p < byPosition_.size(); ++p) {
        empty_[p] = byPosition_[p]->domain().isEmpty() ? 1 : 0;
        emptyDomains_ += empty_[p];
    }

    slotAssigned_.assign(slots.size(), 0);

    values_.assign(slots.size(), 0);
    bound_.assign(slots.size(), 0);
}

std::vector<std::string> SearchEngine::slotNames() const {
    std::vector<std::string> names;
    names.reserve(positionsOfSlot_.size());
    for (const auto& positions : positionsOfSlot_) names.push_back(byPosition_[positions.front()]->getName());
    return names;
}

void SearchEngine::currentRow(std::vector<std::int32_t>& row) const {
    row.resize(positionsOfSlot_.size());
    for (std::size_t s = 0; s < positionsOfSlot_.size(); ++s) row[s] = byPosition_[positionsOfSlot_[s].back()]->getValue();
}

void SearchEngine::bindAssigned(std::uint32_t constraint) {
    for (Slot s : compiled_[constraint].slots()) bind(s, variableOfSlot(s).getValue());
}

void SearchEngine::trackCompletion() {
    tracksCompletion_ = true;
    for (Slot s = 0; s < slotAssigned_.size(); ++s) slotAssigned_[s] = variableOfSlot(s).isAssigned() ? 1 : 0;
    pendingSlots_.assign(compiled_.size(), 0);
    for (std::uint32_t c = 0; c < compiled_.size(); ++c) {
        for (Slot s : compiled_[c].slots()) pendingSlots_[c] += slotAssigned_[s] ? 0 : 1;
    }
}

bool SearchEngine::isComplete(std::uint32_t constraint) const {
    if (tracksCompletion_) return pendingSlots_[constraint] == 0;
    for (Slot s : compiled_[constraint].slots()) {
        if (!variableOfSlot(s).isAssigned()) return false;
    }
    return true;
}

void SearchEngine::noteAssignment(std::uint32_t position) {
    if (!tracksCompletion_ || !designates(position)) return;
    const Slot slot = slotOfPosition_[position];
    const std::uint8_t assigned = byPosition_[position]->isAssigned() ? 1 : 0;
    if (assigned == slotAssigned_[slot]) return;
    slotAssigned_[slot] = assigned;
    for (std::uint32_t c : onSlot_[slot]) {
        if (assigned) {
            --pendingSlots_[c];
        } else {
            ++pendingSlots_[c];
        }
    }
}

SearchEngine::~SearchEngine() = default;

std::int64_t SearchEngine::orderKey(const Variable& variable) const {
    if (variable.isAssigned()) return VariableOrder::kExcluded;
    if (*orderKey_ == VariableOrderKey::DomainSize) return variable.domain().size();
    return staticKeys_[variable.position()];
}

void SearchEngine::noteChange(Variable& variable) {
    const std::uint32_t position = variable.position();
    const std::uint8_t isEmpty = variable.domain().isEmpty() ? 1 : 0;
    if (isEmpty != empty_[position]) {
        empty_[position] = isEmpty;
        if (isEmpty) {
            ++emptyDomains_;
        } else {
            --emptyDomains_;
        }
    }
    // Only domain sizes move a key; assignments are told to the ordering where they happen.
    if (order_ && *orderKey_ == VariableOrderKey::DomainSize) order_->update(position, orderKey(variable));
}

std::uint64_t SearchEngine::removeValue(Variable& variable, std::int32_t value, bool countAsRemoval) {
    if (!variable.domain().contains(value)) return 0;
    problem_.savedVariables.record(variable);
    variable.domain().removeValue(value);
    noteChange(variable);
    if (countAsRemoval) ++statistics().removals;
    if (observer_ != nullptr) observer_->onRemoval(variable, value, value);
    return 1;
}

std::uint64_t SearchEngine::removeRange(Variable& variable, std::int64_t low, std::int64_t high) {
    low = std::max(low, kMin32);
    high = std::min(high, kMax32);
    if (low > high) return 0;
    const std::uint64_t removed = countWithin(variable.domain(), low, high);
    if (removed == 0) return 0;
    problem_.savedVariables.record(variable);
    variable.domain().removeRange(static_cast<std::int32_t>(low), static_cast<std::int32_t>(high));
    noteChange(variable);
    statistics().removals += removed;
    if (observer_ != nullptr) {
        observer_->onRemoval(variable, static_cast<std::int32_t>(low), static_cast<std::int32_t>(high));
    }
    return removed;
}

std::uint64_t SearchEngine::removeAll(Variable& variable) { return removeRange(variable, kMin32, kMax32); }

std::uint64_t SearchEngine::removeRanges(Variable& variable, const std::vector<Interval>& ranges) {
    if (ranges.empty()) return 0;
    std::uint64_t removed = 0;
    for (const Interval& range : ranges) removed += static_cast<std::uint64_t>(std::int64_t{range.high} - range.low + 1);
    problem_.savedVariables.record(variable);
    variable.domain().removeRanges(ranges);
    noteChange(variable);
    statistics().removals += removed;
    if (observer_ != nullptr) {
        for (const Interval& range : ranges) observer_->onRemoval(variable, range.low, range.high);
    }
    return removed;
}

std::uint64_t SearchEngine::valueCount(const CompoundDomain& domain) { return countWithin(domain, kMin32, kMax32); }

void SearchEngine::assign(Variable& variable, std::int32_t value) {
    problem_.savedVariables.record(variable);
    variable.assign(value);
    noteAssignment(variable.position());
    if (order_) order_->update(variable.position(), VariableOrder::kExcluded);
}

void SearchEngine::restored(std::uint32_t position) {
    Variable& variable = *byPosition_[position];
    noteChange(variable);
    noteAssignment(position);
    if (order_ && *orderKey_ != VariableOrderKey::DomainSize) order_->update(position, orderKey(variable));
}

Variable* SearchEngine::orderedChoice() const {
    const std::int64_t best = order_ ? order_->best() : -1;
    return best < 0 ? nullptr : byPosition_[static_cast<std::size_t>(best)];
}

std::uint32_t SearchEngine::internGroup(std::vector<std::uint32_t> constraints) {
    // A group of one constraint is its singleton, made once and kept out of the map: its lists
    // are the constraint's own slots and its entry in a list of all the constraint numbers.
    if (constraints.size() == 1 && constraints.front() < singletons_.size()) return singletons_[constraints.front()];
    auto found = groupIds_.find(constraints);
    if (found != groupIds_.end()) return found->second;
    Group group;
    group.allLinear = true;
    for (std::uint32_t c : constraints) {
        const CompiledConstraint& compiled = compiled_[c];
        group.canFail = group.canFail || compiled.canFail();
        group.allLinear = group.allLinear && compiled.isLinear() && compiled.exact();
    }
    const auto id = static_cast<std::uint32_t>(groups_.size());
    if (constraints.size() == 1) {
        if (constraintNumbers_.empty()) {
            constraintNumbers_.resize(compiled_.size());
            for (std::uint32_t c = 0; c < compiled_.size(); ++c) constraintNumbers_[c] = c;
        }
        group.constraints = std::span<const std::uint32_t>(&constraintNumbers_[constraints.front()], 1);
        group.slots = compiled_[constraints.front()].slots();
    } else {
        std::set<Slot> slots;
        for (std::uint32_t c : constraints) slots.insert(compiled_[c].slots().begin(), compiled_[c].slots().end());
        group.slots = groupSlots_.emplace_back(slots.begin(), slots.end());
        group.constraints = groupIds_.emplace(std::move(constraints), id).first->first;
    }
    groups_.push_back(group);
    return id;
}

const SearchEngine::SlotLinks& SearchEngine::slotLinks(Slot slot) {
    SlotLinks& links = slotLinks_[slot];
    if (links.ready) return links;
    // Every constraint on this name, filed under each name it mentions: the constraints shared
    // with a partner name are those filed under it.
    std::vector<std::pair<Slot, std::uint32_t>> filed;
    for (std::uint32_t c : onSlot_[slot]) {
        for (Slot s : compiled_[c].slots()) filed.emplace_back(s, c);
    }
    std::stable_sort(filed.begin(), filed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t k = 0; k < filed.size();) {
        const Slot partner = filed[k].first;
        std::vector<std::uint32_t> shared;
        for (; k < filed.size() && filed[k].first == partner; ++k) shared.push_back(filed[k].second);
        links.list.push_back(SlotLink{partner, internGroup(std::move(shared))});
        links.repeated = links.repeated || positionsOfSlot_[partner].size() > 1;
    }
    std::sort(links.list.begin(), links.list.end(),
              [&](const SlotLink& a, const SlotLink& b) { return firstOfSlot_[a.partner] < firstOfSlot_[b.partner]; });
    links.ready = true;
    return links;
}

const std::vector<std::uint32_t>& SearchEngine::linkedPositions() {
    if (!linkedPositionsReady_) {
        for (std::uint32_t p = 0; p < byPosition_.size(); ++p) {
            const Slot slot = slotOfPosition_[p];
            // A name's own entry gives partners only when other variables bear it too.
            bool linked = false;
            for (const SlotLink& link : slotLinks(slot).list) {
                linked = linked || link.partner != slot || positionsOfSlot_[slot].size() > 1;
            }
            if (linked) linkedPositions_.push_back(p);
        }
        linkedPositionsReady_ = true;
    }
    return linkedPositions_;
}

void SearchEngine::bind(Slot slot, std::int32_t value) {
    values_[slot] = value;
    if (!bound_[slot]) {
        bound_[slot] = 1;
        boundList_.push_back(slot);
    }
}

void SearchEngine::unbindAll() {
    for (Slot s : boundList_) bound_[s] = 0;
    boundList_.clear();
}

bool SearchEngine::nothingBound() const {
    return boundList_.empty() && std::find(bound_.begin(), bound_.end(), 1) == bound_.end();
}

bool SearchEngine::holds(std::uint32_t constraint) {
    if (++pollCounter_ % 65536 == 0) pollStop();
    ++statistics().checks;
    return compiled_[constraint].holds(values_.data(), stack_);
}

bool SearchEngine::allHold(const Group& group) {
    for (std::uint32_t c : group.constraints) {
        if (!holds(c)) return false;
    }
    return true;
}

bool SearchEngine::feasible(const Group& group) {
    for (std::uint32_t c : group.constraints) {
        const CompiledConstraint& compiled = compiled_[c];
        if (compiled.exact() && !compiled.mayHold(bounds_.data(), boundsStack_)) return false;
    }
    return true;
}

bool SearchEngine::hasSupport(const Group& group) {
    if (++pollCounter_ % 1024 == 0) pollStop();
    Slot free = 0;
    std::size_t unbound = 0;
    for (Slot s : group.slots) {
        if (!bound_[s]) {
            free = s;
            ++unbound;
        }
    }
    if (unbound == 0) return allHold(group);
    if (unbound == 1 && group.allLinear) return linearGroupSupport(group, free);
    // Bounds are checked at every level of the walk, at a cost proportional to the constraints:
    // worth it over a few variables, quadratic over thousands.
    return enumerate(group, !group.canFail && group.slots.size() <= kMaxPrunedSlots);
}

namespace {

// What one linear constraint leaves to its only free slot, the other slots' values given.
struct Allowed {
    enum Kind { Everything, Nothing, Point, AllButPoint, AtMost, AtLeast } kind;
    Wide value;
};

template <class Int>
Allowed allowedValuesIn(const CompiledConstraint& c, Slot free, const std::int32_t* values) {
    Int t = c.constant();
    Int a = 0;
    for (const auto& term : c.terms()) {
        if (term.slot == free) {
            a = term.coefficient;
        } else {
            t += Int{term.coefficient} * values[term.slot];
        }
    }
    using R = CompiledConstraint::Relation;
    if (a == 0) return {compareWide(c.relation(), t) ? Allowed::Everything : Allowed::Nothing, 0};
    switch (c.relation()) {
    case R::Equal: return (-t) % a != 0 ? Allowed{Allowed::Nothing, 0} : Allowed{Allowed::Point, Wide{-t / a}};
    case R::NotEqual: return (-t) % a != 0 ? Allowed{Allowed::Everything, 0} : Allowed{Allowed::AllButPoint, Wide{-t / a}};
    default: break;
    }
    // a*v + t <= m or a*v + t >= m: the allowed values lie on one side of a bound.
    const bool atMost = c.relation() == R::Less || c.relation() == R::LessEqual;
    const Wide m = c.relation() == R::Less ? -1 : c.relation() == R::Greater ? 1 : 0;
    const Wide r = m - t;
    if (atMost == (a > 0)) return {Allowed::AtMost, floorDiv(r, a)};
    return {Allowed::AtLeast, ceilDiv(r, a)};
}

// Few terms with 32-bit coefficients cannot leave 64 bits, and 64-bit arithmetic is much cheaper.
Allowed allowedValues(const CompiledConstraint& c, Slot free, const std::int32_t* values) {
    if (c.fitsIn64Bits()) return allowedValuesIn<std::int64_t>(c, free, values);
    return allowedValuesIn<Wide>(c, free, values);
}

}  // namespace

bool SearchEngine::linearAllowed(const Group& group, Slot free, Wide& low, Wide& high, std::uint64_t& examined) {
    low = kMin32;
    high = kMax32;
    excluded_.clear();
    for (std::uint32_t c : group.constraints) {
        ++examined;
        const Allowed allowed = allowedValues(compiled_[c], free, values_.data());
        switch (allowed.kind) {
        case Allowed::Everything: break;
        case Allowed::Nothing: return false;
        case Allowed::Point:
            low = std::max(low, allowed.value);
            high = std::min(high, allowed.value);
            break;
        case Allowed::AllButPoint:
            if (allowed.value >= kMin32 && allowed.value <= kMax32) excluded_.push_back(static_cast<std::int64_t>(allowed.value));
            break;
        case Allowed::AtMost: high = std::min(high, allowed.value); break;
        case Allowed::AtLeast: low = std::max(low, allowed.value); break;
        }
        if (low > high) return false;
    }
    return true;
}

std::uint64_t SearchEngine::linearChecks(const Group& group, Slot free) {
    Wide low = 0;
    Wide high = 0;
    std::uint64_t examined = 0;
    linearAllowed(group, free, low, high, examined);
    return examined;
}

bool SearchEngine::linearGroupSupport(const Group& group, Slot free) {
    const CompoundDomain& domain = variableOfSlot(free).domain();
    if (domain.isEmpty()) return false;
    Wide low = 0;
    Wide high = 0;
    std::uint64_t examined = 0;
    const bool open = linearAllowed(group, free, low, high, examined);
    statistics().checks += examined;
    if (!open) return false;
    // Enough values to outnumber the excluded ones answer as well as the exact count.
    std::uint64_t available = countWithin(domain, static_cast<std::int64_t>(low), static_cast<std::int64_t>(high),
                                          excluded_.size() + 1);
    if (available == 0 || excluded_.empty()) return available != 0;
    std::sort(excluded_.begin(), excluded_.end());
    excluded_.erase(std::unique(excluded_.begin(), excluded_.end()), excluded_.end());
    for (std::int64_t v : excluded_) {
        if (v >= low && v <= high && domain.contains(static_cast<std::int32_t>(v))) --available;
    }
    return available != 0;
}

std::uint64_t SearchEngine::pruneLinear(std::uint32_t constraint, Variable& target) {
    ++statistics().checks;
    const Allowed allowed = allowedValues(compiled_[constraint], slotOf(target.position()), values_.data());
    switch (allowed.kind) {
    case Allowed::Everything: return 0;
    case Allowed::Nothing: return removeAll(target);
    case Allowed::Point: {
        const std::int64_t v = toRange64(allowed.value);
        return removeRange(target, kMin32, v - 1) + removeRange(target, v + 1, kMax32);
    }
    case Allowed::AllButPoint:
        if (allowed.value < kMin32 || allowed.value > kMax32) return 0;
        return removeValue(target, static_cast<std::int32_t>(allowed.value));
    case Allowed::AtMost: return removeRange(target, toRange64(allowed.value + 1), kMax32);
    case Allowed::AtLeast: return removeRange(target, kMin32, toRange64(allowed.value - 1));
    }
    return 0;
}

std::uint64_t SearchEngine::pruneLinearGiven(std::uint32_t constraint, Variable& target, Slot other,
                                             std::int32_t otherValue) {
    values_[other] = otherValue;  // read by the linear form alone: no support test is under way
    return pruneLinear(constraint, target);
}

std::int64_t SearchEngine::coefficientOf(std::uint32_t constraint, Slot slot) const {
    for (const auto& term : compiled_[constraint].terms()) {
        if (term.slot == slot) return term.coefficient;
    }
    return 0;
}

bool SearchEngine::enumerate(const Group& group, bool prune) {
    frames_.clear();
    for (Slot s : group.slots) {
        if (bound_[s]) {
            bounds_[s] = Bounds{values_[s], values_[s]};
            continue;
        }
        const CompoundDomain& domain = variableOfSlot(s).domain();
        if (domain.isEmpty()) return false;  // no tuple at all: nothing is evaluated
        bounds_[s] = Bounds{domain.minValue(), domain.maxValue()};
        // The domains stay as they are during the walk: each frame keeps its list at hand.
        const std::vector<Interval>& intervals = domain.intervals();
        frames_.push_back(Frame{s, 0, intervals.front().low, &intervals});
    }
    if (prune && !feasible(group)) return false;

    std::size_t depth = 0;
    // The walk binds its slots itself; they are unbound however it ends, by an error too.
    struct Release {
        SearchEngine& engine;
        ~Release() {
            for (const Frame& f : engine.frames_) engine.bound_[f.slot] = 0;
        }
    } release{*this};
    while (true) {
        Frame& frame = frames_[depth];
        const std::vector<Interval>& intervals = *frame.intervals;
        if (frame.interval >= intervals.size()) {
            bound_[frame.slot] = 0;
            if (prune) bounds_[frame.slot] = Bounds{intervals.front().low, intervals.back().high};
            if (depth == 0) return false;
            --depth;
            Frame& parent = frames_[depth];
            const std::vector<Interval>& parentIntervals = *parent.intervals;
            if (parent.value < parentIntervals[parent.interval].high) {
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
            bounds_[frame.slot] = Bounds{frame.value, frame.value};
            descend = feasible(group);
        }
        if (descend) {
            if (depth + 1 == frames_.size()) {
                if (allHold(group)) return true;
            } else {
                ++depth;
                Frame& child = frames_[depth];
                child.interval = 0;
                child.value = child.intervals->front().low;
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


void SearchEngine::pollStop() { run_.pollStop(); }
