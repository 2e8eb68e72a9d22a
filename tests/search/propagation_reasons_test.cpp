// The reasons a search tells an observer that asks for them: every removal of a propagation
// follows the revision that makes it, and the named constraints, checked by a plain enumeration
// at that moment, have no support for the removed values. Asking for reasons changes nothing
// else: the same solutions in the same order, the same counts.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>

#include "model/csp_exception.h"
#include "model/environment.h"
#include "search/search_observer.h"
#include "search/watch_thresholds.h"
#include "tests/search/random_problems.h"
#include "tests/search/search_fixture.h"
#include "tests/search/strategy_settings.h"

namespace {

using namespace search_test;

// Can the variables of the constraints other than x take values from their current domains so
// that all the constraints hold at once with x taking value? Written plainly, over the model.
bool supportedTogether(const CSP& problem, const std::vector<std::uint32_t>& constraints, const Variable& x,
                       std::int32_t value) {
    std::vector<const Variable*> others;
    std::set<const Variable*> seen{&x};
    for (const std::uint32_t c : constraints) {
        for (const Variable* v : problem.variablesOfConstraint(*(*problem.constraints)[c])) {
            if (seen.insert(v).second) others.push_back(v);
        }
    }
    Environment env;
    env.bind(x.getName(), value);
    auto extend = [&](auto& self, std::size_t next) -> bool {
        if (next == others.size()) {
            for (const std::uint32_t c : constraints) {
                if (!(*problem.constraints)[c]->isSatisfied(env)) return false;
            }
            return true;
        }
        auto it = others[next]->domain().createIterator();
        while (it->hasNext()) {
            env.bind(others[next]->getName(), it->next());
            if (self(self, next + 1)) return true;
        }
        return false;
    };
    return extend(extend, 0);
}

// Asks for reasons (and, if told to, for every revision) and checks each removal against them
// as it is told; keeps what it was told, one line a removal, to compare the two paths by.
class ReasonChecker final : public SearchObserver {
public:
    explicit ReasonChecker(bool everyRevision = false) : everyRevision_(everyRevision) {}

    void onBegin(const CSP& problem) override {
        problem_ = &problem;
        inPropagation_ = true;  // the passes before the first node
    }
    void onNode(std::uint32_t, std::int32_t, std::size_t) override {
        revision_.clear();
        inPropagation_ = true;
    }
    void onRemoval(const Variable& variable, std::int32_t low, std::int32_t high) override {
        if (!inPropagation_) return;  // a value already tried
        if (revision_.empty()) return fault("a removal of " + variable.getName() + " without a revision");
        if (variable.position() != position_) return fault("a removal of " + variable.getName() + " in another's revision");
        std::string line = variable.getName() + " " + std::to_string(low) + ".." + std::to_string(high) + " by";
        for (const std::uint32_t c : revision_) line += " " + std::to_string(c);
        told.push_back(std::move(line));
        // The values of low..high the domain held: those of the revised domain as it was.
        auto it = before_.createIterator();
        while (it->hasNext()) {
            const std::int32_t v = it->next();
            if (v < low || v > high) continue;
            ++removals;
            if (supportedTogether(*problem_, revision_, variable, v)) {
                fault(variable.getName() + "=" + std::to_string(v) + " removed by constraint " +
                      std::to_string(revision_.front()) + " that supports it");
            }
        }
        before_.removeRange(low, high);  // a call may remove several ranges before it tells each
    }
    void onCheckFailed(std::uint32_t) override {}
    void onWipeOut() override {}
    void onSolution(bool) override {}
    void onBacktrack() override {
        revision_.clear();
        inPropagation_ = false;
    }
    bool wantsReasons() const override { return true; }
    bool wantsEveryRevision() const override { return everyRevision_; }
    void onRevision(std::uint32_t constraint, std::uint32_t position) override {
        ++revisions;
        revision_.assign(1, constraint);
        position_ = position;
        before_ = (*problem_->variables)[position]->domain();
    }
    void onJoinedRevision(std::uint32_t constraint, std::uint32_t position) override {
        if (revision_.empty() || position != position_) fault("a joined revision alone");
        revision_.push_back(constraint);
        ++joined;
    }
    void onQueued(std::uint32_t) override { ++queued; }

    std::vector<std::string> faults;
    std::vector<std::string> told;  // the removals of the propagations, with their revisions
    std::uint64_t removals = 0, joined = 0, revisions = 0, queued = 0;

private:
    void fault(const std::string& what) {
        if (faults.size() < 5) faults.push_back(what);
    }

