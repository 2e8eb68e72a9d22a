#pragma once
// Helpers of the search tests: problems are written as problem text and read by the parser.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "search/search.h"
#include "model/csp.h"
#include "search/propagation_algorithm.h"
#include "search/search_control.h"
#include "search/solution_table.h"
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

enum class Method { Backtracking, ForwardChecking, PartialLookAhead, FullLookAhead, ArcConsistency };

inline const char* methodName(Method method) {
    switch (method) {
        case Method::Backtracking: return "Backtracking";
        case Method::ForwardChecking: return "ForwardChecking";
        case Method::PartialLookAhead: return "PartialLookAhead";
        case Method::FullLookAhead: return "FullLookAhead";
        case Method::ArcConsistency: return "ArcConsistency";
    }
    return "?";
}

inline const std::vector<Method>& allMethods() {
    static const std::vector<Method> methods{Method::Backtracking, Method::ForwardChecking,
                                             Method::PartialLookAhead, Method::FullLookAhead,
                                             Method::ArcConsistency};
    return methods;
}

inline const std::vector<Method>& propagationMethods() {
    static const std::vector<Method> methods{Method::ForwardChecking, Method::PartialLookAhead,
                                             Method::FullLookAhead, Method::ArcConsistency};
    return methods;
}

inline std::unique_ptr<PropagationAlgorithm> makeAlgorithm(Method method) {
    switch (method) {
        case Method::ForwardChecking: return std::make_unique<ForwardChecking>();
        case Method::PartialLookAhead: return std::make_unique<PartialLookAhead>();
        case Method::FullLookAhead: return std::make_unique<FullLookAhead>();
        case Method::ArcConsistency: return std::make_unique<ArcConsistency>();
        case Method::Backtracking: break;
    }
    return nullptr;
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
        if (method == Method::Backtracking) {
            searchByBacktracking(problem, control);
        } else {
            searchByPropagation(problem, control);
        }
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
