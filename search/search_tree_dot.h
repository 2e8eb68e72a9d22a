#pragma once
// The recorded search tree in Graphviz's dot language, for people who script: n0 is the root
// and the other nodes follow in the order the search entered them; each edge is labelled with
// its assignment x=v (a pending node's with the values it stands for, x::[3..4]); each node's
// class names its outcome: inner, solution, failure, open or pending.

#include <ostream>
#include <string>

#include "search/search_tree.h"

// title: the graph's label, e.g. the settings and the counts.
void writeSearchTreeDot(std::ostream& out, const SearchTree& tree, const std::string& title);

// The edge label of a node: x=v, or x::[values] for a pending node; empty for the root.
std::string assignmentText(const SearchTree& tree, std::uint32_t index);
// What made a failure fail, in the core's English: "domain of x emptied", "x<y does not hold".
std::string failureText(const SearchTree& tree, std::uint32_t index);