    const CSP* problem_ = nullptr;
    std::vector<std::uint32_t> revision_;
    std::uint32_t position_ = 0;
    CompoundDomain before_;  // the revised domain before the removals told since
    bool inPropagation_ = false;
    bool everyRevision_;
};

// Tells nothing of reasons: the search may take its shortcuts.
class PlainObserver final : public SearchObserver {
public:
    void onBegin(const CSP&) override {}
    void onNode(std::uint32_t, std::int32_t, std::size_t) override {}
    void onRemoval(const Variable&, std::int32_t, std::int32_t) override {}
    void onCheckFailed(std::uint32_t) override {}
    void onWipeOut() override {}
    void onSolution(bool) override {}
    void onBacktrack() override {}
};

struct Outcome {
    std::vector<std::string> solutions;
    SearchStatistics statistics;
    std::string error;
};

Outcome searchOnce(const std::string& text, Method method, VariableOrder variables, ValueOrder values,
                   SearchObserver* observer, bool bitsets) {
    auto problem = std::make_unique<CSP>();
    problem->parse(text);
    Strategy strategy(method);
    const auto variableHeuristic = makeHeuristic(variables);
    const auto valueHeuristic = makeHeuristic(values);
    strategy.variableHeuristic = variableHeuristic.get();
    strategy.valueHeuristic = valueHeuristic.get();
    strategy.attachTo(*problem, -1);
    SolutionTable solutions;
    SearchControl control;
    control.sink = &solutions;
    control.observer = observer;
    control.bitsets = bitsets;
    Outcome outcome;
    try {
        strategy.run(*problem, control);
    } catch (const CSPException& error) {
        outcome.error = error.what();
    }
    outcome.solutions = solutions.texts();
    outcome.statistics = control.statistics;
    return outcome;
}

std::string countsOf(const SearchStatistics& s) {
    std::ostringstream text;
    text << "nodes " << s.nodes << " failures " << s.failures << " checks " << s.checks << " removals " << s.removals
         << " depth " << s.depth;
    return text.str();
}

struct Totals {
    std::uint64_t removals = 0, joined = 0;
    void add(const Totals& other) {
        removals += other.removals;
        joined += other.joined;
    }
};

// Every strategy on the problem, with and without reasons asked for: the same outcome, and every
// reason told holds. Returns what the checkers were told in all, so callers can see they were.
Totals compareEveryStrategy(const std::string& text) {
    Totals total;
    for (const Method& method : allMethods()) {
        for (const VariableOrder variables : kVariableOrders) {
            for (const ValueOrder values : kValueOrders) {
                for (const bool bitsets : {true, false}) {
                    SCOPED_TRACE(methodName(method) + " " + orderName(variables) + " " + orderName(values) +
                                 (bitsets ? " bits" : " intervals"));
                    const Outcome plain = searchOnce(text, method, variables, values, nullptr, bitsets);
                    PlainObserver quiet;
                    const Outcome observed = searchOnce(text, method, variables, values, &quiet, bitsets);
                    ReasonChecker checker;
                    const Outcome explained = searchOnce(text, method, variables, values, &checker, bitsets);
                    // Every revision told: the passes take no watch, and must give the same reasons.
                    ReasonChecker everyRevision(true);
                    const Outcome traced = searchOnce(text, method, variables, values, &everyRevision, bitsets);
                    EXPECT_EQ(checker.told, everyRevision.told);
                    for (const Outcome* other : {&observed, &explained, &traced}) {
                        EXPECT_EQ(other->solutions, plain.solutions);
                        EXPECT_EQ(countsOf(other->statistics), countsOf(plain.statistics));
                        EXPECT_EQ(other->error, plain.error);
                    }
                    EXPECT_EQ(checker.faults, std::vector<std::string>{});
                    EXPECT_EQ(everyRevision.faults, std::vector<std::string>{});
                    if (method.propagation) {
                        EXPECT_EQ(checker.removals, plain.statistics.removals);
                    }
                    total.add(Totals{checker.removals, checker.joined});
                }
            }
        }
    }
    return total;
}

// Wider problems than the generator's: mostly binary relations between five to seven variables,
// several on the same pair, some over three variables or one.
std::string widerProblem(std::mt19937& random) {
    const auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const int count = uniform(5, 7);
    std::string text = "Variables:\n";
    for (int v = 0; v < count; ++v) {
        const int low = uniform(-1, 1);
        text += "v" + std::to_string(v) + "::[" + std::to_string(low) + ".." + std::to_string(low + uniform(1, 3)) + "]\n";
    }
    text += "Constraints:\n";
    for (int c = uniform(4, 12); c > 0; --c) {
        const std::string a = "v" + std::to_string(uniform(0, count - 1));
        const std::string b = "v" + std::to_string(uniform(0, count - 1));
        const std::string d = "v" + std::to_string(uniform(0, count - 1));
        switch (uniform(0, 7)) {
        case 0: text += a + "<" + b + "+1\n"; break;
        case 1: text += a + "+" + b + "!=" + d + "\n"; break;
        case 2: text += a + "*" + b + "!=2\n"; break;
        case 3: text += a + "!=1\n"; break;
        case 4: text += a + ">" + b + "\n" + a + "<" + b + "+2\n"; break;
        case 5: text += a + "+" + b + "+" + d + "=3\n"; break;
        default: text += a + "!=" + b + "\n"; break;
        }
    }
    return text;
}

// The watches and the support tables take over on problems of any size, so that the runs
// take every shortcut (those asking for reasons, the watches; the others, all of them).
struct ShortcutsOnSmallProblems {
    ShortcutsOnSmallProblems() {
        WatchThresholds::constraints = 0;
        WatchThresholds::linkedVariables = 0;
    }
    ~ShortcutsOnSmallProblems() {
        WatchThresholds::constraints = constraints;
        WatchThresholds::linkedVariables = linked;
    }
    std::size_t constraints = WatchThresholds::constraints;
    std::size_t linked = WatchThresholds::linkedVariables;
};

TEST(PropagationReasons, RandomProblemsKeepTheirOutcomeAndEveryReasonHolds) {
    ProblemGenerator generator(20261225);
    Totals total;
    for (int round = 0; round < 80; ++round) {
        const std::string declarations = generator.declarations();
        const std::string text = problemText(declarations, generator.relations());
        SCOPED_TRACE(text);
        total.add(compareEveryStrategy(text));
        if (HasFailure()) return;
    }
    EXPECT_GT(total.removals, 1000u);
}

TEST(PropagationReasons, WiderProblemsWithEveryShortcutKeepTheirOutcome) {
    std::mt19937 random(4711);
    Totals total;
    for (const bool shortcuts : {false, true}) {
        for (int round = 0; round < 12; ++round) {
            const std::string text = widerProblem(random);
            SCOPED_TRACE(text);
            std::optional<ShortcutsOnSmallProblems> lowered;
            if (shortcuts) lowered.emplace();
            total.add(compareEveryStrategy(text));
            if (HasFailure()) return;
        }
    }
    // Removals only constraints together make must have been met and told.
    EXPECT_GT(total.joined, 0u);
}

TEST(PropagationReasons, QueensKeepTheirCountsWithEveryShortcut) {
    std::string text = "Variables:\n";
    for (int i = 1; i <= 6; ++i) text += "q" + std::to_string(i) + "::[1..6]\n";
    text += "Constraints:\n";
    for (int i = 1; i <= 6; ++i) {
        for (int j = i + 1; j <= 6; ++j) {
            const std::string a = "q" + std::to_string(i), b = "q" + std::to_string(j), d = std::to_string(j - i);
            text += a + "!=" + b + "\n" + a + "-" + b + "!=" + d + "\n" + b + "-" + a + "!=" + d + "\n";
        }
    }
    const ShortcutsOnSmallProblems lowered;
    const Totals total = compareEveryStrategy(text);
    EXPECT_GT(total.removals, 0u);
}

// A chain of differences, where most revisions of arc consistency cannot remove anything: an
// observer of reasons is spared them (the pass keeps its watch) unless it asks for every one.
TEST(PropagationReasons, OnlyAnObserverOfEveryRevisionIsToldThoseThatCannotRemove) {
    std::string text = "Variables:\n";
    for (int i = 1; i <= 12; ++i) text += "x" + std::to_string(i) + "::[1..3]\n";
    text += "Constraints:\n";
    for (int i = 1; i < 12; ++i) text += "x" + std::to_string(i) + "!=x" + std::to_string(i + 1) + "\n";
    const ShortcutsOnSmallProblems lowered;
    const Method method = Method::ArcConsistency;
    ReasonChecker reasons;
    ReasonChecker every(true);
    const Outcome watched = searchOnce(text, method, VariableOrder::DefaultOrder, ValueOrder::Growing, &reasons, true);
    const Outcome plain = searchOnce(text, method, VariableOrder::DefaultOrder, ValueOrder::Growing, &every, true);
    EXPECT_EQ(countsOf(watched.statistics), countsOf(plain.statistics));
    EXPECT_EQ(reasons.told, every.told);
    EXPECT_FALSE(reasons.told.empty());
    EXPECT_EQ(reasons.queued, 0u);
    EXPECT_GT(every.queued, 11u);
    // The first node alone revises each of the 11 differences on both sides.
    EXPECT_GT(every.revisions, 22u);
    EXPECT_LT(reasons.revisions * 4, every.revisions);
}

}  // namespace
