#include "search/constraint_groups.h"

#include <algorithm>
#include <set>

ConstraintGroups::ConstraintGroups(const VariableSlots& slots, const ConstraintIndex& constraints)
    : slots_(slots), constraints_(constraints) {
    constraintNumbers_.resize(constraints_.count());
    for (std::uint32_t c = 0; c < constraints_.count(); ++c) constraintNumbers_[c] = c;
    links_.assign(slots_.slotCount(), nullptr);
    linksCount_.assign(slots_.slotCount(), 0);
}

std::uint32_t ConstraintGroups::intern(std::vector<std::uint32_t> constraints) {
    // A group of one constraint is its singleton, made once and kept out of the map: its lists
    // are the constraint's own slots and its entry in a list of all the constraint numbers.
    if (constraints.size() == 1 && constraints.front() < constraintNumbers_.size()) return constraints.front();
    auto found = groupIds_.find(constraints);
    if (found != groupIds_.end()) return found->second;
    Group group;
    group.allLinear = true;
    for (std::uint32_t c : constraints) {
        const CompiledConstraint& compiled = constraints_.compiled(c);
        group.canFail = group.canFail || compiled.canFail();
        group.allLinear = group.allLinear && compiled.isLinear() && compiled.exact();
    }
    const auto id = static_cast<std::uint32_t>(count());
    {
        std::set<Slot> slots;
        for (std::uint32_t c : constraints) {
            const std::span<const Slot> named = constraints_.compiled(c).slots();
            slots.insert(named.begin(), named.end());
        }
        group.slots = groupSlots_.emplace_back(slots.begin(), slots.end());
        group.constraints = groupIds_.emplace(std::move(constraints), id).first->first;
    }
    groups_.push_back(group);
    return id;
}

ConstraintGroups::SlotLinks ConstraintGroups::makeSlotLinks(Slot slot) {
    std::vector<SlotLink>& made = madeLinks_;
    made.clear();
    bool repeated = false;
    const auto on = constraints_.onSlot(slot);
    if (on.size() == 1 && constraints_.compiled(on.front()).slots().size() > kLongConstraint) {
        // The name of one long constraint only: its partners are the constraint's other names,
        // in the order kept for all of them, instead of a sort for each name.
        const std::uint32_t group = on.front();  // the constraint's own group
        for (const Slot partner : slotsByPosition(on.front())) {
            if (partner == slot && slots_.positionsOf(slot).size() == 1) continue;
            made.push_back(SlotLink{partner, group});
            repeated = repeated || slots_.positionsOf(partner).size() > 1;
        }
        return placeMade(slot, repeated);
    }
    // Every constraint on this name, filed under each name it mentions: the constraints shared
    // with a partner name are those filed under it.
    std::vector<std::pair<Slot, std::uint32_t>> filed;
    for (std::uint32_t c : constraints_.onSlot(slot)) {
        for (Slot s : constraints_.compiled(c).slots()) filed.emplace_back(s, c);
    }
    // One long constraint files its names in order already: a sort of each of its thousands of
    // names' lists would cost more than the search.
    const auto bySlot = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(filed.begin(), filed.end(), bySlot)) std::stable_sort(filed.begin(), filed.end(), bySlot);
    for (std::size_t k = 0; k < filed.size();) {
        const Slot partner = filed[k].first;
        std::vector<std::uint32_t> shared;
        for (; k < filed.size() && filed[k].first == partner; ++k) shared.push_back(filed[k].second);
        // A name's own entry links it only to other variables bearing it: with none, the group
        // of all its constraints would be made for nothing, once per name.
        if (partner == slot && slots_.positionsOf(slot).size() == 1) continue;
        made.push_back(SlotLink{partner, intern(std::move(shared))});
        repeated = repeated || slots_.positionsOf(partner).size() > 1;
    }
    const auto byPosition = [&](const SlotLink& a, const SlotLink& b) { return slots_.firstOf(a.partner) < slots_.firstOf(b.partner); };
    if (!std::is_sorted(made.begin(), made.end(), byPosition)) std::sort(made.begin(), made.end(), byPosition);
    return placeMade(slot, repeated);
}

ConstraintGroups::SlotLinks ConstraintGroups::placeMade(Slot slot, bool repeated) {
    const std::vector<SlotLink>& made = madeLinks_;
    SlotLink* placed = placeLinks(made.size());
    std::copy(made.begin(), made.end(), placed);
    links_[slot] = placed;
    linksCount_[slot] = static_cast<std::uint32_t>(made.size()) | kMade | (repeated ? kRepeated : 0);
    return slotLinks(slot);
}

const std::vector<Slot>& ConstraintGroups::slotsByPosition(std::uint32_t constraint) {
    auto [at, made] = slotsByPosition_.try_emplace(constraint);
    if (made) {
        const std::span<const Slot> named = constraints_.compiled(constraint).slots();
        at->second.assign(named.begin(), named.end());
        std::sort(at->second.begin(), at->second.end(),
                  [&](Slot a, Slot b) { return slots_.firstOf(a) < slots_.firstOf(b); });
    }
    return at->second;
}

ConstraintGroups::SlotLink* ConstraintGroups::placeLinks(std::size_t n) {
    if (linkChunks_.empty() || chunkUsed_ + n > chunkSize_) {
        chunkSize_ = std::max(kChunkLinks, n);
        linkChunks_.push_back(std::make_unique<SlotLink[]>(chunkSize_));
        chunkUsed_ = 0;
    }
    SlotLink* placed = linkChunks_.back().get() + chunkUsed_;
    chunkUsed_ += n;
    return placed;
}

const std::vector<std::uint32_t>& ConstraintGroups::linkedPositions() {
    if (!linkedPositionsReady_) {
        for (std::uint32_t p = 0; p < slots_.variableCount(); ++p) {
            const Slot slot = slots_.slotOf(p);
            // A name's own entry gives partners only when other variables bear it too.
            bool linked = false;
            for (const SlotLink& link : slotLinks(slot).list) {
                linked = linked || link.partner != slot || slots_.positionsOf(slot).size() > 1;
            }
            if (linked) linkedPositions_.push_back(p);
        }
        linkedPositionsReady_ = true;
    }
    return linkedPositions_;
}
