#pragma once
// Random problems for the tests that compare runs with one another or with an enumeration.

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace search_test {

// Small random problems: a few variables over small domains with negatives and gaps, and
// constraints of sums of products, each naming at least one variable. No division, so no
// evaluation can fail and every method must agree.
class ProblemGenerator {
public:
    explicit ProblemGenerator(unsigned seed) : random_(seed) {}

    std::string declarations() {
        std::vector<std::string> pool{"a", "B", "c1", "x", "Y"};
        std::shuffle(pool.begin(), pool.end(), random_);
        names_.assign(pool.begin(), pool.begin() + uniform(1, 4));
        std::string text;
        for (const std::string& name : names_) text += name + "::" + domain() + "\n";
        return text;
    }

    std::string relations() {
        std::string text;
        const int count = uniform(1, 4);
        for (int i = 0; i < count; ++i) text += relation() + "\n";
        return text;
    }

private:
    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool chance(int percent) { return uniform(1, 100) <= percent; }

    std::string domain() {
        std::string text;
        if (!chance(3)) {
            for (int value = -3; value <= 4; ++value) {
                if (!chance(55)) continue;
                if (!text.empty()) text += ", ";
                text += std::to_string(value);
            }
        }
        return "[" + text + "]";
    }

    std::string factor(bool& namesVariable) {
        if (chance(60)) {
            namesVariable = true;
            return names_[static_cast<std::size_t>(uniform(0, static_cast<int>(names_.size()) - 1))];
        }
        const int value = uniform(-3, 3);
        return value < 0 ? "- " + std::to_string(-value) : std::to_string(value);
    }

    std::string sum(bool& namesVariable) {
        std::string text;
        const int terms = uniform(1, 3);
        for (int t = 0; t < terms; ++t) {
            if (t > 0) text += chance(50) ? " + " : " - ";
            text += factor(namesVariable);
            if (chance(30)) text += " * " + factor(namesVariable);
        }
        return text;
    }

    std::string relation() {
        static const char* const kOperators[] = {"<", ">", "<=", ">=", "=", "!="};
        bool namesVariable = false;
        std::string left = sum(namesVariable);
        const std::string right = sum(namesVariable);
        if (!namesVariable) left += " + " + names_.front();
        return left + " " + kOperators[uniform(0, 5)] + " " + right;
    }

    std::mt19937 random_;
    std::vector<std::string> names_;
};

}  // namespace search_test
