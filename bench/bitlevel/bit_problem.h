#pragma once
// A problem of binary constraints over small domains, as the bit-level forward checker holds
// it: each domain one 64-bit word over at most 64 consecutive values, and for each ordered
// pair of constrained variables and each value of the first, the word of the second's values
// that every constraint on the pair allows with it.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class CSP;

namespace bitlevel {

using Word = std::uint64_t;

// A problem outside what the checker holds; the message says what and where.
class UnsupportedProblem : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Neighbour {
    std::uint32_t variable;       // the partner's position
    std::vector<Word> allowed;    // by this variable's value offset: the partner's allowed values
};

struct BitProblem {
    std::vector<std::string> names;          // by position, declaration order
    std::vector<std::int32_t> bases;         // by position: the value of bit 0
    std::vector<Word> domains;               // by position
    std::vector<std::vector<Neighbour>> neighbours;  // by position, partners in declaration order
};

// Throws UnsupportedProblem for a name declared twice, a domain wider than 64 consecutive
// values, a constraint that does not name exactly two variables, or an evaluation that fails.
BitProblem translate(const CSP& problem);

}  // namespace bitlevel
