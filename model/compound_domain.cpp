/*
 * Stores a set of 32-bit integers in two forms: a sorted interval list, or a 64-bit word over a
 * window that starts at base_. While compact_ is set, bits_ holds the truth and the list is a
 * cache that setBits() marks stale and intervals() rebuilds on demand. Edits of the list find the
 * affected intervals by binary search and keep the list sorted, disjoint and non-touching, which
 * the searches and the comparison of lists rely on. The iterator walks that list by index, and
 * resync() finds its place again after the domain has changed.
 */
#include "model/compound_domain.h"

#include <algorithm>
#include <bit>
#include <iostream>
#include <limits>

#include "model/csp_exception.h"

namespace {

// Adjacency tests are made in 64 bits so that the ends of the 32-bit range never wrap.
using Wide = std::int64_t;

const char* const kNoElements = "No elements in Domain";

}  // namespace

void Domain::print() const { print(std::cout); }

void CompoundDomain::addValue(std::int32_t value) { addRange(value, value); }

// Clamping comes first so that both shift counts stay within 0..63; a range outside the window, or
// with low above high, gives 0. With base_ 10, the range 12..14 gives from 2 and to 4, so bits 2
// to 4 are set, 0x1C.
std::uint64_t CompoundDomain::windowMask(std::int64_t low, std::int64_t high) const {
    low = std::max<std::int64_t>(low, base_);
    high = std::min<std::int64_t>(high, std::int64_t{base_} + kWindow - 1);
    if (low > high) return 0;
    const auto from = static_cast<unsigned>(low - base_);
    const auto to = static_cast<unsigned>(high - base_);
    return (~std::uint64_t{0} >> (63 - to)) & (~std::uint64_t{0} << from);
}

bool CompoundDomain::makeCompact(std::int32_t base) {
    if (compact_) leaveCompact();
    std::uint64_t bits = 0;
    const std::int64_t top = std::int64_t{base} + kWindow - 1;
    for (const Interval& i : intervals_) {
        // This test also keeps the shift counts of the next line within 0..63, and it returns
        // before any member is written.
        if (i.low < base || i.high > top) return false;
        bits |= (~std::uint64_t{0} >> (63 - (i.high - base))) & (~std::uint64_t{0} << (i.low - base));
    }
    compact_ = true;
    base_ = base;
    bits_ = bits;  // the intervals stay valid
    return true;
}

// Peels off one run of set bits at a time, lowest first. With base_ 0 and bits_ 0b1011, the first
// pass has low 0 and end 2 and yields 0..1; rest is then 0b1000, which yields 3..3.
void CompoundDomain::rebuildIntervals() const {
    intervals_.clear();
    std::uint64_t rest = bits_;
    while (rest != 0) {
        const int low = std::countr_zero(rest);
        const std::uint64_t run = rest | (rest - 1);  // the bits below low set too
        const int end = run == ~std::uint64_t{0} ? 64 : std::countr_zero(~run);
        intervals_.push_back(Interval{static_cast<std::int32_t>(std::int64_t{base_} + low),
                                     static_cast<std::int32_t>(std::int64_t{base_} + end - 1)});
        // A run that reaches bit 63 has end 64, and shifting a 64-bit word by 64 is undefined, so
        // rest is cleared directly.
        rest = end == 64 ? 0 : rest & (~std::uint64_t{0} << end);
    }
    stale_ = false;
}

void CompoundDomain::leaveCompact() {
    // The list must catch up before compact_ drops, because bits_ is no longer consulted
    // afterwards.
    if (stale_) rebuildIntervals();
    compact_ = false;
}

bool CompoundDomain::operator==(const CompoundDomain& other) const {
    // Words can be compared only over the same base; otherwise the canonical lists decide, so a
    // compact domain can equal one kept as a list.
    if (compact_ && other.compact_ && base_ == other.base_) return bits_ == other.bits_;
    return intervals() == other.intervals();
}

