/*
 * Words the recorded reasons for removed values as rich text. The NodeReasons constructor gathers
 * the removals along the path to the node once, sorts out those made at the node itself and those
 * the selected constraint had a part in, and the other methods only read these. struckHtml speaks
 * of the node's own removals, while failureHtml and constraintsHtml look along the whole path.
 * Constraints are written as links whose address holds their number, which linkedConstraint reads
 * back from a link.
 */
#include "app/search_tree/search_tree_reasons_html.h"

#include <QStringList>
#include <algorithm>

#include "app/search_tree/search_tree_strings.h"
#include "search/search_tree_dot.h"

namespace {

// Keep it lower case: QUrl gives the scheme of a parsed link in lower case, and linkedConstraint
// compares the two exactly.
const QString kConstraintScheme = QStringLiteral("constraint");
// Past these a list would take longer to lay out than to read: its first and last lines stay.
constexpr std::size_t kLinesPerVariable = 12;
// A chain of up to 50 removals is shown whole.
constexpr std::size_t kChainHead = 20, kChainTail = 30;
constexpr std::size_t kConstraintsListed = 60;
constexpr qsizetype kConstraintColumns = 3;
// One empty domain that outlives the calls, so that selectedFrom can return a reference when it
// has nothing to give.
const CompoundDomain kNone;

QString latin1(const std::string& bytes) { return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())); }

// "2", "2..3, 5": a short list, elided past a few dozen intervals.
QString valuesText(const CompoundDomain& values) {
    constexpr std::size_t kShown = 40;
    QStringList items;
    for (const Interval& i : values.intervals()) {
        // Tested before adding, so 40 intervals are shown whole and the dots come only with a
        // 41st.
        if (static_cast<std::size_t>(items.size()) == kShown) {
            items.append(QStringLiteral("..."));
            break;
        }
        items.append(i.low == i.high ? QString::number(i.low) : QStringLiteral("%1..%2").arg(i.low).arg(i.high));
    }
    return items.join(QStringLiteral(", "));
}

}  // namespace

QString constraintLink(std::uint32_t constraint) { return QStringLiteral("%1:%2").arg(kConstraintScheme).arg(constraint); }

// Undoes constraintLink: "constraint:12" gives 12. Another scheme, or a path that is not an
// unsigned number, gives nullopt, so the caller can tell such links apart.
std::optional<std::uint32_t> linkedConstraint(const QUrl& link) {
    if (link.scheme() != kConstraintScheme) return std::nullopt;
    bool ok = false;
    const std::uint32_t constraint = link.path().toUInt(&ok);
    return ok ? std::optional<std::uint32_t>(constraint) : std::nullopt;
}

NodeReasons::NodeReasons(const SearchTree& tree, std::uint32_t node, std::uint32_t selected)
    : tree_(tree), node_(node), selected_(selected) {
    // Leaves here_ and selectedFrom_ empty, which struckHtml and selectedFrom allow for by
    // checking their sizes.
    if (!tree.hasReasons() || node >= tree.size()) return;
    along_ = removalsAlongPath(tree, node);
    here_.resize(tree.variableCount());
    for (std::size_t r = 0; r < along_.size(); ++r) {
        // Keeps positions in along_ rather than copies, so along_ must not change after this loop.
        // The positions rise, which keeps the order of the path.
        if (along_[r].node == node) here_[along_[r].variable].push_back(r);
    }
    const SearchTreeNode& at = tree.node(node);
    if (at.outcome == NodeOutcome::Failure && at.cause == FailureCause::Check) failedCheck_ = at.causeIndex;
    if (selected_ == kNoConstraint) return;
    selectedFrom_.resize(tree.variableCount());
    for (const ExplainedRemoval& removal : along_) {
        // A remover may stand for a group of constraints, so the selected one is looked for inside
        // it rather than compared with it.
        if (!removerHolds(tree_, removal.remover, selected_)) continue;
        for (const Interval& i : removal.values.intervals()) selectedFrom_[removal.variable].addRange(i.low, i.high);
    }
}

const CompoundDomain& NodeReasons::selectedFrom(std::uint32_t variable) const {
    // The size check covers both no selection, when the vector is empty, and a variable out of
    // range.
    return variable < selectedFrom_.size() ? selectedFrom_[variable] : kNone;
}

