#pragma once
// A domain stored as a sorted list of disjoint, non-touching closed intervals.

#include <cstdint>
#include <vector>

#include "model/domain.h"

struct Interval {
    std::int32_t low;
    std::int32_t high;  // low <= high
    bool operator==(const Interval&) const = default;
};

class CompoundDomain final : public Domain {
public:
    CompoundDomain() = default;
    CompoundDomain(const CompoundDomain&) = default;
    CompoundDomain& operator=(const CompoundDomain&) = default;
    CompoundDomain(CompoundDomain&&) noexcept = default;
    CompoundDomain& operator=(CompoundDomain&&) noexcept = default;

    void addValue(std::int32_t value) override;
    void addRange(std::int32_t low, std::int32_t high) override;
    void removeValue(std::int32_t value) override;
    // Removes every member low..high; nothing when low > high.
    void removeRange(std::int32_t low, std::int32_t high) override;
    void reduceTo(std::int32_t value) override;
    std::unique_ptr<DomainIterator> createIterator() const override;
    bool contains(std::int32_t value) const override;
    bool isEmpty() const override { return intervals_.empty(); }
    std::int32_t minValue() const override;
    std::int32_t maxValue() const override;
    std::int32_t size() const override;
    using Domain::print;
    void print(std::ostream& out) const override;
    std::string toString() const override;

    // The canonical interval list, for walks and tests.
    const std::vector<Interval>& intervals() const { return intervals_; }
    // Puts back a canonical list saved earlier, reusing the storage already held.
    void restoreIntervals(const Interval* first, std::size_t count) { intervals_.assign(first, first + count); }
    bool operator==(const CompoundDomain& other) const { return intervals_ == other.intervals_; }

private:
    std::vector<Interval> intervals_;
};

class CompoundDomainIterator final : public DomainIterator {
public:
    explicit CompoundDomainIterator(const CompoundDomain& domain);

    bool hasNext() const override;
    std::int32_t next() override;
    void resync() override;

private:
    const CompoundDomain* domain_;  // not owned; outlives the iterator
    std::uint32_t index_ = 0;       // interval holding current_; the count once finished
    std::int32_t current_ = 0;      // what next() returns
    std::int32_t last_ = 0;         // what next() returned last
};
