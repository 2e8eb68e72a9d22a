#pragma once
// The constraints a support test takes together (groups), and each variable's partners: the
// other variables it shares constraints with, and the group of those constraints. Groups are
// made once and kept; partners are found when first asked for.
//
// A problem can have millions of constraints: the group of each one alone is not stored but
// made when asked for (its id is the constraint's index), and the partners of every name are
// kept one list after the other in chunks that never move.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "search/compiled_constraint.h"
#include "search/constraint_index.h"
#include "search/variable_slots.h"

class ConstraintGroups {
public:
    // The constraints taken together by a support test, with the slots they name (ascending).
    // Its lists live here (a problem can have millions of one-constraint groups).
    struct Group {
        std::span<const std::uint32_t> constraints;  // indexes into the problem's constraints, in order
        std::span<const Slot> slots;
        bool canFail = false;
        bool allLinear = false;  // every constraint linear and exact
    };
    // A partner of a variable: another variable that shares constraints with it.
    struct Link {
        std::uint32_t partner;  // position
        std::uint32_t group;    // the constraints naming both
    };

    ConstraintGroups(const VariableSlots& slots, const ConstraintIndex& constraints);

    std::size_t count() const { return constraintNumbers_.size() + groups_.size(); }
    Group group(std::uint32_t id) const {
        return id < constraintNumbers_.size() ? singleton(id) : groups_[id - constraintNumbers_.size()];
    }
    std::uint32_t singletonId(std::uint32_t constraint) const { return constraint; }
    Group singleton(std::uint32_t constraint) const {
        const CompiledConstraint& compiled = constraints_.compiled(constraint);
        return Group{std::span<const std::uint32_t>(&constraintNumbers_[constraint], 1), compiled.slots(), compiled.canFail(),
                     compiled.isLinear() && compiled.exact()};
    }
    // The id of the group of the given constraints (indexes in constraint order), made once.
    std::uint32_t intern(std::vector<std::uint32_t> constraints);
    // Calls visit(Link) for every other variable that shares a constraint with the variable at
    // position, in declaration order. Partners are kept per name, not per variable: the copies of
    // a name declared n times share one list instead of each holding the other n-1.
    template <class Visit>
    void forEachLink(std::uint32_t position, Visit&& visit);
    // The positions that have links, ascending.
    const std::vector<std::uint32_t>& linkedPositions();

private:
    // A name that shares constraints with another (or with itself, when declared more than
    // once), and the group of those constraints.
    struct SlotLink {
        Slot partner;
        std::uint32_t group;
    };
    struct SlotLinks {
        std::span<const SlotLink> list;  // ascending by the first position of each partner name
        bool repeated = false;           // some partner name is declared more than once
    };
    SlotLinks slotLinks(Slot slot) {
        const std::uint32_t count = linksCount_[slot];
        if ((count & kMade) == 0) return makeSlotLinks(slot);
        return SlotLinks{std::span<const SlotLink>(links_[slot], count & ~(kMade | kRepeated)), (count & kRepeated) != 0};
    }
    SlotLinks makeSlotLinks(Slot slot);
    // Keeps the list just made as the partners of slot.
    SlotLinks placeMade(Slot slot, bool repeated);
    // A constraint over more names than this gives each of them its partners from one list of
    // its names ascending by first position, made once.
    static constexpr std::size_t kLongConstraint = 64;
    const std::vector<Slot>& slotsByPosition(std::uint32_t constraint);

    // Where a list of n partners is kept: in the newest chunk, or a new one. Lists never move,
    // so a walk over one stays valid while its visitor makes others.
    SlotLink* placeLinks(std::size_t n);

    static constexpr std::uint32_t kMade = std::uint32_t{1} << 30;      // in a count: the list is made
    static constexpr std::uint32_t kRepeated = std::uint32_t{1} << 31;  // in a count: some partner is repeated
    static constexpr std::size_t kChunkLinks = 8192;

    const VariableSlots& slots_;
    const ConstraintIndex& constraints_;
    std::deque<Group> groups_;  // the groups of several, from id constraintNumbers_.size() on
    std::map<std::vector<std::uint32_t>, std::uint32_t> groupIds_;  // groups of several: their lists are the keys
    std::vector<std::uint32_t> constraintNumbers_;  // 0, 1, 2, ...: the list of each one-constraint group
    std::deque<std::vector<Slot>> groupSlots_;      // the slots of the groups of several
    std::vector<std::unique_ptr<SlotLink[]>> linkChunks_;  // the partners of the names made so far
    std::size_t chunkUsed_ = 0;
    std::size_t chunkSize_ = 0;
    std::vector<SlotLink> madeLinks_;                // the list being made
    std::vector<const SlotLink*> links_;             // by slot: its partners
    std::vector<std::uint32_t> linksCount_;          // by slot: how many, with kMade and kRepeated
    std::vector<std::uint32_t> linkedPositions_;
    std::unordered_map<std::uint32_t, std::vector<Slot>> slotsByPosition_;  // of the long constraints, by constraint
    bool linkedPositionsReady_ = false;
};

template <class Visit>
void ConstraintGroups::forEachLink(std::uint32_t position, Visit&& visit) {
    const VariableSlots& slots = slots_;  // read once: visit may write anywhere
    const SlotLinks links = slotLinks(slots.slotOf(position));
    if (!links.repeated) {
        for (const SlotLink& link : links.list) {
            const std::uint32_t partner = slots.firstOf(link.partner);
            if (partner != position) visit(Link{partner, link.group});
        }
        return;
    }
    // Some partner names stand for several variables: their ascending position lists, merged.
    using Cursor = std::pair<std::uint32_t, std::uint32_t>;  // the next position, the link's index
    std::vector<Cursor> heap;
    std::vector<std::uint32_t> next(links.list.size(), 0);
    const auto later = [](const Cursor& a, const Cursor& b) { return a.first > b.first; };
    for (std::uint32_t k = 0; k < links.list.size(); ++k) heap.emplace_back(slots.positionsOf(links.list[k].partner).front(), k);
    std::make_heap(heap.begin(), heap.end(), later);
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), later);
        const auto [partner, k] = heap.back();
        heap.pop_back();
        const std::span<const std::uint32_t> positions = slots.positionsOf(links.list[k].partner);
        if (++next[k] < positions.size()) {
            heap.emplace_back(positions[next[k]], k);
            std::push_heap(heap.begin(), heap.end(), later);
        }
        if (partner != position) visit(Link{partner, links.list[k].group});
    }
}
