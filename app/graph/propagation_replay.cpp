/*
 * Folds a flat propagation trace into steps, then walks them forward one at a time. The
 * constructor groups a revision with the removals, requeued constraints and wipe-out that follow
 * it, and ends with restart, which sets the domains and the queue to their starting state. From
 * there advance applies the step just shown and enters the next, so a shown step's removals are
 * not yet in the domains while its requeued constraints are already in the queue. The only way
 * back is restart.
 */
#include "app/graph/propagation_replay.h"

#include <algorithm>

#include "model/csp.h"

namespace {

// The ranges in ascending order, touching ones joined.
std::vector<Interval> canonical(std::vector<Interval> ranges) {
    // Sorted by low, the ranges join in one pass: 4..5, 1..2, 3..3 become 1..2, 3..3, 4..5 and end
    // as 1..5. Disjoint ranges also let removedValueCount add up sizes without counting a value
    // twice.
    std::sort(ranges.begin(), ranges.end(), [](const Interval& a, const Interval& b) { return a.low < b.low; });
    std::vector<Interval> joined;
    for (const Interval& range : ranges) {
        // The sum is made in 64 bits, so that adding 1 to a high bound at the top of a 32-bit
        // range does not overflow.
        if (!joined.empty() && std::int64_t{range.low} <= std::int64_t{joined.back().high} + 1) {
            joined.back().high = std::max(joined.back().high, range.high);
        } else {
            joined.push_back(range);
        }
    }
    return joined;
}

}  // namespace

PropagationReplay::PropagationReplay(const CSP& problem, const PropagationTrace& trace)
    : m_problem(std::make_unique<CSP>(problem)), m_truncated(trace.truncated), m_ofOneNode(trace.ofOneNode) {
    // Taken only with one domain per variable, since they are indexed by variable position later;
    // otherwise m_finalDomains stays empty, which stands for unknown.
    if (trace.domains.size() == problem.variables->size()) m_finalDomains = trace.domains;
    ReplayStep* open = nullptr;  // the step the removals and queued constraints belong to
    for (const PropagationStep& step : trace.steps) {
        switch (step.kind) {
            case PropagationStep::Kind::Queued:
                if (open && open->kind == ReplayStep::Kind::Revision) open->requeued.push_back(step.constraint);
                else if (m_steps.empty()) m_initialQueue.push_back(step.constraint);
                break;
            case PropagationStep::Kind::Revision:
                // Constraints 2 and 5 tested together on one variable make a single step, with
                // joined holding 2, 5 and constraint staying 2.
                if (step.joined && open && open->kind == ReplayStep::Kind::Revision && open->variable == step.position) {
                    open->joined.push_back(step.constraint);
                    break;
                }
                m_steps.push_back({ReplayStep::Kind::Revision, step.constraint, {step.constraint}, step.position, {}, {}, false});
                // Set again after each push_back, which may move the steps and leave the old
                // pointer dangling.
                open = &m_steps.back();
                break;
            case PropagationStep::Kind::Removal:
                // A removal no revision made (the assignment's own) is a step of its own.
                if (!open || (open->kind != ReplayStep::Kind::Revision &&
                              (open->kind != ReplayStep::Kind::Removal || open->variable != step.position))) {
                    m_steps.push_back({ReplayStep::Kind::Removal, ReplayStep::kNone, {}, step.position, {}, {}, false});
                    open = &m_steps.back();
                }
                open->removed.push_back({step.low, step.high});
                break;
            case PropagationStep::Kind::WipeOut:
                if (open) open->emptied = true;
                break;
            case PropagationStep::Kind::CheckFailed:
                m_steps.push_back({ReplayStep::Kind::CheckFailed, step.constraint, {step.constraint}, ReplayStep::kNone, {}, {}, false});
                open = &m_steps.back();
                break;
        }
    }
    for (ReplayStep& step : m_steps) step.removed = canonical(std::move(step.removed));
    m_hasQueue = !m_initialQueue.empty() ||
                 std::any_of(m_steps.begin(), m_steps.end(), [](const ReplayStep& step) { return !step.requeued.empty(); });
    restart();
}

// Defined here because unique_ptr needs the complete CSP to delete it, and the header only
// declares that class.
PropagationReplay::~PropagationReplay() = default;