QString NodeReasons::trigger(const ExplainedRemoval& removal) const {
    // Node 0 is the root, which has no assignment to name.
    if (removal.node == 0) return tree_strings::beforeSearch();
    return tree_strings::afterAssignment(latin1(assignmentText(tree_, removal.node)).toHtmlEscaped());
}

QString NodeReasons::constraintHtml(std::uint32_t constraint) const {
    const QString text = latin1(tree_.constraintText(constraint)).toHtmlEscaped();
    // Both texts go in with one arg call, so a percent sign and digit within the constraint's text
    // stay as they are. The text is escaped first, or a "<" in it could be read as the start of a
    // tag.
    const QString link = QStringLiteral("<a href=\"%1\">%2</a>").arg(constraintLink(constraint), text);
    if (constraint != selected_) return link;
    return QStringLiteral("<span style=\"background-color:#ffe08a\"><b>%1</b></span>").arg(link);
}

// Expects a remover with at least one constraint: explained and failureHtml both check for an
// empty group before calling.
QString NodeReasons::removerHtml(std::uint32_t remover) const {
    const std::vector<std::uint32_t> group = tree_.constraintsOf(remover);
    if (group.size() == 1) return constraintHtml(group.front());
    QStringList links;
    for (const std::uint32_t constraint : group) links.append(constraintHtml(constraint));
    return tree_strings::together(links);
}

QString NodeReasons::explained(const ExplainedRemoval& removal) const {
    const QString values = valuesText(removal.values);
    // Counts values, not intervals: 2..3 is one interval but still needs the wording for several.
    const bool several = removal.values.size() > 1;
    // With no constraint to link to, the removal is put down to propagation in general.
    if (tree_.constraintsOf(removal.remover).empty()) {
        return tree_strings::removedByPropagation(values, several, trigger(removal));
    }
    return tree_strings::removedBy(values, several, removerHtml(removal.remover), trigger(removal));
}

QString NodeReasons::struckHtml(std::uint32_t variable) const {
    if (variable >= here_.size()) return {};
    // One line for each remover, in the order they first removed: a constraint revised twice
    // at one node reads once.
    std::vector<ExplainedRemoval> lines;
    // If one remover takes 2, another takes 5 and the first then takes 3, this gives two lines:
    // the first remover with 2 and 3, then the other with 5. Merging loses no trigger, since all
    // these removals belong to the same node.
    for (const std::size_t r : here_[variable]) {
        const ExplainedRemoval& removal = along_[r];
        auto same = std::find_if(lines.begin(), lines.end(), [&](const ExplainedRemoval& line) { return line.remover == removal.remover; });
        if (same == lines.end()) {
            // A copy, so that the values merged into it later do not alter along_.
            lines.push_back(removal);
        } else {
            for (const Interval& i : removal.values.intervals()) same->values.addRange(i.low, i.high);
        }
    }
    QStringList texts;
    for (std::size_t k = 0; k < lines.size() && k < kLinesPerVariable; ++k) texts.append(explained(lines[k]));
    // With 15 removers, 12 lines are written and this one counts the remaining 3.
    if (lines.size() > kLinesPerVariable) texts.append(tree_strings::moreConstraints(lines.size() - kLinesPerVariable));
    return texts.join(QStringLiteral("<br>"));
}

QString NodeReasons::failureHtml() const {
    const SearchTreeNode& at = tree_.node(node_);
    // Only an emptied domain has a chain to tell. A failed check is named by the panel's outcome
    // line and by constraintsHtml.
    if (isEmpty() || at.outcome != NodeOutcome::Failure || at.cause != FailureCause::WipeOut ||
        at.causeIndex >= tree_.variableCount()) {
        return {};
    }
    const QString variable = latin1(tree_.variableName(at.causeIndex)).toHtmlEscaped();
    QString html;
    if (!tree_.constraintsOf(at.emptiedBy).empty()) {
        html += QStringLiteral("<p>%1</p>").arg(tree_strings::emptiedBy(removerHtml(at.emptiedBy), variable));
    }
    // Taken from the whole path, because the domain may have lost values at earlier nodes too.
    const std::vector<ExplainedRemoval> chain = removalsOfVariable(along_, at.causeIndex);
    if (chain.empty()) return html;
    html += QStringLiteral("<p>%1</p><ol style=\"margin-top:0\">").arg(tree_strings::emptyingChain(variable));
    // A long chain keeps its beginning and the removals that ended it.
    for (std::size_t k = 0; k < chain.size(); ++k) {
        // With 60 removals, at k = 20 one line stands for 10 of them and k jumps to 30, so the
        // last 30 follow. The jump lands past kChainHead, so this branch runs at most once.
        if (k == kChainHead && chain.size() > kChainHead + kChainTail) {
            html += QStringLiteral("<li>%1</li>").arg(tree_strings::moreRemovals(chain.size() - kChainHead - kChainTail));
            k = chain.size() - kChainTail;
        }
        html += QStringLiteral("<li>%1</li>").arg(explained(chain[k]));
    }
    return html + QStringLiteral("</ol>");
}

