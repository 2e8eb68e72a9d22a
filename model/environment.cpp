/*
 * Looks up and prints a map of names to numbers: an unbound name throws instead of quietly being
 * added as 0, which the map's operator[] would do.
 */
#include "model/environment.h"

#include "model/csp_exception.h"

std::int32_t Environment::valueOf(const std::string& name) const {
    auto it = bindings_.find(name);
    if (it == bindings_.end()) throw VarException("Variable " + name + " not in environment.");
    return it->second;
}

std::string Environment::toString() const {
    std::string text;
    for (const auto& [name, value] : bindings_) {
        if (!text.empty()) text += ", ";
        text += name;
        text += '=';
        text += std::to_string(value);
    }
    return text;
}
