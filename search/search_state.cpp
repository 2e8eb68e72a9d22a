// The state handling both searches share: saving and restoring through the trail, recording
// solutions and checking the constraints that are fully assigned.

#include "model/csp.h"
#include "model/environment.h"
#include "search/search_observer.h"
#include "search/search_run.h"
#include "search/solution.h"

void CSP::saveVariables() { savedVariables.push(); }

void CSP::restoreVariables() {
    if (savedVariables.empty()) return;  // nothing saved: the variables stay as they are
    if (run_ != nullptr) {
        SearchEngine& engine = run_->engine();
        savedVariables.pop(engine.byPosition(), [&](std::uint32_t position) { engine.restored(position); });
        return;
    }
    std::vector<Variable*> byPosition;
    for (const auto& variable : *variables) byPosition.push_back(variable.get());
    savedVariables.pop(byPosition, [](std::uint32_t) {});
}

void CSP::unwindSavedVariables() {
    while (!savedVariables.empty()) restoreVariables();
}

void CSP::removeValue(Variable& variable, std::int32_t value) {
    if (run_ != nullptr) {
        run_->engine().removeValue(variable, value, false);
        return;
    }
    savedVariables.record(variable);
    variable.domain().removeValue(value);
}

bool CSP::recordSolution(SolutionList& solutions) const {
    if (run_ != nullptr) {
        solutions.push_back(std::make_unique<Solution>(run_->engine().currentBindings()));
    } else {
        Environment bindings;
        for (const auto& variable : *variables) bindings.bind(variable->getName(), variable->getValue());
        solutions.push_back(std::make_unique<Solution>(std::move(bindings)));
    }
    // A negative limit is never reached: every solution is collected.
    return solutionLimit >= 0 && solutions.size() == static_cast<std::size_t>(solutionLimit);
}

namespace {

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

}  // namespace

bool CSP::checkAssignedConstraints() {
    RunScope scope(*this);
    SearchEngine& engine = scope.engine();
    for (std::uint32_t c = 0; c < engine.constraintCount(); ++c) {
        if (engine.isComplete(c) && !holdsAsAssigned(engine, c)) return failedCheck(scope.run(), c);
    }
    return true;
}

bool CSP::checkCompletedBy(std::uint32_t position) {
    // Constraints completed earlier held then and still hold: only the new ones are evaluated,
    // in constraint order, as a check of all of them would meet them.
    SearchEngine& engine = run_->engine();
    if (!engine.designates(position)) return true;
    for (std::uint32_t c : engine.constraintsOnSlot(engine.slotOf(position))) {
        if (engine.isComplete(c) && !holdsAsAssigned(engine, c)) return failedCheck(*run_, c);
    }
    return true;
}
