#pragma once
// The intervals of a domain: a short vector that holds one interval in place. Most domains of
// a large problem are one range, and a problem can have millions of them: each would otherwise
// cost a heap block of its own. The interval in place and the pointer to the heap's share their
// bytes (16 bytes in all), told apart by the capacity: 1 in place, more on the heap.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

struct Interval {
    std::int32_t low;
    std::int32_t high;  // low <= high
    bool operator==(const Interval&) const = default;
};

class IntervalList {
public:
    using value_type = Interval;
    using iterator = Interval*;
    using const_iterator = const Interval*;

    IntervalList() {}  // NOLINT(modernize-use-equals-default): the union's members are not defaulted
    ~IntervalList() { leaveHeap(); }
    IntervalList(const IntervalList& other) { assign(other.begin(), other.end()); }
    IntervalList& operator=(const IntervalList& other) {
        if (this != &other) assign(other.begin(), other.end());
        return *this;
    }
    IntervalList(IntervalList&& other) noexcept { take(other); }
    IntervalList& operator=(IntervalList&& other) noexcept {
        if (this != &other) take(other);
        return *this;
    }

    Interval* begin() { return data(); }
    Interval* end() { return data() + size_; }
    const Interval* begin() const { return data(); }
    const Interval* end() const { return data() + size_; }
    Interval* data() { return onHeap() ? heap_.get() : &inline_; }
    const Interval* data() const { return onHeap() ? heap_.get() : &inline_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Interval& operator[](std::size_t k) { return data()[k]; }
    const Interval& operator[](std::size_t k) const { return data()[k]; }
    Interval& front() { return data()[0]; }
    const Interval& front() const { return data()[0]; }
    Interval& back() { return data()[size_ - 1]; }
    const Interval& back() const { return data()[size_ - 1]; }
    bool operator==(const IntervalList& other) const { return std::equal(begin(), end(), other.begin(), other.end()); }

    void clear() { size_ = 0; }
    void reserve(std::size_t capacity) {
        if (capacity > capacity_) moveTo(capacity);
    }
    void push_back(Interval interval) {
        reserve(size_ + 1 > capacity_ ? 2 * std::size_t{capacity_} : 0);
        data()[size_++] = interval;
    }
    // first..last must not lie in this list.
    void assign(const Interval* first, const Interval* last) {
        const auto count = static_cast<std::size_t>(last - first);
        size_ = 0;
        reserve(count);
        std::copy(first, last, data());
        size_ = static_cast<std::uint32_t>(count);
    }
    // first..last must not lie in this list. Returns where the first inserted one is.
    Interval* insert(const Interval* position, const Interval* first, const Interval* last) {
        const auto at = static_cast<std::size_t>(position - data());
        const auto count = static_cast<std::size_t>(last - first);
        if (size_ + count > capacity_) moveTo(std::max(size_ + count, 2 * std::size_t{capacity_}));
        Interval* place = data() + at;
        std::move_backward(place, end(), end() + count);
        std::copy(first, last, place);
        size_ += static_cast<std::uint32_t>(count);
        return place;
    }
    Interval* insert(const Interval* position, Interval interval) { return insert(position, &interval, &interval + 1); }
    Interval* erase(const Interval* first, const Interval* last) {
        Interval* from = data() + (first - data());
        Interval* rest = data() + (last - data());
        std::move(rest, end(), from);
        size_ -= static_cast<std::uint32_t>(rest - from);
        return from;
    }

private:
    bool onHeap() const { return capacity_ > 1; }
    // capacity > 1
    void moveTo(std::size_t capacity) {
        auto grown = std::make_unique<Interval[]>(capacity);
        std::copy(begin(), end(), grown.get());
        if (onHeap()) {
            heap_ = std::move(grown);
        } else {
            std::construct_at(&heap_, std::move(grown));
        }
        capacity_ = static_cast<std::uint32_t>(capacity);
    }
    // Frees the heap's intervals, if any, and holds the one in place again (its value unset).
    void leaveHeap() {
        if (!onHeap()) return;
        std::destroy_at(&heap_);
        std::construct_at(&inline_, Interval{0, 0});
        capacity_ = 1;
    }
    void take(IntervalList& other) {
        leaveHeap();
        const std::uint32_t capacity = other.capacity_;
        if (other.onHeap()) {
            std::destroy_at(&inline_);
            std::construct_at(&heap_, std::move(other.heap_));
            other.leaveHeap();
        } else {
            inline_ = other.inline_;
        }
        size_ = other.size_;
        capacity_ = capacity;
        other.size_ = 0;
    }

    union {
        Interval inline_{0, 0};             // while capacity_ is 1
        std::unique_ptr<Interval[]> heap_;  // while it is more
    };
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 1;
};