void PropagationReplay::restart() {
    m_position = 0;
    m_domains.clear();
    for (const auto& variable : *m_problem->variables) m_domains.push_back(variable->domain());
    m_queue.assign(m_initialQueue.begin(), m_initialQueue.end());
    m_underRevision = ReplayStep::kNone;
    m_changed.clear();
}

const ReplayStep* PropagationReplay::current() const {
    return m_position >= 1 && m_position <= m_steps.size() ? &m_steps[m_position - 1] : nullptr;
}

bool PropagationReplay::advance() {
    if (atEnd()) return false;
    m_changed.clear();
    // With two steps, the first call applies nothing and shows step 1, the second applies step 1
    // and shows step 2, the third applies step 2 and reaches the end, and a fourth returns false.
    if (const ReplayStep* shown = current()) apply(*shown);
    ++m_position;
    if (const ReplayStep* next = current()) {
        enter(*next);
    } else {
        m_queue.clear();  // the end: every constraint has left the queue
        m_underRevision = ReplayStep::kNone;
        // A trace cut short left removals out: the propagation's own domains stand at its end.
        if (!m_finalDomains.empty() && m_finalDomains != m_domains) {
            for (std::uint32_t v = 0; v < m_domains.size(); ++v) {
                if (!(m_domains[v] == m_finalDomains[v])) m_changed.push_back(v);
            }
            m_domains = m_finalDomains;
        }
    }
    return true;
}

void PropagationReplay::apply(const ReplayStep& step) {
    if (step.variable == ReplayStep::kNone || step.removed.empty() || step.variable >= m_domains.size()) return;
    m_domains[step.variable].removeRanges(step.removed);
    m_changed.push_back(step.variable);
}

void PropagationReplay::enter(const ReplayStep& step) {
    if (step.kind != ReplayStep::Kind::Revision) return;
    if (step.constraint != m_underRevision) {
        // The constraint revised until now has left the queue; so have those before this one
        // that needed no revision (no variable, or nothing left to revise).
        if (m_underRevision != ReplayStep::kNone && !m_queue.empty() && m_queue.front() == m_underRevision) {
            // With the queue 0, 1, 2 and constraint 0 under revision, a step on constraint 2 first
            // drops 0, then the erase below drops 1, leaving 2 in front. If that step requeues 0,
            // the queue becomes 2, 0.
            m_queue.pop_front();
        }
        const auto at = std::find(m_queue.begin(), m_queue.end(), step.constraint);
        if (at != m_queue.end()) m_queue.erase(m_queue.begin(), at);
        m_underRevision = step.constraint;
    }
    for (const std::uint32_t c : step.requeued) m_queue.push_back(c);
}

std::size_t PropagationReplay::revisionCount() const {
    return static_cast<std::size_t>(std::count_if(m_steps.begin(), m_steps.end(), [](const ReplayStep& step) {
        return step.kind == ReplayStep::Kind::Revision;
    }));
}

std::uint64_t PropagationReplay::removedValueCount() const {
    std::uint64_t count = 0;
    for (const ReplayStep& step : m_steps) {
        // Both ends count: 3..5 is 5 - 3 + 1 = 3 values. The subtraction is done in 64 bits
        // because a wide range can exceed 32.
        for (const Interval& range : step.removed) count += std::uint64_t(std::int64_t{range.high} - range.low + 1);
    }
    return count;
}

std::unique_ptr<CSP> PropagationReplay::reducedProblem() const {
    // Starts from the stored problem, not from m_domains, so the result does not depend on how far
    // the replay has walked. The final domains, when known, also cover removals that a truncated
    // trace left out.
    auto reduced = std::make_unique<CSP>(*m_problem);
    if (!m_finalDomains.empty()) {
        for (std::size_t v = 0; v < m_finalDomains.size(); ++v) (*reduced->variables)[v]->domain() = m_finalDomains[v];
        return reduced;
    }
    for (const ReplayStep& step : m_steps) {
        if (step.variable != ReplayStep::kNone && step.variable < reduced->variables->size()) {
            (*reduced->variables)[step.variable]->domain().removeRanges(step.removed);
        }
    }
    return reduced;
}
