/*
 * Records one propagation as a list of steps, without touching the caller's problem: each entry
 * point copies the problem, puts a recorder in the control's observer place, runs the pass and
 * then reads the domains the copy is left with. The recorder remembers the last revision it was
 * told of, which ties the removals that follow to their constraint. Recorder, swap and run are
 * built in that order and destroyed in reverse, so the control has its former observer back before
 * the recorder goes, also when the pass throws.
 */
#include "search/propagation_trace.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "model/csp.h"
#include "model/csp_exception.h"
#include "model/variable.h"
#include "search/propagation_algorithm.h"
#include "search/search_observer.h"
#include "search/search_run.h"
#include "search/strategy_catalog.h"

namespace {

// Records what a propagation tells, within the step bound.
class TraceRecorder final : public SearchObserver {
public:
    TraceRecorder(PropagationTrace& trace, std::size_t bound) : trace_(trace), bound_(bound) {}

    void onNode(std::uint32_t, std::int32_t, std::size_t) override {}
    void onRemoval(const Variable& variable, std::int32_t low, std::int32_t high) override {
        // A removal may be told as a range wider than the values it took (up to the whole 32-bit
        // range): each run of values the revised domain held is a step of its own.
        if (variable.position() == revisedPosition_) {
            // With 1..3 and 7..9 held and 2..8 told, the steps are 2..3 and 7..8, and the copy
            // keeps 1 and 9. Taking the range out of the copy afterwards stops a later overlapping
            // removal from showing the same values again.
            for (const Interval& held : revisedDomain_.intervals()) {
                if (held.high < low || held.low > high) continue;
                add({PropagationStep::Kind::Removal, false, revised_, variable.position(), std::max(held.low, low),
                     std::min(held.high, high)});
            }
            revisedDomain_.removeRange(low, high);
        } else {
            // No copy is held of this variable's earlier domain, so the range is recorded as told.
            add({PropagationStep::Kind::Removal, false, revised_, variable.position(), low, high});
        }
        if (variable.domain().isEmpty()) {
            // Set apart from the step, so the trace still tells of the empty domain when the bound
            // drops the step.
            trace_.wipedOut = true;
            add({PropagationStep::Kind::WipeOut, false, revised_, variable.position()});
        }
    }
    void onCheckFailed(std::uint32_t constraint) override { add({PropagationStep::Kind::CheckFailed, false, constraint}); }
    void onWipeOut() override {}
    void onSolution(bool) override {}
    void onBacktrack() override {}
    bool wantsReasons() const override { return true; }
    bool wantsEveryRevision() const override { return true; }  // each is a step shown
    // Must come before the first revision, which reads the variable's domain through this pointer.
    void onBegin(const CSP& problem) override { problem_ = &problem; }
    void onRevision(std::uint32_t constraint, std::uint32_t position) override {
        revised_ = constraint;
        revisedPosition_ = position;
        // A copy, since the variable's own domain shrinks during the revision and could no longer
        // tell which values were held.
        revisedDomain_ = (*problem_->variables)[position]->domain();
        add({PropagationStep::Kind::Revision, false, constraint, position});
    }
    // Leaves the remembered revision and its domain copy alone, so removals after a joined group
    // carry the constraint of the group's first revision.
    void onJoinedRevision(std::uint32_t constraint, std::uint32_t position) override {
        PropagationStep step{PropagationStep::Kind::Revision, true, constraint, position};
        add(step);
    }
    void onQueued(std::uint32_t constraint) override { add({PropagationStep::Kind::Queued, false, constraint}); }

private:
    // A full trace drops the step and is marked truncated, but the propagation itself runs on to
    // its end.
    void add(const PropagationStep& step) {
        if (trace_.steps.size() >= bound_) {
            trace_.truncated = true;
            return;
        }
        trace_.steps.push_back(step);
    }

    PropagationTrace& trace_;
    std::size_t bound_;
    const CSP* problem_ = nullptr;
    std::uint32_t revised_ = 0;
    std::uint32_t revisedPosition_ = UINT32_MAX;  // none yet
    CompoundDomain revisedDomain_;                // its domain, less the removals told since
};

// Puts the recorder in the control's place of an observer for as long as it lives.
class ObserverSwap {
public:
    ObserverSwap(SearchControl& control, SearchObserver& observer) : control_(control), saved_(control.observer) {
        control_.observer = &observer;
    }
    // A copy would put the saved observer back at its own end, while the original was still in
    // use.
    ObserverSwap(const ObserverSwap&) = delete;
    ObserverSwap& operator=(const ObserverSwap&) = delete;
    ~ObserverSwap() { control_.observer = saved_; }

private:
    SearchControl& control_;
    SearchObserver* saved_;
};

void keepDomains(const CSP& problem, PropagationTrace& trace) {
    trace.domains.reserve(problem.variables->size());
    for (const auto& variable : *problem.variables) trace.domains.push_back(variable->domain());
}

}  // namespace

PropagationTrace traceArcConsistency(const CSP& problem, SearchControl& control, std::size_t stepBound) {
    PropagationTrace trace;
    CSP copy(problem);
    {
        TraceRecorder recorder(trace, stepBound);
        const ObserverSwap swap(control, recorder);
        // Built after the swap, so the control it is given already names the recorder.
        SearchRun run(copy, control);
        enforceArcConsistency(run.engine());
    }
    // Read from the copy rather than worked out from the steps, so the domains are complete even
    // when steps were dropped.
    keepDomains(copy, trace);
    return trace;
}

PropagationTrace traceAssignment(const CSP& problem, std::uint32_t position, std::int32_t value,
                                 std::size_t propagationIndex, SearchControl& control, std::size_t stepBound) {
    const auto rows = propagationAlgorithms();
    // Both indexes are checked before the copy is made, and an index equal to the size is already
    // outside.
    if (propagationIndex >= rows.size()) throw VarException("Propagation algorithm not specified.");
    if (position >= problem.variables->size()) throw VarException("Variable not found.");
    const std::unique_ptr<PropagationAlgorithm> algorithm = rows[propagationIndex].make();
    PropagationTrace trace;
    trace.ofOneNode = true;
    CSP copy(problem);
    {
        TraceRecorder recorder(trace, stepBound);
        const ObserverSwap swap(control, recorder);
        SearchRun run(copy, control);
        SearchEngine& engine = run.engine();
        Variable& variable = engine.variableAt(position);
        copy.currentVariable = &variable;
        // The assignment comes before the pruning, which works from the variable just assigned; as
        // the run is already observed, anything the engine reports while assigning goes into the
        // trace too.
        engine.assign(variable, value);
        algorithm->prune(engine, &variable);
    }
    keepDomains(copy, trace);
    return trace;
}
