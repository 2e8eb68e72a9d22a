#pragma once
// The side panel's account of one node of a recorded search tree, as rich text: its outcome
// (for a failure, the constraint or the emptied variable), the path of assignments from the
// root, and every variable's domain at the node after its propagation, the values that this
// node's propagation removed struck through. Recorded with reasons, it also says what removed
// each struck value and why a failure failed, with the constraints along the path as links:
// the one selected has the values it removed along the path marked.

#include <QString>
#include <cstdint>

#include "search/search_tree.h"

QString nodeDetailsHtml(const SearchTree& tree, std::uint32_t node, std::uint32_t selectedConstraint = kNoConstraint);

// A domain with the removed values struck through, e.g. [1, <s>2..3</s>, 4]; both as lists of
// disjoint intervals, removed disjoint from kept. Marked: values to stand out, among the removed
// or removed earlier (shown struck in grey), disjoint from kept.
QString struckDomainHtml(const CompoundDomain& kept, const CompoundDomain& removed, const CompoundDomain& marked = {});