void CompoundDomain::addRange(std::int32_t low, std::int32_t high) {
    if (low > high) return;
    if (compact_) {
        if (low >= base_ && std::int64_t{high} < std::int64_t{base_} + kWindow) {
            setBits(bits_ | windowMask(low, high));
            return;
        }
        leaveCompact();
    }
    // [first, last) are the intervals that overlap or touch low..high.
    auto first = std::partition_point(intervals_.begin(), intervals_.end(), [&](const Interval& i) {
        return Wide{i.high} + 1 < Wide{low};
    });
    auto last = std::partition_point(first, intervals_.end(), [&](const Interval& i) {
        return Wide{i.low} <= Wide{high} + 1;
    });
    // An empty run means nothing overlaps or touches the range, and first is where it belongs in
    // the order.
    if (first == last) {
        intervals_.insert(first, Interval{low, high});
        return;
    }
    // The first interval of the run absorbs the others. Adding 4..7 to 1..3 and 8..9 touches both,
    // so a single 1..9 remains.
    first->low = std::min(low, first->low);
    first->high = std::max(high, std::prev(last)->high);
    intervals_.erase(std::next(first), last);
}

void CompoundDomain::removeValue(std::int32_t value) { removeRange(value, value); }

void CompoundDomain::removeRange(std::int32_t low, std::int32_t high) {
    if (compact_) {
        const std::uint64_t mask = windowMask(low, high);
        // The word is written only when a member really goes, since setBits() would otherwise make
        // a good interval list stale for nothing.
        if ((bits_ & mask) != 0) setBits(bits_ & ~mask);
        return;
    }
    if (low > high || intervals_.empty()) return;
    // [first, last) are the intervals that hold some member of low..high.
    auto first = std::partition_point(intervals_.begin(), intervals_.end(),
                                      [&](const Interval& i) { return i.high < low; });
    auto last = std::partition_point(first, intervals_.end(),
                                     [&](const Interval& i) { return i.low <= high; });
    if (first == last) return;
    // What survives at either end; low - 1 and high + 1 cannot wrap because a member lies beyond.
    Interval pieces[2];
    // The survivors are copied out before the erase below invalidates first and last. Removing
    // 3..5 from 1..9 leaves the pieces 1..2 and 6..9.
    int count = 0;
    if (first->low < low) pieces[count++] = Interval{first->low, low - 1};
    if (std::prev(last)->high > high) pieces[count++] = Interval{high + 1, std::prev(last)->high};
    auto position = intervals_.erase(first, last);
    intervals_.insert(position, pieces, pieces + count);
}

void CompoundDomain::removeRanges(const std::vector<Interval>& ranges) {
    if (compact_) {
        for (const Interval& range : ranges) removeRange(range.low, range.high);
        return;
    }
    IntervalList kept;
    kept.reserve(intervals_.size() + ranges.size());
    auto range = ranges.begin();
    for (Interval piece : intervals_) {
        // Cut the ranges that reach into this interval out of it, front to back.
        while (range != ranges.end() && range->high < piece.low) ++range;
        bool left = true;
        // A separate cut is advanced here because one range may also reach into the next interval.
        // Cutting 3..4 and 8..12 out of 1..10 keeps 1..2 and 5..7, and left turns false as nothing
        // remains behind the last cut.
        for (auto cut = range; cut != ranges.end() && cut->low <= piece.high; ++cut) {
            if (cut->low > piece.low) kept.push_back(Interval{piece.low, cut->low - 1});
            if (cut->high >= piece.high) {
                left = false;
                break;
            }
            // The range ends below piece.high here, so adding 1 cannot overflow.
            piece.low = cut->high + 1;
        }
        if (left) kept.push_back(piece);
    }
    intervals_ = std::move(kept);
}

// The domain becomes exactly this value, whether or not it was a member before.
void CompoundDomain::reduceTo(std::int32_t value) {
    if (compact_) {
        if (value >= base_ && std::int64_t{value} < std::int64_t{base_} + kWindow) {
            setBits(std::uint64_t{1} << (value - base_));
            return;
        }
        compact_ = false;
        // The old bits are discarded, so no rebuild is needed, but a stale flag left set would
        // make intervals() overwrite the new list from them.
        stale_ = false;
    }
    intervals_.clear();
    intervals_.push_back(Interval{value, value});
}

