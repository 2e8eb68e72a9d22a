/*
 * Follows a search through its observer calls and keeps what is needed to say why values went. The
 * path holds the assignments in force, and each removal carries the path length at which it was
 * made, so a backtrack can drop both together. A revision is opened first, and the removals told
 * after it are booked against its constraints. Failures are turned into text at once, because
 * backtracking discards the state they describe. onBegin must come first, and its problem must
 * outlive the recording, since names, domains and constraints are read through the stored pointer.
 */
#include "commands/explanation_recorder.h"

#include <algorithm>

#include "model/constraint.h"
#include "model/csp.h"
#include "model/variable.h"

namespace {

// The members of domain within low..high.
CompoundDomain within(const CompoundDomain& domain, std::int32_t low, std::int32_t high) {
    // Clips interval by interval: [1..3, 5] within 2..5 gives [2..3, 5].
    CompoundDomain part;
    for (const Interval& held : domain.intervals()) {
        if (held.high < low || held.low > high) continue;
        part.addRange(std::max(held.low, low), std::min(held.high, high));
    }
    return part;
}

void addAll(CompoundDomain& to, const CompoundDomain& values) {
    for (const Interval& range : values.intervals()) to.addRange(range.low, range.high);
}

}  // namespace

void ExplanationRecorder::onBegin(const CSP& problem) {
    problem_ = &problem;
    constraintTexts_.assign(problem.constraints->size(), std::string());
    constraintTextMade_.assign(problem.constraints->size(), false);
}

void ExplanationRecorder::onNode(std::uint32_t position, std::int32_t value, std::size_t depth) {
    nodeSeen_ = true;
    // A node at depth d follows d - 1 assignments: with three in the path and depth 2, the path is
    // cut to one and then grows to two.
    if (depth > 0 && depth - 1 < path_.size()) path_.resize(depth - 1);
    path_.push_back(Assignment{position, value});
    revision_.clear();
    revisedPosition_ = UINT32_MAX;
    emptied_ = UINT32_MAX;
}

void ExplanationRecorder::onBacktrack() {
    // The path shrinks first, since its new length decides which removals go: from two assignments
    // to one, those of level 2 are dropped and those of levels 0 and 1 stay.
    if (!path_.empty()) path_.pop_back();
    while (!inForce_.empty() && inForce_.back().level > path_.size()) inForce_.pop_back();
    revision_.clear();
    revisedPosition_ = UINT32_MAX;
    emptied_ = UINT32_MAX;
}

void ExplanationRecorder::onRevision(std::uint32_t constraint, std::uint32_t position) {
    revision_.assign(1, constraint);
    revisedPosition_ = position;
    // A copy, not a reference: onRemoval cuts each range it is told down to what this copy still
    // holds, so values already gone are not booked again.
    revisedDomain_ = (*problem_->variables)[position]->domain();
    revisionRemoved_ = false;
    revisionEntry_ = kNone;
}

void ExplanationRecorder::onJoinedRevision(std::uint32_t constraint, std::uint32_t) {
    revision_.push_back(constraint);
}

