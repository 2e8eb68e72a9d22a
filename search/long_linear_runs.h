#pragma once
// The runs of alike partners of one long linear inequality, kept as its domains change. A run
// is a stretch of slots of more than one value, alike in coefficient and domain, with only
// slots of one value between them (search/long_linear_partners.cpp says why each run is
// tested once). A change of one slot can only start or end the run at that slot or at the next
// slot of more than one value, so each change costs O(log m), and the runs are listed in
// O(log m) each instead of by a pass over all m slots in every node.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/index_bits.h"

class AlikeRuns {
public:
    // What update and build need to know of slot i.
    struct Kind {
        bool multi;   // holds more than one value
        bool single;  // holds one value and is not assigned
    };

    // count slots; kindOf(i) -> Kind, alike(i, j) -> bool for two slots of more than one value.
    template <class KindOf, class Alike>
    void build(std::size_t count, KindOf kindOf, Alike alike);
    // Slot i has changed.
    template <class Alike>
    void update(std::size_t i, Kind kind, Alike alike);

    // The unassigned slots of one value.
    std::uint64_t singles() const { return singles_; }
    bool isSingle(std::size_t i) const { return single_[i] != 0; }
    bool isMulti(std::size_t i) const { return multi_.contains(i); }
    // visit(first, members) for each run in slot order; stops at the first visit returning false.
    template <class Visit>
    bool forEachRun(Visit visit) const;

private:
    template <class Alike>
    void markStart(std::size_t i, Alike alike);
    // The slots of more than one value in [0, i).
    std::uint64_t multiBefore(std::size_t i) const;
    void addMulti(std::size_t i, int delta);

    std::size_t count_ = 0;
    IndexBits multi_;
    IndexBits starts_;                 // the first slot of each run
    std::vector<std::uint32_t> tree_;  // Fenwick tree of the slots of more than one value, from 1
    std::vector<std::uint8_t> single_;
    std::uint64_t singles_ = 0;
};

template <class KindOf, class Alike>
void AlikeRuns::build(std::size_t count, KindOf kindOf, Alike alike) {
    count_ = count;
    multi_.reset(count);
    starts_.reset(count);
    tree_.assign(count + 1, 0);
    single_.assign(count, 0);
    singles_ = 0;
    std::size_t previous = IndexBits::kNone;
    for (std::size_t i = 0; i < count; ++i) {
        const Kind kind = kindOf(i);
        if (kind.single) {
            single_[i] = 1;
            ++singles_;
        }
        if (!kind.multi) continue;
        multi_.insert(i);
        tree_[i + 1] += 1;
        if (previous == IndexBits::kNone || !alike(previous, i)) starts_.insert(i);
        previous = i;
    }
    // Each node of the Fenwick tree adds its count into its parent's.
    for (std::size_t node = 1; node <= count; ++node) {
        const std::size_t parent = node + (node & (~node + 1));
        if (parent <= count) tree_[parent] += tree_[node];
    }
}

template <class Alike>
void AlikeRuns::update(std::size_t i, Kind kind, Alike alike) {
    if (kind.single != (single_[i] != 0)) {
        single_[i] = kind.single ? 1 : 0;
        kind.single ? ++singles_ : --singles_;
    }
    if (kind.multi != multi_.contains(i)) {
        if (kind.multi) {
            multi_.insert(i);
            addMulti(i, 1);
        } else {
            multi_.erase(i);
            addMulti(i, -1);
        }
    }
    markStart(i, alike);
    const std::size_t next = multi_.next(i + 1);
    if (next != IndexBits::kNone && next < count_) markStart(next, alike);
}

template <class Alike>
void AlikeRuns::markStart(std::size_t i, Alike alike) {
    bool starts = false;
    if (multi_.contains(i)) {
        const std::size_t previous = multi_.previous(i);
        starts = previous == IndexBits::kNone || !alike(previous, i);
    }
    if (starts != starts_.contains(i)) starts ? starts_.insert(i) : starts_.erase(i);
}

template <class Visit>
bool AlikeRuns::forEachRun(Visit visit) const {
    std::size_t first = starts_.next(0);
    std::uint64_t before = 0;
    while (first != IndexBits::kNone && first < count_) {
        const std::size_t next = first + 1 < count_ ? starts_.next(first + 1) : IndexBits::kNone;
        const std::size_t end = next != IndexBits::kNone && next < count_ ? next : count_;
        const std::uint64_t upTo = multiBefore(end);
        if (!visit(first, upTo - before)) return false;
        before = upTo;
        first = end < count_ ? end : IndexBits::kNone;
    }
    return true;
}
