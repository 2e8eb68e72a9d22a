#pragma once
// Why a FlatZinc model cannot be taken: the message names the line and what stands on it.

#include <stdexcept>
#include <string>

namespace flatzinc {

class FlatZincError : public std::runtime_error {
public:
    FlatZincError(int line, const std::string& what)
        : std::runtime_error("Line " + std::to_string(line) + ": " + what), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

}  // namespace flatzinc
