#pragma once
// What the node panel says of why values went, for a tree recorded with reasons: beside each
// value struck at the node, the constraint that removed it and the assignment its propagation
// followed; for a wipe-out, the constraint that took the last value and the chain of removals
// that emptied the domain; the constraints named along the path as links, and for the one
// selected, the values it removed along the path.

#include <QString>
#include <QUrl>
#include <cstdint>
#include <optional>
#include <vector>

#include "search/search_tree.h"
#include "search/search_tree_reasons.h"

// The panel's link to a constraint, and back.
QString constraintLink(std::uint32_t constraint);
std::optional<std::uint32_t> linkedConstraint(const QUrl& link);

class NodeReasons {
public:
    // selected: the constraint whose removals stand out; kNoConstraint for none.
    NodeReasons(const SearchTree& tree, std::uint32_t node, std::uint32_t selected);

    // Nothing to say: a tree without reasons, or nothing removed and no failure to explain.
    bool isEmpty() const { return !tree_.hasReasons() || (along_.empty() && failedCheck_ == kNoConstraint); }
    // Under a variable's row: what removed each value struck at the node; empty if none.
    QString struckHtml(std::uint32_t variable) const;
    // The values the selected constraint removed from variable along the path.
    const CompoundDomain& selectedFrom(std::uint32_t variable) const;
    // A wipe-out's constraint and chain; empty for any other node.
    QString failureHtml() const;
    // The constraints named along the path as links, then the selected one's removals.
    QString constraintsHtml() const;

private:
    QString constraintHtml(std::uint32_t constraint) const;  // a link, marked if selected
    QString removerHtml(std::uint32_t remover) const;        // one constraint, or a group together
    QString explained(const ExplainedRemoval& removal) const;
    QString trigger(const ExplainedRemoval& removal) const;

    const SearchTree& tree_;
    std::uint32_t node_;
    std::uint32_t selected_;
    std::uint32_t failedCheck_ = kNoConstraint;
    std::vector<ExplainedRemoval> along_;
    std::vector<std::vector<std::size_t>> here_;  // by position: the node's own, indexes into along_
    std::vector<CompoundDomain> selectedFrom_;    // by position, when a constraint is selected
};
