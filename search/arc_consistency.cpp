// Generalised arc consistency with a queue Q of constraints to revise and a list D of those
// revised since they last left Q. Q and D order what gets evaluated first, which matters when
// an evaluation can fail, so both keep their order strictly.

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "model/compound_domain.h"
#include "search/propagation_algorithm.h"
#include "search/search_engine.h"

void ArcConsistency::propagate(CSP& problem) const {
    ScopedEngine scope(problem, nullptr);
    SearchEngine& engine = scope.engine();
    std::deque<std::uint32_t> queue;
    for (std::uint32_t c = 0; c < engine.constraintCount(); ++c) queue.push_back(c);
    std::vector<std::uint32_t> done;
    std::vector<std::uint32_t> kept;

    while (!queue.empty()) {
        engine.pollStop();
        const std::uint32_t constraint = queue.front();
        const SearchEngine::Group& one = engine.singleton(constraint);
        for (Slot slot : one.slots) {
            Variable& x = engine.variableOfSlot(slot);
            bool changed = false;
            CompoundDomainIterator it(x.domain());
            while (it.hasNext()) {
                const std::int32_t value = it.next();
                engine.bind(slot, value);
                const bool supported = engine.hasSupport(one);
                engine.unbindAll();
                if (!supported) {
                    engine.removeValue(x, value);
                    it.resync();
                    changed = true;
                }
            }
            if (changed) {
                // Revised constraints on x may have lost their support: back into Q, in D's order.
                kept.clear();
                for (std::uint32_t revised : done) {
                    const auto& names = engine.compiled(revised).slots();
                    if (std::binary_search(names.begin(), names.end(), slot)) {
                        queue.push_back(revised);
                    } else {
                        kept.push_back(revised);
                    }
                }
                done.swap(kept);
            }
        }
        queue.pop_front();
        done.push_back(constraint);
    }
}

std::unique_ptr<CSP> CSP::applyArcConsistency() const {
    auto reduced = std::make_unique<CSP>(*this);
    reduced->stopRequest = stopRequest;  // the reduction answers the same stop request
    const ArcConsistency arcConsistency;
    arcConsistency.propagate(*reduced);
    return reduced;
}
