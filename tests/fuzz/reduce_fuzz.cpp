// Arc consistency on problems read from the input. The reduction must leave its source alone,
// only ever shrink domains, keep every value that takes part in a solution, reach a fixed point
// (a second pass changes nothing), and write a problem that reads back.
//
// Inputs whose enumeration would be slow are skipped: the support test of a constraint walks
// the product of its variables' domains.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "search/search.h"
#include "model/compound_domain.h"
#include "search/search_control.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/problem_checks.h"

namespace {

constexpr std::size_t kMaxVariables = 16;
constexpr std::size_t kMaxConstraints = 24;
constexpr std::size_t kMaxArity = 3;
constexpr std::int64_t kMaxDomainSize = 32;
constexpr std::int64_t kMaxConstraintTuples = 1024;
constexpr std::int64_t kMaxBruteForceTuples = 4096;

bool smallEnough(const CSP& problem) {
    if (problem.variables->size() > kMaxVariables || problem.constraints->size() > kMaxConstraints) return false;
    for (const auto& variable : *problem.variables) {
        if (variable->domain().size() > kMaxDomainSize) return false;
    }
    for (const auto& constraint : *problem.constraints) {
        if (constraint->variableNames().size() > kMaxArity) return false;
        if (fuzz::tupleCount(problem.variablesOfConstraint(*constraint), kMaxConstraintTuples) > kMaxConstraintTuples) {
            return false;
        }
    }
    return true;
}

bool isSubset(const CompoundDomain& part, const CompoundDomain& whole) {
    auto it = part.createIterator();
    while (it->hasNext()) {
        if (!whole.contains(it->next())) return false;
    }
    return true;
}

// Runs arc consistency on a copy; null when the pass stopped or raised an evaluation error.
std::unique_ptr<CSP> reduce(const CSP& problem, const std::string& text, const std::atomic<bool>& stop) {
    SearchControl control;
    control.stopRequest = &stop;
    try {
        return arcConsistentCopy(problem, control);
    } catch (const VarException& e) {
        if (e.message().empty()) fuzz::fail("the reduction failed with an empty message", text);
    } catch (const SearchStopped&) {
    }
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::Watchdog watchdog(std::chrono::seconds(2));
    const std::string text = fuzz::textOf(data, size);
    CSP problem;
    if (!fuzz::readsInto(problem, text) || !smallEnough(problem)) return 0;
    std::atomic<bool> stop{false};
    const std::string before = problem.toString();

    std::unique_ptr<CSP> reduced;
    {
        fuzz::Armed armed(watchdog, stop);
        reduced = reduce(problem, text, stop);
    }
    if (problem.toString() != before) fuzz::fail("the reduction changed its source", text);
    if (reduced == nullptr) return 0;

    const std::string written = reduced->toString();
    CSP again;
    if (!fuzz::readsInto(again, written) || again.toString() != written) {
        fuzz::fail("the reduced problem does not read back as itself", written);
    }
    const VariableList& original = *problem.variables;
    const VariableList& shrunk = *reduced->variables;
    if (shrunk.size() != original.size()) fuzz::fail("the reduction changed the variables", written);
    for (std::size_t k = 0; k < original.size(); ++k) {
        if (!isSubset(shrunk[k]->domain(), original[k]->domain())) fuzz::fail("the reduction added values", written);
    }

    // Every value kept has its support within the kept domains, so a second pass finds nothing
    // to remove, and it evaluates only combinations the first pass already evaluated safely.
    std::unique_ptr<CSP> twice;
    {
        fuzz::Armed armed(watchdog, stop);
        SearchControl control;
        control.stopRequest = &stop;
        try {
            twice = arcConsistentCopy(*reduced, control);
        } catch (const VarException& e) {
            fuzz::fail("a second pass raised " + e.message(), written);
        } catch (const SearchStopped&) {
        }
    }
    if (twice != nullptr && twice->toString() != written) {
        fuzz::fail("a second pass changed the reduction", "-- once\n" + written + "-- twice\n" + twice->toString());
    }

    // No value of a solution may go.
    if (!fuzz::namesAreDistinct(problem) ||
        fuzz::tupleCount(fuzz::allVariables(problem), kMaxBruteForceTuples) > kMaxBruteForceTuples ||
        fuzz::evaluationCanFail(problem)) {
        return 0;
    }
    fuzz::forEachTuple(fuzz::allVariables(problem), [&](const Environment& env) {
        for (const auto& constraint : *problem.constraints) {
            if (!constraint->isSatisfied(env)) return true;
        }
        for (const auto& variable : shrunk) {
            if (!variable->domain().contains(env.valueOf(variable->getName()))) {
                fuzz::fail("the reduction removed a value of the solution " + env.toString(), written);
            }
        }
        return true;
    });
    return 0;
}
