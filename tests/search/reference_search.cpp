/*
 * Solves a problem by plain enumeration and deep copies, counting nodes, failures, checks,
 * removals and depth, to give results that the engine can be compared with. A search first cuts
 * the root domains, except in backtracking, then labels one variable at a time: it swaps in a copy
 * of the variable list, assigns, propagates or checks, and recurses. On the way back the parent's
 * list returns and the tried value is dropped from it. The propagation algorithms share one
 * question, whether a value can be extended to a full assignment that satisfies given constraints,
 * and they ask it of the domains as they stand at that moment.
 */
#include "tests/search/reference_search.h"

#include <algorithm>
#include <deque>

#include "model/environment.h"

namespace reference {

using search_test::Method;

namespace {

// The problem's lists as the reference reads them: the one place to adapt if they change shape.
VariableList& variablesOf(CSP& problem) { return *problem.variables; }
ConstraintList& constraintsOf(CSP& problem) { return *problem.constraints; }

// Constraints are evaluated through here, so that each evaluation adds one check whether it holds
// or not.
bool holds(const Constraint& constraint, const Environment& env, Counts& counts) {
    ++counts.checks;
    return constraint.isSatisfied(env);
}

// Counts the removals made by consistency and propagation. The value that the search drops after
// trying it bypasses this function and is not counted.
void remove(Variable& variable, std::int32_t value, Counts& counts) {
    variable.domain().removeValue(value);
    ++counts.removals;
}

bool anyDomainEmpty(CSP& problem) {
    for (const auto& variable : variablesOf(problem)) {
        if (variable->domain().isEmpty()) return true;
    }
    return false;
}

bool anyUnassigned(CSP& problem) { return !problem.unassignedVariables().empty(); }

// A value b of q survives only if the current variable's value and b together extend to an
// assignment satisfying all constraints on both at once. With x=0, x+y+w=1 and x+y=w, y=0 would
// need w to be 1 and 0 together, so it goes, though each constraint alone allows it. Variables
// handled later see the domains already cut for earlier ones.
void forwardChecking(CSP& problem, Counts& counts) {
    Variable* c = problem.currentVariable;
    if (c == nullptr) return;
    const std::int32_t cv = c->getValue();
    for (Variable* q : problem.unassignedVariables()) {
        const ConstraintRefs both = problem.constraintsOnAll({c, q});
        const VariableRefs named = problem.variablesOfConstraints(both);
        // valuesOf returns a separate list, so removing b from the domain does not disturb the
        // loop.
        for (std::int32_t b : valuesOf(q->domain())) {
            Environment env;
            env.bind(c->getName(), cv);
            env.bind(q->getName(), b);
            if (!hasSupport(both, named, env, 0, counts)) remove(*q, b, counts);
        }
    }
}

// Forward checking, then each unassigned variable against its partners: the later ones, or
// with `all` every other one. Only the revised variable loses values.
void lookAhead(CSP& problem, bool all, Counts& counts) {
    forwardChecking(problem, counts);
    const VariableRefs unassigned = problem.unassignedVariables();
    const std::size_t n = unassigned.size();
    // The last unassigned variable has no later partner, so the partial form leaves it out. With
    // three variables it revises 0 against 1 and 2, then 1 against 2; the full form also revises 1
    // against 0, and 2 against 0 and 1. Testing n for 0 keeps the unsigned n - 1 from wrapping
    // around.
    const std::size_t revised = all ? n : (n == 0 ? 0 : n - 1);
    for (std::size_t i = 0; i < revised; ++i) {
        Variable* x = unassigned[i];
        // Constraints and names do not depend on the value tried, so they are gathered once for
        // each x.
        std::vector<std::pair<ConstraintRefs, VariableRefs>> partners;
        for (std::size_t j = 0; j < n; ++j) {
            if (j == i || (!all && j < i)) continue;
            ConstraintRefs shared = problem.constraintsOnAll({x, unassigned[j]});
            VariableRefs named = problem.variablesOfConstraints(shared);
            partners.emplace_back(std::move(shared), std::move(named));
        }
        for (std::int32_t d : valuesOf(x->domain())) {
            Environment env;
            env.bind(x->getName(), d);
            // Each partner is asked separately, and the first that gives d no support settles it;
            // without the break d would be removed and counted again.
            for (const auto& [shared, named] : partners) {
                if (!hasSupport(shared, named, env, 0, counts)) {
                    remove(*x, d, counts);
                    break;
                }
            }
        }
    }
}

// A queue Q of constraints to revise and a list D of those revised since they last left Q.
void arcConsistency(CSP& problem, Counts& counts) {
    std::deque<Constraint*> queue;
    for (const auto& constraint : constraintsOf(problem)) queue.push_back(constraint.get());
    std::vector<Constraint*> revised;
    while (!queue.empty()) {
        // The constraint stays at the front of the queue during its revision and is not yet in the
        // revised list, so its own removals do not queue it again. Each constraint is thus in
        // exactly one of the two lists.
        Constraint* c = queue.front();
        const VariableRefs named = problem.variablesOfConstraint(*c);
        const ConstraintRefs one{c};
        for (Variable* x : named) {
            bool changed = false;
            for (std::int32_t b : valuesOf(x->domain())) {
                Environment env;
                env.bind(x->getName(), b);
                if (!hasSupport(one, named, env, 0, counts)) {
                    remove(*x, b, counts);
                    changed = true;
                }
            }
            if (!changed) continue;
            // A smaller domain of x may have taken support from the constraints that name x, so
            // those already revised go back to the queue. Those still waiting need no second
            // entry. Since each return follows a removal and domains are finite, the loop ends.
            for (auto it = revised.begin(); it != revised.end();) {
                if ((*it)->variableNames().count(x->getName()) != 0) {
                    queue.push_back(*it);
                    it = revised.erase(it);
                } else {
                    ++it;
                }
            }
        }
        queue.pop_front();
        revised.push_back(c);
    }
}

// The search over deep copies: every tentative assignment works on a copy of its parent's list.
class Searcher {
public:
    Searcher(CSP& problem, Method method, const VariableHeuristic& variableHeuristic,
             const ValueHeuristic& valueHeuristic, std::int32_t limit)
        : problem_(problem), method_(method), variableHeuristic_(variableHeuristic),
          valueHeuristic_(valueHeuristic), limit_(limit) {}

