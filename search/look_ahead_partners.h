#pragma once
// Which partners a look-ahead revision may pass over: shared by the plain and the explained passes.

#include "search/search_engine.h"

// A partner linked only by differences, each naming it, with more values than there are
// differences: it supports every value, whatever the revised variable takes.
bool supportsEverything(const SearchEngine& engine, const SearchEngine::Group& group, const Variable& partner);