QString NodeReasons::constraintsHtml() const {
    if (isEmpty()) return {};
    std::vector<std::uint32_t> named = constraintsNamed(tree_, along_);
    // A check that failed removed nothing, yet is the first thing to look at.
    if (failedCheck_ != kNoConstraint && std::find(named.begin(), named.end(), failedCheck_) == named.end()) {
        named.insert(named.begin(), failedCheck_);
    }
    // The one selected stays in the list, to be clicked off, on a path it took nothing from.
    if (selected_ != kNoConstraint && std::find(named.begin(), named.end(), selected_) == named.end()) {
        named.push_back(selected_);
    }
    if (named.empty()) return {};
    QStringList links;
    for (std::size_t k = 0; k < named.size() && k < kConstraintsListed; ++k) links.append(constraintHtml(named[k]));
    // The count takes a cell of the grid like the links before it.
    if (named.size() > kConstraintsListed) links.append(tree_strings::moreConstraints(named.size() - kConstraintsListed));
    // A grid of cells that do not wrap: a constraint is never cut at its operator.
    QString grid;
    // Seven links make rows of 3, 3 and 1; the inner bound stops the last row at the end of the
    // list.
    for (qsizetype k = 0; k < links.size(); k += kConstraintColumns) {
        grid += QStringLiteral("<tr>");
        for (qsizetype c = k; c < std::min<qsizetype>(k + kConstraintColumns, links.size()); ++c) {
            grid += QStringLiteral("<td style=\"white-space:nowrap\">%1</td>").arg(links[c]);
        }
        grid += QStringLiteral("</tr>");
    }
    QString html = QStringLiteral("<p><b>%1</b></p><table cellspacing=\"0\" cellpadding=\"2\">%2</table>")
                       .arg(tree_strings::constraintsAlongPath(), grid);
    if (selected_ == kNoConstraint) return html;
    const QString selected = latin1(tree_.constraintText(selected_)).toHtmlEscaped();
    QStringList removed;
    // Lists the selected constraint's removals one by one, with the step that set off each, where
    // selectedFrom_ holds only their union for each variable.
    for (const ExplainedRemoval& removal : along_) {
        if (!removerHolds(tree_, removal.remover, selected_)) continue;
        removed.append(tree_strings::removedAt(latin1(tree_.variableName(removal.variable)).toHtmlEscaped(),
                                               valuesText(removal.values), trigger(removal)));
    }
    if (removed.isEmpty()) return html + QStringLiteral("<p>%1</p>").arg(tree_strings::removedNothingAlongPath(selected));
    html += QStringLiteral("<p>%1</p><ul style=\"margin-top:0\">").arg(tree_strings::removedAlongPathBy(selected));
    // Unlike the chain in failureHtml, this list keeps only its beginning: of 65 removals the
    // first 50 are shown and the last line counts 15.
    for (qsizetype k = 0; k < removed.size() && static_cast<std::size_t>(k) < kChainHead + kChainTail; ++k) {
        html += QStringLiteral("<li>%1</li>").arg(removed[k]);
    }
    if (static_cast<std::size_t>(removed.size()) > kChainHead + kChainTail) {
        html += QStringLiteral("<li>%1</li>").arg(tree_strings::moreRemovals(removed.size() - kChainHead - kChainTail));
    }
    return html + QStringLiteral("</ul>");
}