    // Good for one call, since the result is moved out. Lists still saved when the limit stops the
    // search are put back before returning.
    Result run() {
        if (method_ == Method::Backtracking) {
            extendBacktracking(nullptr);
        } else {
            if (method_ == Method::ArcConsistency) {
                arcConsistency(problem_, result_.counts);
            } else {
                nodeConsistency(problem_, result_.counts);
            }
            extendPropagation();
        }
        while (!saved_.empty()) restore();
        return std::move(result_);
    }

private:
    // The parent's list moves to the stack and the problem goes on with the copies, so a variable
    // must be looked up again by position after this call.
    void save() {
        VariableList copy;
        for (const auto& variable : variablesOf(problem_)) copy.emplace_back(*variable);
        saved_.push_back(std::move(variablesOf(problem_)));
        variablesOf(problem_) = std::move(copy);
    }

    void restore() {
        variablesOf(problem_) = std::move(saved_.back());
        saved_.pop_back();
    }

    // Called only when no variable is unassigned, so each has a value to read. True means the
    // limit is reached and stops the whole search; a limit of -1 never equals a size, so the
    // search then runs to the end.
    bool record() {
        Environment bindings;
        for (const auto& variable : variablesOf(problem_)) bindings.bind(variable->getName(), variable->getValue());
        result_.solutions.push_back(bindings.toString());
        return static_cast<std::int64_t>(result_.solutions.size()) == limit_;
    }

    // The position of the variable to label next.
    std::size_t choose() {
        // A heuristic may return a variable that already has a value; the first unassigned one
        // then takes its place. Callers must make sure there is one.
        const Variable* chosen = variableHeuristic_.selectVariable(problem_);
        if (chosen->isAssigned()) chosen = problem_.unassignedVariables().front();
        const VariableList& variables = variablesOf(problem_);
        for (std::size_t p = 0; p < variables.size(); ++p) {
            if (variables[p].get() == chosen) return p;
        }
        return variables.size();  // not one of ours: the lookup below fails loudly
    }

    // Do the constraints that the assignment of `assigned` completed hold (at the root, those
    // that name no variable)? Constraints completed earlier are not evaluated again.
    bool completedHold(const Variable* assigned) {
        for (const auto& constraint : constraintsOf(problem_)) {
            const auto& names = constraint->variableNames();
            if (assigned != nullptr && names.count(assigned->getName()) == 0) continue;
            Environment env;
            bool complete = true;
            for (const std::string& name : names) {
                const Variable* variable = problem_.findVariable(name);
                if (!variable->isAssigned()) {
                    complete = false;
                    break;
                }
                env.bind(name, variable->getValue());
            }
            // The first constraint that fails ends the test, so the ones after it add no checks.
            if (complete && !holds(*constraint, env, result_.counts)) return false;
        }
        return true;
    }

    bool extendBacktracking(const Variable* assigned) {
        if (!completedHold(assigned)) {
            // The root call has no assignment to blame, so a failure there is not counted.
            if (assigned != nullptr) ++result_.counts.failures;
            return false;
        }
        if (!anyUnassigned(problem_)) return record();
        return tryValues(choose());
    }

    // Unlike extendBacktracking this evaluates no constraint: the values still present are those
    // that root consistency and propagation have left.
    bool extendPropagation() {
        if (!anyUnassigned(problem_)) return record();
        return tryValues(choose());
    }

