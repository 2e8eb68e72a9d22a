// The depth-first search both methods share. It runs as a loop over an explicit stack of
// labelled variables, so a problem of a hundred thousand variables needs no deep recursion;
// each frame is one variable whose values are tried in turn.

#include "model/csp.h"
#include "search/depth_first_search.h"
#include "search/propagation_algorithm.h"
#include "search/search_branch.h"
#include "search/search_observer.h"
#include "search/search_run.h"
#include "search/value_heuristic.h"
#include "search/variable_heuristic.h"

namespace {

// The variable to label next; null when every variable is assigned.
Variable* chooseVariable(SearchRun& run) {
    SearchEngine& engine = run.engine();
    if (engine.keepsOrder()) return engine.orderedChoice();
    // A heuristic the engine does not know: ask it, over the plain queries.
    const CSP& problem = run.problem();
    const VariableRefs unassigned = problem.unassignedVariables();
    if (unassigned.empty()) return nullptr;
    Variable* chosen = problem.variableHeuristic->selectVariable(problem);
    // One that returns an assigned variable must not stall the search.
    return chosen != nullptr && !chosen->isAssigned() ? chosen : unassigned.front();
}

// Does the constraint hold for the values of the variables its names designate?
bool holdsAsAssigned(SearchEngine& engine, std::uint32_t constraint) {
    const SearchEngine::BindingScope scope(engine);
    engine.bindAssigned(constraint);
    return engine.holds(constraint);
}

// A check has failed on the constraint: the run's observer learns which. Returns false.
bool failedCheck(const SearchRun& run, std::uint32_t constraint) {
    if (run.observer() != nullptr) run.observer()->onCheckFailed(constraint);
    return false;
}

// Do the constraints that the assignment at position completed hold?
bool checkCompletedBy(SearchRun& run, std::uint32_t position) {
    // Constraints completed earlier held then and still hold: only the new ones are evaluated,
    // in constraint order, as a check of all of them would meet them.
    SearchEngine& engine = run.engine();
    if (!engine.designates(position)) return true;
    for (std::uint32_t c : engine.constraintsOnSlot(engine.slotOf(position))) {
        if (engine.isComplete(c) && !holdsAsAssigned(engine, c)) return failedCheck(run, c);
    }
    return true;
}

}  // namespace

bool assignedConstraintsHold(SearchRun& run) {
    SearchEngine& engine = run.engine();
    for (std::uint32_t c = 0; c < engine.constraintCount(); ++c) {
        if (engine.isComplete(c) && !holdsAsAssigned(engine, c)) return failedCheck(run, c);
    }
    return true;
}

void exploreTree(SearchRun& run, bool withPropagation, SearchBranch* branch) {
    CSP& problem = run.problem();
    SearchEngine& engine = run.engine();
    SearchStatistics& statistics = run.statistics();
    const PropagationAlgorithm* const propagation = problem.propagation;
    const ValueHeuristic& valueHeuristic = *problem.valueHeuristic;
    const VariableTrail& trail = problem.savedVariables;
    SearchBranch whole;
    SearchBranch& part = branch != nullptr ? *branch : whole;
    std::vector<SearchFrame>& frames = part.frames;
    enum class Step { EnterNode, TryValue, ValueFailed } step = part.startAtValue ? Step::TryValue : Step::EnterNode;
    SearchObserver* const observer = run.observer();

    // Backtracking checks every constraint complete at the root, the ones without names among them.
    if (frames.empty() && !withPropagation && part.checksRoot && !assignedConstraintsHold(run)) return;
    while (true) {
        switch (step) {
        case Step::EnterNode: {
            if (part.splitter != nullptr && part.splitter->wanted()) part.splitter->split(part);
            Variable* chosen = chooseVariable(run);
            if (part.cut != nullptr && (chosen == nullptr || frames.size() >= part.cut->depth)) {
                part.cut->reached(frames);
                step = Step::ValueFailed;
                break;
            }
            if (chosen == nullptr) {
                if (run.recordSolution()) return;  // the limit: the caller unwinds
                step = Step::ValueFailed;
                break;
            }
            problem.currentVariable = chosen;
            frames.push_back(SearchFrame{chosen->position(), 0, false});
            step = Step::TryValue;
            break;
        }
        case Step::TryValue: {
            // Catches a wipe-out left by propagation and a variable whose values are all tried.
            if (engine.anyDomainEmpty()) {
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
            frame.value = valueHeuristic.selectValue(variable.domain());
            frame.tried = true;
            run.pollStop();
            if (observer != nullptr) observer->onNode(frame.position, frame.value, trail.size() + 1);

            run.saveLevel();
            ++statistics.nodes;
            if (trail.size() > statistics.depth) statistics.depth = trail.size();
            problem.currentVariable = &variable;
            engine.assign(variable, frame.value);
            if (withPropagation) {
                propagation->prune(engine, &variable);
                step = Step::EnterNode;
            } else if (checkCompletedBy(run, frame.position)) {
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
            run.restoreLevel();
            Variable& variable = engine.variableAt(frame.position);
            problem.currentVariable = &variable;
            engine.removeValue(variable, frame.value, false);
            step = Step::TryValue;
            break;
        }
        }
    }
}