void ExplanationRecorder::onRemoval(const Variable& variable, std::int32_t low, std::int32_t high) {
    const std::uint32_t position = variable.position();
    const bool ofRevision = position == revisedPosition_;
    CompoundDomain values;
    if (ofRevision) {
        values = within(revisedDomain_, low, high);
        // Taken out of the copy too, so that an overlapping range told later in the same revision
        // does not count a value twice.
        revisedDomain_.removeRange(low, high);
    } else {
        values.addRange(low, high);  // a value tried, told exactly
    }
    if (values.isEmpty()) return;
    const std::vector<std::uint32_t> noConstraints;
    const std::vector<std::uint32_t>& by = ofRevision ? revision_ : noConstraints;
    // One revision's removals from one domain are one step.
    if (ofRevision && revisionRemoved_ && !inForce_.empty()) {
        // If one revision takes 1 and then 3 from x, the entry grows to [1, 3] instead of becoming
        // two.
        addAll(inForce_.back().values, values);
    } else {
        // The level is 0 before the first assignment, which explained() relies on to leave the
        // "after" text empty.
        inForce_.push_back(Removal{position, by, values, path_.size()});
    }
    // A removal from another variable clears the flag, so the revision's next removal starts an
    // entry of its own and is not merged into that variable's.
    revisionRemoved_ = ofRevision;
    if (ofRevision && !nodeSeen_) {
        // The passes before the first node: what a reduction reports.
        if (revisionEntry_ == kNone) {
            revisionEntry_ = revisions_.size();
            revisions_.push_back(explained(inForce_.back()));
        } else {
            revisions_[revisionEntry_] = explained(inForce_.back());
        }
    }
    // Reads the variable's own domain, so the removal must already be applied when this is called.
    // Only the first emptied domain is kept until the next node or backtrack.
    if (variable.domain().isEmpty() && emptied_ == UINT32_MAX) {
        emptied_ = position;
        emptiedBy_ = by;
        // The search ends before any node, without a failure of its own to tell: this is it.
        if (ofRevision && !nodeSeen_) onWipeOut();
    }
}

void ExplanationRecorder::onCheckFailed(std::uint32_t constraint) {
    if (!explainsMore()) return;
    ExplainedFailure failure;
    failure.path = pathText();
    failure.kind = ExplainedFailure::Kind::CheckFailed;
    failure.constraints.push_back(constraintText(constraint));
    failures_.push_back(std::move(failure));
}

void ExplanationRecorder::onWipeOut() {
    if (!explainsMore()) return;
    ExplainedFailure failure;
    failure.path = pathText();
    failure.kind = ExplainedFailure::Kind::WipeOut;
    if (emptied_ != UINT32_MAX) {
        failure.constraints = constraintTexts(emptiedBy_);
        failure.emptied = (*problem_->variables)[emptied_]->getName();
        // The emptying removal is itself in force by now, so the chain includes it as well as the
        // earlier ones.
        for (const Removal& removal : inForce_) {
            if (removal.position == emptied_) failure.chain.push_back(explained(removal));
        }
    }
    failures_.push_back(std::move(failure));
}

bool ExplanationRecorder::explainsMore() {
    // Asking also counts, so each failure must ask exactly once: with a bound of 2, the third
    // failure makes the unexplained count 1.
    if (failures_.size() < failureBound_) return true;
    ++notExplained_;
    return false;
}

const std::string& ExplanationRecorder::constraintText(std::uint32_t constraint) {
    // The text is made once and reused, as many failures can name the same constraint; onBegin
    // clears the slots for a new problem.
    if (!constraintTextMade_[constraint]) {
        constraintTexts_[constraint] = (*problem_->constraints)[constraint]->toString();
        constraintTextMade_[constraint] = true;
    }
    return constraintTexts_[constraint];
}

std::vector<std::string> ExplanationRecorder::constraintTexts(const std::vector<std::uint32_t>& constraints) {
    std::vector<std::string> texts;
    for (const std::uint32_t c : constraints) texts.push_back(constraintText(c));
    return texts;
}

std::string ExplanationRecorder::assignmentText(const Assignment& assignment) const {
    return (*problem_->variables)[assignment.position]->getName() + "=" + std::to_string(assignment.value);
}

std::string ExplanationRecorder::pathText() const {
    std::string text;
    for (const Assignment& assignment : path_) {
        if (!text.empty()) text += ", ";
        text += assignmentText(assignment);
    }
    return text;
}

ExplainedRemoval ExplanationRecorder::explained(const Removal& removal) {
    ExplainedRemoval text;
    text.variable = (*problem_->variables)[removal.position]->getName();
    text.constraints = constraintTexts(removal.constraints);
    text.values = removal.values.toString();
    // Level 2 means the removal followed path_[1]. This needs a removal still in force, whose
    // level is no greater than the path's length.
    if (removal.level > 0) text.after = assignmentText(path_[removal.level - 1]);
    return text;
}
