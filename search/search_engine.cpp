/*
 * Builds the engine's parts in the order they depend on one another and, when the run uses
 * bitsets, switches narrow domains to a compact form before any search begins.
 */
#include "search/search_engine.h"

#include <utility>

#include "search/search_run.h"

SearchEngine::SearchEngine(CSP& problem, SearchRun& run, std::optional<VariableOrderKey> ordering)
    : SearchEngine(problem, run, ordering, SlotTable()) {}

// Members are built in the header's declaration order: slots_ must fill names before constraints_
// moves it away, and reasons_ must be set before everyRevision_ reads it.
SearchEngine::SearchEngine(CSP& problem, SearchRun& run, std::optional<VariableOrderKey> ordering, SlotTable&& names)
    : run_(run),
      statistics_(run.statistics()),
      reasons_(run.observer() != nullptr && run.observer()->wantsReasons() ? run.observer() : nullptr),
      everyRevision_(reasons_ != nullptr && reasons_->wantsEveryRevision()),
      slots_(problem, names),
      constraints_(problem, std::move(names), slots_.windows()),
      groups_(slots_, constraints_),
      ordering_(ordering, slots_, constraints_),
      completion_(slots_, constraints_),
      arcWatch_(slots_, constraints_),
      changes_(problem, statistics_, run.observer(), slots_, ordering_, completion_, watch_, arcWatch_),
      tester_(slots_, constraints_, statistics_, run, changes_.log()),
      linear_(slots_, constraints_, tester_, changes_, statistics_),
      tables_(run.usesBitsets(), slots_, constraints_, groups_, tester_, changes_, statistics_) {
    // Small domains are held as bits from here on; every question about them stays the same.
    if (!run.usesBitsets()) return;
    for (Variable* variable : slots_.byPosition()) {
        CompoundDomain& domain = variable->domain();
        // An empty domain has no bounds to measure. The subtraction is done in 64 bits because
        // bounds such as -1 and 2147483647 lie further apart than 32 bits can hold.
        if (!domain.isEmpty() && std::int64_t{domain.maxValue()} - domain.minValue() < CompoundDomain::kWindow) {
            domain.makeCompact(domain.minValue());
        }
    }
}

SearchEngine::~SearchEngine() = default;

void SearchEngine::pollStop() { run_.pollStop(); }
