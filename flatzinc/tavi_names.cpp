/*
 * Hands out variable names that are unique and valid in the problem language, remembering each one
 * given out or reserved so that later requests step around it.
 */
#include "flatzinc/tavi_names.h"

#include <cctype>

namespace flatzinc {

bool NameBook::free(const std::string& name) const {
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The language reads these two words as its section headings in any letter case.
    if (upper == "VARIABLES" || upper == "CONSTRAINTS") return false;
    return !taken_.contains(name);
}

std::string NameBook::take(std::string_view wanted) {
    std::string base;
    for (char c : wanted) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) base += c;
    }
    // 3x becomes v3x, and a name without letters or digits becomes v.
    if (base.empty() || std::isdigit(static_cast<unsigned char>(base.front())) != 0) base = "v" + base;
    std::string name = base;
    // When q3 is taken, q3v2 is tried, then q3v3; constraints becomes constraintsv2 in the same
    // way.
    for (int k = 2; !free(name); ++k) name = base + "v" + std::to_string(k);
    taken_.insert(name);
    return name;
}

std::string NameBook::takeIntroduced() {
    std::string name;
    do {
        name = "t" + std::to_string(++introduced_);
    } while (!free(name));
    taken_.insert(name);
    return name;
}

}  // namespace flatzinc