    bool tryValues(std::size_t position) {
        while (true) {
            // This one test ends the loop in two cases: a domain was already emptied before the
            // call, or the last value at this position has been tried and removed.
            if (anyDomainEmpty(problem_)) return false;
            const std::int32_t value = valueHeuristic_.selectValue(variablesOf(problem_).at(position)->domain());
            save();
            ++result_.counts.nodes;
            // The stack holds one list for each assignment on the current path, so the first
            // assignment has depth 1.
            result_.counts.depth = std::max<std::uint64_t>(result_.counts.depth, saved_.size());
            // Fetched after save(), so the assignment changes the copy. forwardChecking reads
            // currentVariable to learn which assignment to propagate.
            Variable& copy = *variablesOf(problem_).at(position);
            problem_.currentVariable = &copy;
            copy.assign(value);
            bool limitReached = false;
            if (method_ == Method::Backtracking) {
                limitReached = extendBacktracking(&copy);
            } else {
                propagate(problem_, method_, result_.counts);
                // An emptied domain counts as a failure only while variables remain to be
                // labelled. The call below then returns false at the first test in tryValues.
                if (anyUnassigned(problem_) && anyDomainEmpty(problem_)) ++result_.counts.failures;
                limitReached = extendPropagation();
            }
            // Leaves without restoring; run() unwinds the stack.
            if (limitReached) return true;
            restore();
            // Must follow restore(): removed from the copy, the value would still be in the
            // parent's domain and be chosen again.
            variablesOf(problem_).at(position)->domain().removeValue(value);
        }
    }

    CSP& problem_;
    Method method_;
    const VariableHeuristic& variableHeuristic_;
    const ValueHeuristic& valueHeuristic_;
    std::int32_t limit_;
    std::vector<VariableList> saved_;
    Result result_;
};

}  // namespace

std::vector<std::int32_t> valuesOf(const CompoundDomain& domain) {
    std::vector<std::int32_t> values;
    for (const Interval& interval : domain.intervals()) {
        // The counter is 64 bits wide because a 32-bit one would overflow when stepping past an
        // interval that ends at the largest 32-bit value.
        for (std::int64_t v = interval.low; v <= interval.high; ++v) values.push_back(static_cast<std::int32_t>(v));
    }
    return values;
}

// Tries the values of the first unbound variable and recurses for the rest; constraints are
// evaluated only once all are bound. With x=0, y=0, w in [0..1] and the constraints x+y+w=1 and
// x+y=w in that order, w=0 fails the first (one check), w=1 passes it and fails the second (two
// more), so the answer is false after three checks.
bool hasSupport(const ConstraintRefs& constraints, const VariableRefs& variables, const Environment& env,
                std::size_t from, Counts& counts) {
    for (std::size_t i = from; i < variables.size(); ++i) {
        const std::string& name = variables[i]->getName();
        if (env.isBound(name)) continue;
        for (std::int32_t b : valuesOf(variables[i]->domain())) {
            Environment extended = env;
            extended.bind(name, b);
            if (hasSupport(constraints, variables, extended, i + 1, counts)) return true;
        }
        // No value of this variable worked, or its domain is empty; the variables after it have
        // been tried inside the recursion.
        return false;
    }
    for (const Constraint* constraint : constraints) {
        if (!holds(*constraint, env, counts)) return false;
    }
    return true;
}

// Only constraints naming exactly one variable are used: x>1 on [1..3] costs three checks and
// removes 1.
void nodeConsistency(CSP& problem, Counts& counts) {
    for (const auto& constraint : constraintsOf(problem)) {
        if (constraint->variableNames().size() != 1) continue;
        Variable* x = problem.variablesOfConstraint(*constraint).front();
        for (std::int32_t a : valuesOf(x->domain())) {
            Environment env;
            env.bind(x->getName(), a);
            if (!holds(*constraint, env, counts)) remove(*x, a, counts);
        }
    }
}

// Backtracking matches no branch, so it propagates nothing.
void propagate(CSP& problem, Method method, Counts& counts) {
    if (method == Method::ForwardChecking) {
        forwardChecking(problem, counts);
    } else if (method == Method::PartialLookAhead) {
        lookAhead(problem, false, counts);
    } else if (method == Method::FullLookAhead) {
        lookAhead(problem, true, counts);
    } else if (method == Method::ArcConsistency) {
        arcConsistency(problem, counts);
    }
}

// Works on the caller's problem in place. The values removed at the root stay removed afterwards,
// so each search needs a freshly parsed problem.
Result search(CSP& problem, Method method, const VariableHeuristic& variableHeuristic,
              const ValueHeuristic& valueHeuristic, std::int32_t limit) {
    return Searcher(problem, method, variableHeuristic, valueHeuristic, limit).run();
}

}  // namespace reference
