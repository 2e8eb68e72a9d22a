#include "model/compound_domain.h"

#include <algorithm>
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

void CompoundDomain::addRange(std::int32_t low, std::int32_t high) {
    if (low > high) return;
    // [first, last) are the intervals that overlap or touch low..high.
    auto first = std::partition_point(intervals_.begin(), intervals_.end(), [&](const Interval& i) {
        return Wide{i.high} + 1 < Wide{low};
    });
    auto last = std::partition_point(first, intervals_.end(), [&](const Interval& i) {
        return Wide{i.low} <= Wide{high} + 1;
    });
    if (first == last) {
        intervals_.insert(first, Interval{low, high});
        return;
    }
    first->low = std::min(low, first->low);
    first->high = std::max(high, std::prev(last)->high);
    intervals_.erase(std::next(first), last);
}

void CompoundDomain::removeValue(std::int32_t value) { removeRange(value, value); }

void CompoundDomain::removeRange(std::int32_t low, std::int32_t high) {
    if (low > high || intervals_.empty()) return;
    // [first, last) are the intervals that hold some member of low..high.
    auto first = std::partition_point(intervals_.begin(), intervals_.end(),
                                      [&](const Interval& i) { return i.high < low; });
    auto last = std::partition_point(first, intervals_.end(),
                                     [&](const Interval& i) { return i.low <= high; });
    if (first == last) return;
    // What survives at either end; low - 1 and high + 1 cannot wrap because a member lies beyond.
    Interval pieces[2];
    int count = 0;
    if (first->low < low) pieces[count++] = Interval{first->low, low - 1};
    if (std::prev(last)->high > high) pieces[count++] = Interval{high + 1, std::prev(last)->high};
    auto position = intervals_.erase(first, last);
    intervals_.insert(position, pieces, pieces + count);
}

void CompoundDomain::reduceTo(std::int32_t value) {
    intervals_.assign(1, Interval{value, value});
}

std::unique_ptr<DomainIterator> CompoundDomain::createIterator() const {
    return std::make_unique<CompoundDomainIterator>(*this);
}

bool CompoundDomain::contains(std::int32_t value) const {
    auto it = std::partition_point(intervals_.begin(), intervals_.end(),
                                   [&](const Interval& i) { return i.high < value; });
    return it != intervals_.end() && it->low <= value;
}

std::int32_t CompoundDomain::minValue() const {
    if (intervals_.empty()) throw VarException(kNoElements);
    return intervals_.front().low;
}

std::int32_t CompoundDomain::maxValue() const {
    if (intervals_.empty()) throw VarException(kNoElements);
    return intervals_.back().high;
}

std::int32_t CompoundDomain::size() const {
    // Saturates: a count that does not fit must not read as a small domain.
    constexpr Wide kMax = std::numeric_limits<std::int32_t>::max();
    Wide total = 0;
    for (const Interval& i : intervals_) {
        total += Wide{i.high} - Wide{i.low} + 1;
        if (total >= kMax) return static_cast<std::int32_t>(kMax);
    }
    return static_cast<std::int32_t>(total);
}

void CompoundDomain::print(std::ostream& out) const {
    for (const Interval& i : intervals_) out << "[ " << i.low << " , " << i.high << " ]" << '\n';
}

std::string CompoundDomain::toString() const {
    std::string text = "[";
    for (std::size_t k = 0; k < intervals_.size(); ++k) {
        if (k != 0) text += ", ";
        text += std::to_string(intervals_[k].low);
        if (intervals_[k].high != intervals_[k].low) {
            text += "..";
            text += std::to_string(intervals_[k].high);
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
        index_ = i + 1;
        if (index_ < intervals.size()) current_ = intervals[index_].low;
    }
}
