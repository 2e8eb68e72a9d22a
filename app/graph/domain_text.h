#pragma once
// A domain as the program prints it ([1..3, 5]), for a node of the graph: as rich text with the
// values a step removes struck through, cut short past a length a node can show.

#include <QString>
#include <vector>

#include "model/compound_domain.h"

namespace domain_text {

// The most pieces (values or ranges) a node shows before "...".
inline constexpr int kShownPieces = 8;

// The domain's own text, whole.
QString plain(const CompoundDomain& domain);
// The domain with the values of struck (a part of it, ascending and disjoint) struck through.
QString marked(const CompoundDomain& domain, const std::vector<Interval>& struck);

}  // namespace domain_text
