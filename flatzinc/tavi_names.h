#pragma once
// Names of the problem's variables in Tavi's language (a letter, then letters and digits):
// the model's own where it gives one, q[3] as q3, and short names for what the compiler
// introduced; each name once, and never one of the language's keywords.

#include <string>
#include <string_view>
#include <unordered_set>

namespace flatzinc {

class NameBook {
public:
    // The model's name made readable in the language, changed as little as needed to be new.
    std::string take(std::string_view wanted);
    // t1, t2, ... skipping what is taken.
    std::string takeIntroduced();
    // Reserves a name as it is, so that later names avoid it.
    void reserve(const std::string& name) { taken_.insert(name); }

private:
    bool free(const std::string& name) const;

    std::unordered_set<std::string> taken_;  // compared as written; the keywords in any case
    int introduced_ = 0;
};

}  // namespace flatzinc
