#pragma once
// A list of objects kept by value in chunks that never move: an object's address stays valid
// while the list grows, as with a list of pointers to objects of their own, without a heap
// block and a pointer for each (a problem holds millions of variables and constraints). The
// chunks double from a few objects up to a fixed size, so a small list stays small.
//
// Elements are reached as Held<T>, which reads as the pointer the list used to hold.

#include <bit>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

template <class T>
class Held {
public:
    explicit Held(T* object) : object_(object) {}
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    T* get() const { return object_; }
    bool operator==(const Held& other) const { return object_ == other.object_; }

private:
    T* object_;
};

template <class T>
class StableList {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Held<T>;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Held<T>;

        Iterator() = default;
        Iterator(const std::vector<std::vector<T>>* chunks, std::size_t chunk) : chunks_(chunks), chunk_(chunk) {}
        Held<T> operator*() const { return Held<T>(const_cast<T*>(&(*chunks_)[chunk_][offset_])); }
        Iterator& operator++() {
            if (++offset_ == (*chunks_)[chunk_].size()) {
                ++chunk_;
                offset_ = 0;
            }
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return chunk_ == other.chunk_ && offset_ == other.offset_; }

    private:
        const std::vector<std::vector<T>>* chunks_ = nullptr;
        std::size_t chunk_ = 0;
        std::size_t offset_ = 0;
    };

    StableList() = default;
    StableList(const StableList&) = delete;
    StableList& operator=(const StableList&) = delete;
    // The objects stay where they are: a moved list's elements are the same objects.
    StableList(StableList&& other) noexcept
        : chunks_(std::move(other.chunks_)), size_(std::exchange(other.size_, 0)) {
        other.chunks_.clear();
    }
    StableList& operator=(StableList&& other) noexcept {
        chunks_ = std::move(other.chunks_);
        other.chunks_.clear();
        size_ = std::exchange(other.size_, 0);
        return *this;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Only the chunks' table can be made ready: the chunks come as the list grows.
    void reserve(std::size_t) {}

    template <class... Arguments>
    T& emplace_back(Arguments&&... arguments) {
        if (chunks_.empty() || chunks_.back().size() == chunks_.back().capacity()) {
            const std::size_t room = chunkSize(chunks_.size());
            chunks_.emplace_back().reserve(room);
        }
        T& added = chunks_.back().emplace_back(std::forward<Arguments>(arguments)...);
        ++size_;
        return added;
    }

    Held<T> operator[](std::size_t k) const {
        if (k < kDoublingTotal) {
            const std::size_t chunk = static_cast<std::size_t>(std::bit_width(k / kFirst + 1)) - 1;
            return element(chunk, k - kFirst * ((std::size_t{1} << chunk) - 1));
        }
        const std::size_t past = k - kDoublingTotal;
        return element(kDoublingChunks + past / kLargest, past % kLargest);
    }
    Held<T> at(std::size_t k) const {
        if (k >= size_) throw std::out_of_range("StableList::at");
        return (*this)[k];
    }
    Held<T> front() const { return element(0, 0); }
    Held<T> back() const { return Held<T>(const_cast<T*>(&chunks_.back().back())); }
    Iterator begin() const { return Iterator(&chunks_, 0); }
    // Past the last chunk: stepping off any chunk's last object leads to the next chunk.
    Iterator end() const { return Iterator(&chunks_, chunks_.size()); }

private:
    static constexpr std::size_t kFirst = 8;            // objects in the first chunk
    static constexpr std::size_t kDoublingChunks = 12;  // then each twice the one before
    static constexpr std::size_t kLargest = kFirst << kDoublingChunks;
    static constexpr std::size_t kDoublingTotal = kFirst * ((std::size_t{1} << kDoublingChunks) - 1);

    static std::size_t chunkSize(std::size_t chunk) {
        return chunk < kDoublingChunks ? kFirst << chunk : kLargest;
    }
    Held<T> element(std::size_t chunk, std::size_t offset) const {
        return Held<T>(const_cast<T*>(&chunks_[chunk][offset]));
    }

    std::vector<std::vector<T>> chunks_;
    std::size_t size_ = 0;
};
