#pragma once
// How a test gets the search engine of a problem outside a search, to call its support tests
// directly: the one place to adapt if engines are obtained differently.

#include "model/csp.h"
#include "search/search_run.h"

namespace search_test {

class EngineOf {
public:
    explicit EngineOf(CSP& problem) : scope_(problem) {}
    SearchEngine& operator*() const { return scope_.engine(); }
    SearchEngine* operator->() const { return &scope_.engine(); }

private:
    mutable RunScope scope_;
};

}  // namespace search_test
