#pragma once
// A binding of variable names to values; its text form is the text of a solution.

#include <cstdint>
#include <map>
#include <string>

class Environment {
public:
    Environment() = default;
    explicit Environment(std::map<std::string, std::int32_t> bindings) : bindings_(std::move(bindings)) {}

    // Binds name to value, replacing an earlier binding of that name.
    void bind(const std::string& name, std::int32_t value) { bindings_[name] = value; }
    // Throws VarException "Variable <name> not in environment." for an unbound name.
    std::int32_t valueOf(const std::string& name) const;
    bool isBound(const std::string& name) const { return bindings_.count(name) != 0; }
    // "x=1, y=-2" in ascending byte order of the names; empty for no binding.
    std::string toString() const;

    const std::map<std::string, std::int32_t>& bindings() const { return bindings_; }
    bool operator==(const Environment&) const = default;

private:
    std::map<std::string, std::int32_t> bindings_;
};
