#pragma once
// Helpers of the search tests: problems are written as problem text and read by the parser.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "search/search.h"
#include "model/csp.h"
#include "search/propagation_algorithm.h"
#include "search/search_control.h"
#include "search/solution_table.h"
#include "search/strategy_catalog.h"
#include "search/value_heuristic.h"
#include "search/variable_heuristic.h"

namespace search_test {

// "Variables:\n<declarations>\nConstraints:\n<relations>\n"
inline std::string problemText(const std::string& declarations, const std::string& relations) {
    return "Variables:\n" + declarations + "\nConstraints:\n" + relations + "\n";
}

inline std::unique_ptr<CSP> parseProblem(const std::string& declarations, const std::string& relations) {
    auto problem = std::make_unique<CSP>();
    problem->parse(problemText(declarations, relations));
    return problem;
}

inline std::string domainOf(const CSP& problem, const std::string& name) {
    return problem.findVariable(name)->domain().toString();
}

// Every domain, in declaration order, e.g. "x::[1..2] y::[3]".
inline std::string domainsOf(const CSP& problem) {
    std::string text;
    for (const auto& variable : *problem.variables) {
        if (!text.empty()) text += ' ';
        text += variable->toString();
    }
    return text;
}

inline std::vector<std::string> textsOf(const SolutionTable& solutions) { return solutions.texts(); }

// Assigns value to the named variable and makes it the one just assigned, as the search does
// before it propagates.
inline void assignCurrent(CSP& problem, const std::string& name, std::int32_t value) {
    problem.currentVariable = problem.findVariable(name);
    problem.currentVariable->assign(value);
}

// A search the catalog offers, in its terms: a method, and for one that propagates, its
// algorithm. The named ones are the tests' shorthand for a case that needs a particular search;
// the lists, names and algorithms come from the catalog.
struct Method {
    SearchMethod method = SearchMethod::Backtracking;
    std::optional<PropagationChoice> propagation;  // set exactly when the method propagates

    static const Method Backtracking, ForwardChecking, PartialLookAhead, FullLookAhead, ArcConsistency;
    bool operator==(const Method&) const = default;
};
inline const Method Method::Backtracking{SearchMethod::Backtracking, std::nullopt};
inline const Method Method::ForwardChecking{SearchMethod::Propagation, PropagationChoice::ForwardChecking};
inline const Method Method::PartialLookAhead{SearchMethod::Propagation, PropagationChoice::PartialLookAhead};
inline const Method Method::FullLookAhead{SearchMethod::Propagation, PropagationChoice::FullLookAhead};
inline const Method Method::ArcConsistency{SearchMethod::Propagation, PropagationChoice::ArcConsistency};

// The search that the method and algorithm of settings-like choices name.
inline Method methodOf(SearchMethod method, PropagationChoice propagation) {
    if (!rowOf(searchMethods(), method).usesPropagation) return Method{method, std::nullopt};
    return Method{method, propagation};
}

// The command line's name of the algorithm, or of the method when it has none.
inline std::string methodName(const Method& method) {
    if (method.propagation) return std::string(rowOf(propagationAlgorithms(), *method.propagation).name);
    return std::string(rowOf(searchMethods(), method.method).name);
}

// Every search the catalog offers: each method, one that propagates once per algorithm.
inline const std::vector<Method>& allMethods() {
    static const std::vector<Method> methods = [] {
        std::vector<Method> all;
        for (const MethodRow& method : searchMethods()) {
            if (!method.usesPropagation) {
                all.push_back(Method{method.choice, std::nullopt});
                continue;
            }
            for (const PropagationRow& algorithm : propagationAlgorithms()) {
                all.push_back(Method{method.choice, algorithm.choice});
            }
        }
        return all;
    }();
    return methods;
}

inline const std::vector<Method>& propagationMethods() {
    static const std::vector<Method> methods = [] {
        std::vector<Method> propagating;
        for (const Method& method : allMethods()) {
            if (method.propagation) propagating.push_back(method);
        }
        return propagating;
    }();
    return methods;
}

inline std::unique_ptr<PropagationAlgorithm> makeAlgorithm(const Method& method) {
    if (!method.propagation) return nullptr;
    return rowOf(propagationAlgorithms(), *method.propagation).make();
}

// The strategy objects of one solve; the problem only points to them.
struct Strategy {
    explicit Strategy(Method method) : method(method), algorithm(makeAlgorithm(method)) {}
    Strategy(const Strategy&) = delete;  // the heuristic pointers point into the object
    Strategy& operator=(const Strategy&) = delete;

    void attachTo(CSP& problem, std::int32_t limit) {
        problem.solutionLimit = limit;
        problem.propagation = algorithm.get();
        problem.variableHeuristic = variableHeuristic;
        problem.valueHeuristic = valueHeuristic;
    }
    SolutionTable run(CSP& problem) {
        SolutionTable solutions;
        SearchControl control;
        control.sink = &solutions;
        run(problem, control);
        return solutions;
    }
    // The same search under a control (sink, stop request, statistics).
    void run(CSP& problem, SearchControl& control) {
        rowOf(searchMethods(), method.method).run(problem, control);
    }

    Method method;
    std::unique_ptr<PropagationAlgorithm> algorithm;
    DefaultVariableOrder defaultOrder;
    GrowingOrderHeuristic growing;
    VariableHeuristic* variableHeuristic = &defaultOrder;
    ValueHeuristic* valueHeuristic = &growing;
};

// Solves with the given method, default variable order and growing values unless told otherwise.
inline std::vector<std::string> solve(CSP& problem, Method method, std::int32_t limit = -1,
                                      VariableHeuristic* variableHeuristic = nullptr,
                                      ValueHeuristic* valueHeuristic = nullptr) {
    Strategy strategy(method);
    if (variableHeuristic != nullptr) strategy.variableHeuristic = variableHeuristic;
    if (valueHeuristic != nullptr) strategy.valueHeuristic = valueHeuristic;
    strategy.attachTo(problem, limit);
    return textsOf(strategy.run(problem));
}

inline std::vector<std::string> solve(const std::string& declarations, const std::string& relations,
                                      Method method, std::int32_t limit = -1) {
    auto problem = parseProblem(declarations, relations);
    return solve(*problem, method, limit);
}

}  // namespace search_test
