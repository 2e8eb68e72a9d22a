#pragma once
// Problem texts the in-process benches build for themselves.

#include <string>

namespace bench_problems {

// The n queens, pairwise: qi!=qj, qi-qj!=j-i and qj-qi!=j-i for i<j, one pair a line.
inline std::string queens(int n) {
    std::string text = "Variables:\n";
    for (int i = 1; i <= n; ++i) text += "q" + std::to_string(i) + "::[1.." + std::to_string(n) + "]\n";
    text += "Constraints:\n";
    for (int i = 1; i <= n; ++i) {
        for (int j = i + 1; j <= n; ++j) {
            const std::string a = "q" + std::to_string(i), b = "q" + std::to_string(j), d = std::to_string(j - i);
            text += a + "!=" + b + " " + a + "-" + b + "!=" + d + " " + b + "-" + a + "!=" + d + "\n";
        }
    }
    return text;
}

}  // namespace bench_problems
