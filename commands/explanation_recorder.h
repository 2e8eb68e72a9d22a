#pragma once
// Why values went, as a user reads it: each revision of a reduction that removed something, and
// for each failure of a search, the assignments that led there and either the constraint whose
// check failed, or the revision that emptied a domain with the removals of that domain before
// it. A domain that the passes before the first node empty is a failure before the search
// (the search then ends without a node). Recorded from a search observer that asks for
// reasons, on one thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/compound_domain.h"
#include "search/search_observer.h"

// The values one step took from a variable, and what took them.
struct ExplainedRemoval {
    std::string variable;
    std::vector<std::string> constraints;  // the revision's, in order (several: together); empty: a value tried
    std::string values;                    // in the domain form, e.g. [1..3, 5]
    std::string after;                     // the assignment it followed, "x=1"; empty: before the search
};

struct ExplainedFailure {
    std::string path;  // the assignments in force, "x=1, y=2", the failing one last
    enum class Kind { CheckFailed, WipeOut } kind = Kind::WipeOut;
    std::vector<std::string> constraints;  // the check's, or the emptying revision's
    std::string emptied;                   // WipeOut: the variable
    std::vector<ExplainedRemoval> chain;   // WipeOut: every removal of that variable in force, in order
};

class ExplanationRecorder final : public SearchObserver {
public:
    // A search's failures past failureBound are counted, not explained.
    explicit ExplanationRecorder(std::size_t failureBound = 10000) : failureBound_(failureBound) {}

    // The revisions that removed something, in order: what a reduction did.
    const std::vector<ExplainedRemoval>& revisions() const { return revisions_; }
    const std::vector<ExplainedFailure>& failures() const { return failures_; }
    std::uint64_t failuresNotExplained() const { return notExplained_; }

    void onBegin(const CSP& problem) override;
    void onNode(std::uint32_t position, std::int32_t value, std::size_t depth) override;
    void onRemoval(const Variable& variable, std::int32_t low, std::int32_t high) override;
    void onCheckFailed(std::uint32_t constraint) override;
    void onWipeOut() override;
    void onSolution(bool) override {}
    void onBacktrack() override;
    bool wantsReasons() const override { return true; }
    void onRevision(std::uint32_t constraint, std::uint32_t position) override;
    void onJoinedRevision(std::uint32_t constraint, std::uint32_t position) override;

private:
    // A removal in force: undone with the level it was made at.
    struct Removal {
        std::uint32_t position;
        std::vector<std::uint32_t> constraints;  // empty: the value tried
        CompoundDomain values;
        std::size_t level;  // the assignments in force when it was made
    };
    struct Assignment {
        std::uint32_t position;
        std::int32_t value;
    };

    const std::string& constraintText(std::uint32_t constraint);
    std::vector<std::string> constraintTexts(const std::vector<std::uint32_t>& constraints);
    std::string assignmentText(const Assignment& assignment) const;
    std::string pathText() const;
    bool explainsMore();
    ExplainedRemoval explained(const Removal& removal);

    std::size_t failureBound_;
    const CSP* problem_ = nullptr;
    std::vector<std::string> constraintTexts_;  // made as first needed; empty until then
    std::vector<bool> constraintTextMade_;
    std::vector<Assignment> path_;
    bool nodeSeen_ = false;  // the passes before the first node are over
    // The revision under way and the revised domain, less the removals told since.
    std::vector<std::uint32_t> revision_;
    std::uint32_t revisedPosition_ = UINT32_MAX;
    CompoundDomain revisedDomain_;
    bool revisionRemoved_ = false;
    static constexpr std::size_t kNone = SIZE_MAX;
    std::size_t revisionEntry_ = kNone;  // its entry in revisions_, once it removed something
    std::vector<Removal> inForce_;
    // The first domain the node's propagation emptied, and the revision that did.
    std::uint32_t emptied_ = UINT32_MAX;
    std::vector<std::uint32_t> emptiedBy_;
    std::vector<ExplainedRemoval> revisions_;
    std::vector<ExplainedFailure> failures_;
    std::uint64_t notExplained_ = 0;
};
