#pragma once
// A stack kept in fixed chunks: it grows without copying what it holds and without a doubling
// vector's spare half, and a chunk emptied by pops stays for the pushes that follow (a search
// goes up and down the same levels).

#include <cstddef>
#include <memory>
#include <vector>

template <class T>
class ChunkedStack {
public:
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    void push_back(const T& item) {
        const std::size_t offset = size_ % kChunk;
        // Only a push at a chunk's start can need a new one.
        if (offset == 0 && size_ / kChunk == chunks_.size()) [[unlikely]] addChunk();
        chunks_[size_ / kChunk][offset] = item;
        ++size_;
    }
    void pop_back() { --size_; }
    T& back() { return (*this)[size_ - 1]; }
    const T& back() const { return (*this)[size_ - 1]; }
    T& operator[](std::size_t k) { return chunks_[k / kChunk][k % kChunk]; }
    const T& operator[](std::size_t k) const { return chunks_[k / kChunk][k % kChunk]; }
    void clear() {
        chunks_.clear();
        size_ = 0;
    }

private:
    // Out of line: pushes are inlined into the search's hottest paths, and this is rare.
    [[gnu::noinline]] void addChunk() { chunks_.push_back(std::make_unique<T[]>(kChunk)); }

    static constexpr std::size_t kChunk = 4096;
    std::vector<std::unique_ptr<T[]>> chunks_;
    std::size_t size_ = 0;
};
