#pragma once
// How a test gets the search engine of a problem outside a search, to call its support tests
// directly: the one place to adapt if engines are obtained differently.

#include "model/csp.h"
#include "search/search_control.h"
#include "search/search_run.h"

namespace search_test {

class EngineOf {
public:
    explicit EngineOf(CSP& problem) : run_(problem, control_) {}
    SearchEngine& operator*() const { return run_.engine(); }
    SearchEngine* operator->() const { return &run_.engine(); }
    // For the levels of a search: saveLevel() before changes, restoreLevel() to undo them.
    SearchRun& run() const { return run_; }

private:
    SearchControl control_;
    mutable SearchRun run_;
};

}  // namespace search_test
