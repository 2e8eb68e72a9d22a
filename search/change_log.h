#pragma once
// The generation of the domains, which grows with every change of one, and the positions of the
// variables changed lately: what is worked out from the domains can be brought up to date by
// reading again only the variables changed since, as long as the log still holds them all.

#include <array>
#include <cstddef>
#include <cstdint>

class ChangeLog {
public:
    // Enough for the changes of a node of forward checking on long constraints; a consumer that
    // falls further behind works its sums out again from the domains.
    static constexpr std::size_t kKept = 1024;

    void record(std::uint32_t position) {
        ++generation_;
        positions_[generation_ % kKept] = position;
    }
    std::uint64_t generation() const { return generation_; }
    // Whether positionAt(g) is known for every g in (since, generation()].
    bool holdsSince(std::uint64_t since) const { return since <= generation_ && generation_ - since <= kKept; }
    // The position of the variable whose change made generation g.
    std::uint32_t positionAt(std::uint64_t g) const { return positions_[g % kKept]; }

private:
    std::uint64_t generation_ = 0;
    std::array<std::uint32_t, kKept> positions_{};
};
