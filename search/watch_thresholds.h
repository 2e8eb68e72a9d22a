#pragma once
// From what size a look-ahead or arc consistency pass works through its watch: on a small
// problem, a plain walk over every variable or constraint costs less than keeping the watch.
// The tests lower them to run the watches on small problems.

#include <cstddef>

struct WatchThresholds {
    static inline std::size_t linkedVariables = 512;  // look-ahead
    static inline std::size_t constraints = 1024;     // arc consistency
    // A pass walks them all in order once more than one in this many are to be visited (0: never).
    static inline std::size_t lookAheadShare = 8;
    static inline std::size_t arcConsistencyShare = 4;
};
