// The depth-first search both methods share. It runs as a loop over an explicit stack of
// labelled variables, so a problem of a hundred thousand variables needs no deep recursion;
// each frame is one variable whose values are tried in turn.

#include "model/csp.h"
#include "search/propagation_algorithm.h"
#include "search/search_branch.h"
#include "search/search_observer.h"
#include "search/search_run.h"
#include "search/value_heuristic.h"
#include "search/variable_heuristic.h"

Variable* CSP::chooseVariable() {
    SearchEngine& engine = run_->engine();
    if (engine.keepsOrderOf(variableHeuristic)) return engine.orderedChoice();
    // A heuristic the engine does not know: ask it, over the plain queries.
    const VariableRefs unassigned = unassignedVariables();
    if (unassigned.empty()) return nullptr;
    Variable* chosen = variableHeuristic->selectVariable(*this);
    // One that returns an assigned variable must not stall the search.
    return chosen != nullptr && !chosen->isAssigned() ? chosen : unassigned.front();
}

bool CSP::anyDomainEmpty() const {
    if (run_ != nullptr) return run_->engine().anyDomainEmpty();
    for (const auto& variable : *variables) {
        if (variable->domain().isEmpty()) return true;
    }
    return false;
}

void CSP::explore(SearchRun& run, bool withPropagation, SearchBranch* branch) {
    SearchEngine& engine = run.engine();
    SearchStatistics& statistics = run.statistics();
    SearchBranch whole;
    SearchBranch& part = branch != nullptr ? *branch : whole;
    std::vector<SearchFrame>& frames = part.frames;
    enum class Step { EnterNode, TryValue, ValueFailed } step = part.startAtValue ? Step::TryValue : Step::EnterNode;
    SearchObserver* const observer = run.observer();

    // Backtracking checks every constraint complete at the root, the ones without names among them.
    if (frames.empty() && !withPropagation && !checkAssignedConstraints()) return;
    while (true) {
        switch (step) {
        case Step::EnterNode: {
            if (part.splitter != nullptr && part.splitter->wanted()) part.splitter->split(part);
            Variable* chosen = chooseVariable();
            if (chosen == nullptr) {
                if (run.recordSolution()) return;  // the limit: the caller unwinds
                step = Step::ValueFailed;
                break;
            }
            currentVariable = chosen;
            frames.push_back(SearchFrame{chosen->position(), 0, false});
            step = Step::TryValue;
            break;
        }
        case Step::TryValue: {
            // Catches a wipe-out left by propagation and a variable whose values are all tried.
            if (anyDomainEmpty()) {
                // Before any value of its own, an empty domain is a wipe-out by the assignment above.
                if (!frames.back().tried && frames.size() > 1) {
                    ++statistics.failures;
                    if (observer != nullptr) observer->onWipeOut();
                }
                frames.pop_back();
                step = Step::ValueFailed;
                break;
            }
            SearchFrame& frame = frames.back();
            Variable& variable = engine.variableAt(frame.position);
            frame.value = valueHeuristic->selectValue(variable.domain());
            frame.tried = true;
            run.pollStop();
            if (observer != nullptr) observer->onNode(frame.position, frame.value, savedVariables.size() + 1);

            saveVariables();
            ++statistics.nodes;
            if (savedVariables.size() > statistics.depth) statistics.depth = savedVariables.size();
            currentVariable = &variable;
            engine.assign(variable, frame.value);
            if (withPropagation) {
                propagation->propagate(*this);  // forward checking reads currentVariable
                step = Step::EnterNode;
            } else if (checkCompletedBy(frame.position)) {
                step = Step::EnterNode;
            } else {
                ++statistics.failures;
                step = Step::ValueFailed;
            }
            break;
        }
        case Step::ValueFailed: {
            // The node below the top frame's value found nothing more: undo it, drop the value.
            // The values left below the floor are another branch's.
            if (frames.size() <= part.floor) return;
            const SearchFrame& frame = frames.back();
            if (observer != nullptr) observer->onBacktrack();
            restoreVariables();
            Variable& variable = engine.variableAt(frame.position);
            currentVariable = &variable;
            engine.removeValue(variable, frame.value, false);
            step = Step::TryValue;
            break;
        }
        }
    }
}
