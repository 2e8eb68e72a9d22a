#pragma once
// Brute-force facts about small problems, against which the fuzz targets judge the engine.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "model/csp.h"
#include "model/csp_exception.h"
#include "model/environment.h"
#include "tests/fuzz/fuzz_support.h"

namespace fuzz {

inline bool namesAreDistinct(const CSP& problem) {
    std::set<std::string> names;
    for (const auto& variable : *problem.variables) {
        if (!names.insert(variable->getName()).second) return false;
    }
    return true;
}

// The product of the domain sizes, or cap + 1 once it passes cap.
inline std::int64_t tupleCount(const VariableRefs& variables, std::int64_t cap) {
    std::int64_t product = 1;
    for (const Variable* variable : variables) product = cappedProduct(product, variable->domain().size(), cap);
    return product;
}

inline VariableRefs allVariables(const CSP& problem) {
    VariableRefs all;
    for (const auto& variable : *problem.variables) all.push_back(variable.get());
    return all;
}

// Calls visit with an environment for every combination of values of variables, in ascending
// lexicographic order of the list; stops early when visit returns false.
inline void forEachTuple(const VariableRefs& variables, const std::function<bool(const Environment&)>& visit) {
    // No combination at all: do not walk the product of the domains before the empty one.
    for (const Variable* variable : variables) {
        if (variable->domain().isEmpty()) return;
    }
    Environment env;
    std::function<bool(std::size_t)> extend = [&](std::size_t position) {
        if (position == variables.size()) return visit(env);
        auto it = variables[position]->domain().createIterator();
        while (it->hasNext()) {
            env.bind(variables[position]->getName(), it->next());
            if (!extend(position + 1)) return false;
        }
        return true;
    };
    extend(0);
}

// Does evaluating some constraint on some combination of its variables' values raise an error?
// When not, no search or pass over the problem may raise one either.
inline bool evaluationCanFail(const CSP& problem) {
    for (const auto& constraint : *problem.constraints) {
        bool failed = false;
        forEachTuple(problem.variablesOfConstraint(*constraint), [&](const Environment& env) {
            try {
                constraint->isSatisfied(env);
            } catch (const VarException&) {
                failed = true;
            }
            return !failed;
        });
        if (failed) return true;
    }
    return false;
}

// Every full assignment that satisfies the constraints, each as its text (e.g. "x=1, y=2"), in
// lexicographic order of declaration. Constraints that name no variable count only when
// withConstant is set. Requires distinct names and no possible evaluation error.
inline std::vector<std::string> bruteForceSolutions(const CSP& problem, bool withConstant) {
    std::vector<std::string> solutions;
    forEachTuple(allVariables(problem), [&](const Environment& env) {
        bool holds = true;
        for (const auto& constraint : *problem.constraints) {
            if (!withConstant && constraint->variableNames().empty()) continue;
            if (!constraint->isSatisfied(env)) {
                holds = false;
                break;
            }
        }
        if (holds) solutions.push_back(env.toString());
        return true;
    });
    return solutions;
}

}  // namespace fuzz