std::unique_ptr<DomainIterator> CompoundDomain::createIterator() const {
    return std::make_unique<CompoundDomainIterator>(*this);
}

bool CompoundDomain::listContains(std::int32_t value) const {
    // The first interval that ends at or after value is the only one that can hold it.
    auto it = std::partition_point(intervals_.begin(), intervals_.end(),
                                   [&](const Interval& i) { return i.high < value; });
    return it != intervals_.end() && it->low <= value;
}

std::int32_t CompoundDomain::listMinValue() const {
    // minValue() answers for compact domains with members, so a compact domain that gets here is
    // empty and throws before its possibly stale list is read.
    if (isEmpty()) throw VarException(kNoElements);
    return intervals_.front().low;
}

std::int32_t CompoundDomain::listMaxValue() const {
    if (isEmpty()) throw VarException(kNoElements);
    return intervals_.back().high;
}

std::int32_t CompoundDomain::listSize() const {
    // Saturates: a count that does not fit must not read as a small domain.
    constexpr Wide kMax = std::numeric_limits<std::int32_t>::max();
    Wide total = 0;
    for (const Interval& i : intervals_) {
        total += Wide{i.high} - Wide{i.low} + 1;
        // The full 32-bit range has 4294967296 members and is reported as 2147483647.
        if (total >= kMax) return static_cast<std::int32_t>(kMax);
    }
    return static_cast<std::int32_t>(total);
}

void CompoundDomain::print(std::ostream& out) const {
    for (const Interval& i : intervals()) out << "[ " << i.low << " , " << i.high << " ]" << '\n';
}

// Single values are written without dots: 1..3 and 5..5 give [1..3, 5].
std::string CompoundDomain::toString() const {
    const IntervalList& list = intervals();
    std::string text = "[";
    for (std::size_t k = 0; k < list.size(); ++k) {
        if (k != 0) text += ", ";
        text += std::to_string(list[k].low);
        if (list[k].high != list[k].low) {
            text += "..";
            text += std::to_string(list[k].high);
        }
    }
    text += "]";
    return text;
}

CompoundDomainIterator::CompoundDomainIterator(const CompoundDomain& domain) : domain_(&domain) {
    if (!domain.isEmpty()) current_ = domain.intervals().front().low;
}

bool CompoundDomainIterator::hasNext() const {
    return index_ < domain_->intervals().size();
}

std::int32_t CompoundDomainIterator::next() {
    const auto& intervals = domain_->intervals();
    if (index_ >= intervals.size()) throw VarException("No Elements in Domain");
    last_ = current_;
    // The end is tested before stepping, so current_ cannot overflow at the largest integer. Over
    // 1..2 and 5..5 the calls return 1, 2 and 5.
    if (current_ >= intervals[index_].high) {
        ++index_;
        if (index_ < intervals.size()) current_ = intervals[index_].low;
    } else {
        ++current_;
    }
    return last_;
}

void CompoundDomainIterator::resync() {
    const auto& intervals = domain_->intervals();
    if (intervals.empty()) {
        index_ = 0;
        return;
    }
    // Searches from last_, the value handed out last, for the first interval ending at or after
    // it; when there is none, index_ becomes the interval count and the walk is over.
    auto it = std::partition_point(intervals.begin(), intervals.end(),
                                   [&](const Interval& i) { return i.high < last_; });
    auto i = static_cast<std::uint32_t>(it - intervals.begin());
    if (it == intervals.end()) {
        index_ = i;
    } else if (it->low > last_) {
        index_ = i;
        current_ = it->low;
    } else if (it->high > last_) {
        index_ = i;
    } else {
        // This interval ends exactly at last_, so the walk goes on with the start of the next one.
        index_ = i + 1;
        if (index_ < intervals.size()) current_ = intervals[index_].low;
    }
}
