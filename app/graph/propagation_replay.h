#pragma once
// A propagation's trace replayed step by step, as the step view shows it: one step per
// revision (with the values it removes, the constraints it puts back on the queue and whether
// it emptied the domain), per failed check, or per removal that no revision made. The replay
// keeps the domains and the queue as they stand before the shown step takes effect; the next
// step applies it.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "model/compound_domain.h"
#include "search/propagation_trace.h"

class CSP;

struct ReplayStep {
    enum class Kind : std::uint8_t { Revision, CheckFailed, Removal };
    static constexpr std::uint32_t kNone = UINT32_MAX;

    Kind kind = Kind::Revision;
    std::uint32_t constraint = kNone;  // Revision, CheckFailed
    // Revision: the constraints revised together with the first (forward checking and the
    // look-aheads test those on a pair at once), the first among them.
    std::vector<std::uint32_t> joined;
    std::uint32_t variable = kNone;    // Revision, Removal: its position
    std::vector<Interval> removed;     // ascending and disjoint
    std::vector<std::uint32_t> requeued;  // in the order they went back on the queue
    bool emptied = false;              // the revision left the variable's domain empty
};

class PropagationReplay {
public:
    PropagationReplay(const CSP& problem, const PropagationTrace& trace);
    ~PropagationReplay();

    const CSP& problem() const { return *m_problem; }  // as the propagation found it
    std::size_t stepCount() const { return m_steps.size(); }
    const std::vector<ReplayStep>& steps() const { return m_steps; }
    const std::vector<std::uint32_t>& initialQueue() const { return m_initialQueue; }
    // The trace kept only its first steps: the end's domains are still the propagation's.
    bool isTruncated() const { return m_truncated; }
    // One node's propagation: an emptied domain fails the node, not the problem.
    bool isOfOneNode() const { return m_ofOneNode; }
    // Arc consistency's: constraints wait on a queue (forward checking and the look-aheads keep none).
    bool hasQueue() const { return m_hasQueue; }

    // ---- Walking: 0 is the start, 1..stepCount() a step shown, stepCount() + 1 the end ----
    std::size_t position() const { return m_position; }
    bool atStart() const { return m_position == 0; }
    bool atEnd() const { return m_position > m_steps.size(); }
    void restart();
    bool advance();  // false at the end
    const ReplayStep* current() const;  // null at the start and the end
    // The variables (by position) whose domains the last advance changed.
    const std::vector<std::uint32_t>& changed() const { return m_changed; }

    // The domains before the shown step takes effect; at the end, the final ones.
    const std::vector<CompoundDomain>& domains() const { return m_domains; }
    // The constraints in the queue: the one under revision first, those it put back last.
    const std::deque<std::uint32_t>& queue() const { return m_queue; }

    // ---- What the whole propagation did ----
    std::size_t revisionCount() const;
    std::uint64_t removedValueCount() const;
    // The problem with every removal of the trace made: for arc consistency's pass, its reduction.
    std::unique_ptr<CSP> reducedProblem() const;

private:
    void apply(const ReplayStep& step);
    void enter(const ReplayStep& step);

    std::unique_ptr<CSP> m_problem;  // as the trace found it
    std::vector<ReplayStep> m_steps;
    std::vector<std::uint32_t> m_initialQueue;
    std::vector<CompoundDomain> m_finalDomains;  // as the trace gives them; empty if it does not
    bool m_truncated = false;
    bool m_ofOneNode = false;
    bool m_hasQueue = false;
    std::size_t m_position = 0;
    std::vector<CompoundDomain> m_domains;
    std::deque<std::uint32_t> m_queue;
    std::uint32_t m_underRevision = ReplayStep::kNone;  // at the queue's front while revised
    std::vector<std::uint32_t> m_changed;
};
