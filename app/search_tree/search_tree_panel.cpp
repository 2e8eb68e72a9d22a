/*
 * Builds the rich text that describes one node, from the recorded tree and the reasons kept with
 * it. nodeDetailsHtml makes one NodeReasons for the node and the selected constraint, then appends
 * the pieces in reading order: heading, outcome, failure, path, constraints, domains. Each domain
 * goes through struckDomainHtml, which merges what is left, what was removed here and what the
 * selected constraint took into one list in value order. Nothing is kept between calls, so a
 * change of node or of selection means building the text again.
 */
#include "app/search_tree/search_tree_panel.h"

#include <QStringList>
#include <algorithm>

#include "app/search_tree/search_tree_reasons_html.h"
#include "app/search_tree/search_tree_strings.h"
#include "search/search_tree_dot.h"

namespace {

// Past these the panel would take longer to lay out than to read.
constexpr std::size_t kMaxItemsPerDomain = 200;
constexpr std::size_t kMaxVariables = 2000;

// Reads one byte as one character, so no byte sequence can fail to decode. The size is passed on,
// so the text does not end at a zero byte.
QString latin1(const std::string& bytes) { return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())); }

// A single value reads "5", a longer interval "2..7".
QString itemText(const Interval& interval) {
    if (interval.low == interval.high) return QString::number(interval.low);
    return QStringLiteral("%1..%2").arg(interval.low).arg(interval.high);
}

// Returns plain text: constraint texts and names go in raw, and nodeDetailsHtml escapes the whole
// once. Escaping here as well would show entities to the reader. An inner root gives an empty
// text, and its paragraph is then left out.
QString outcomeText(const SearchTree& tree, std::uint32_t index) {
    const SearchTreeNode& node = tree.node(index);
    const bool root = node.parent == kNoTreeNode;
    // The index is checked against the variables before the lookup; one out of range gives an
    // empty name.
    auto failedVariable = [&] {
        return node.causeIndex < tree.variableCount() ? latin1(tree.variableName(node.causeIndex)) : QString();
    };
    switch (node.outcome) {
    case NodeOutcome::Inner: return root ? QString() : tree_strings::outcomeInner();
    case NodeOutcome::Solution: return node.endedSearch ? tree_strings::outcomeLimit() : tree_strings::outcomeSolution();
    case NodeOutcome::Failure:
        if (node.cause == FailureCause::Check) {
            const QString constraint = latin1(tree.constraintText(node.causeIndex));
            return root ? tree_strings::rootFailedCheck(constraint) : tree_strings::outcomeCheckFailed(constraint);
        }
        return root ? tree_strings::rootWipeOut(failedVariable()) : tree_strings::outcomeWipeOut(failedVariable());
    case NodeOutcome::Open: return tree_strings::outcomeOpen();
    case NodeOutcome::Pending: return tree_strings::outcomePending(latin1(assignmentText(tree, index)));
    }
    return {};
}

// The values of a not in b.
CompoundDomain without(const CompoundDomain& a, const CompoundDomain& b) {
    // The ranges of b need not lie inside a: struckDomainHtml passes marked values that a lacks.
    CompoundDomain rest = a;
    for (const Interval& i : b.intervals()) rest.removeRange(i.low, i.high);
    return rest;
}

}  // namespace

// Splits removed and marked into three disjoint parts. With kept 1 and 4, removed 2..3, marked 3
// and 6: removedOnly is 2, removedMarked is 3 and earlier is 6, so the list reads 1, 2, 3, 4, 6
// with 2 struck in red, 3 struck in red on yellow and 6 struck in grey on yellow.
QString struckDomainHtml(const CompoundDomain& kept, const CompoundDomain& removed, const CompoundDomain& marked) {
    const CompoundDomain removedOnly = without(removed, marked);
    const CompoundDomain removedMarked = without(removed, removedOnly);
    const CompoundDomain earlier = without(marked, removed);
    // Four sorted lists, disjoint from one another: merged by their low ends they read in value order.
    const struct {
        const IntervalList& intervals;
        const char* format;
    } parts[] = {
        {kept.intervals(), "%1"},
        {removedOnly.intervals(), "<s style=\"color:#b03a2e\">%1</s>"},
        {removedMarked.intervals(), "<span style=\"background-color:#ffe08a\"><s style=\"color:#b03a2e\">%1</s></span>"},
        {earlier.intervals(), "<span style=\"background-color:#ffe08a\"><s style=\"color:#8a8a8a\">%1</s></span>"},
    };
    std::size_t next[std::size(parts)] = {};
    QStringList items;
    while (true) {
        // The number of lists stands for "none chosen yet"; if it is still there after the scan,
        // every list is used up.
        std::size_t take = std::size(parts);
        for (std::size_t p = 0; p < std::size(parts); ++p) {
            if (next[p] < parts[p].intervals.size() &&
                (take == std::size(parts) || parts[p].intervals[next[p]].low < parts[take].intervals[next[take]].low)) {
                take = p;
            }
        }
        if (take == std::size(parts)) break;
        // Tested only once a further interval has been found, so a domain of exactly 200 intervals
        // gets no dots.
        if (static_cast<std::size_t>(items.size()) == kMaxItemsPerDomain) {
            items.append(QStringLiteral("..."));
            break;
        }
        // Also moves the chosen list on by one, which is what brings the loop to its end.
        items.append(QString::fromLatin1(parts[take].format).arg(itemText(parts[take].intervals[next[take]++])));
    }
    return QStringLiteral("[%1]").arg(items.join(QStringLiteral(", ")));
}

QString nodeDetailsHtml(const SearchTree& tree, std::uint32_t index, std::uint32_t selectedConstraint) {
    // Has to come before the node is read: an index past the tree has no node, and the panel shows
    // its hint instead.
    if (index >= tree.size()) return tree_strings::panelHint();
    const SearchTreeNode& node = tree.node(index);
    const bool root = node.parent == kNoTreeNode;
    const NodeReasons reasons(tree, index, selectedConstraint);
    QString html = QStringLiteral("<h3>%1</h3>").arg(root ? tree_strings::rootHeading() : tree_strings::nodeHeading(index));
    if (!root) html += QStringLiteral("<p><b>%1</b></p>").arg(latin1(assignmentText(tree, index)).toHtmlEscaped());
    const QString outcome = outcomeText(tree, index);
    if (!outcome.isEmpty()) html += QStringLiteral("<p>%1</p>").arg(outcome.toHtmlEscaped());
    html += reasons.failureHtml();

    QStringList steps;
    // A pending node's path stops at its parent, since its own assignment has not been tried; the
    // outcome line names that assignment.
    for (const std::uint32_t step : tree.pathTo(node.outcome == NodeOutcome::Pending ? node.parent : index)) {
        steps.append(latin1(assignmentText(tree, step)).toHtmlEscaped());
    }
    html += QStringLiteral("<p><b>%1:</b> %2</p>")
                .arg(tree_strings::pathHeading(), steps.isEmpty() ? tree_strings::emptyPath() : steps.join(QStringLiteral(", ")));
    html += reasons.constraintsHtml();

    const NodeDomains domains = tree.domainsAt(index);
    const QString heading = node.outcome == NodeOutcome::Pending ? tree_strings::pendingDomainsHeading()
                            : root                               ? tree_strings::rootDomainsHeading()
                                                                 : tree_strings::domainsHeading();
    html += QStringLiteral("<p><b>%1</b></p><table cellspacing=\"0\" cellpadding=\"2\">").arg(heading);
    const bool wipeOut = node.outcome == NodeOutcome::Failure && node.cause == FailureCause::WipeOut;
    const std::size_t shown = std::min(tree.variableCount(), kMaxVariables);
    for (std::uint32_t v = 0; v < shown; ++v) {
        const QString name = latin1(tree.variableName(v)).toHtmlEscaped();
        QString value;
        // The short form needs exactly one value left. An assigned variable whose domain was
        // emptied takes the other branch, which shows what was struck.
        if (domains.assigned[v] && domains.domains[v].size() == 1) {
            value = QStringLiteral("<b>= %1</b>").arg(domains.domains[v].minValue());
        } else {
            value = struckDomainHtml(domains.domains[v], domains.removed[v], reasons.selectedFrom(v));
        }
        // The tint goes on both the domain row and the row of reasons below it, so the emptied
        // variable reads as one block.
        const bool emptied = wipeOut && node.causeIndex == v;
        const QString rowStyle = emptied ? QStringLiteral(" style=\"background-color:#f6d5d1\"") : QString();
        // The three texts are put in by one arg call, so a percent sign followed by a digit in a
        // name is not taken for a later placeholder.
        html += QStringLiteral("<tr%1><td>%2</td><td>%3</td></tr>").arg(rowStyle, name, value);
        // What removed the values struck, in smaller grey type under the domain.
        const QString why = reasons.struckHtml(v);
        if (!why.isEmpty()) {
            html += QStringLiteral("<tr%1><td></td><td><span style=\"color:#555555; font-size:small\">%2</span></td></tr>")
                        .arg(rowStyle, why);
        }
    }
    html += QStringLiteral("</table>");
    // With 2500 variables, 2000 rows are shown and this line counts the other 500.
    if (shown < tree.variableCount()) html += QStringLiteral("<p>%1</p>").arg(tree_strings::moreVariables(tree.variableCount() - shown));
    return html;
}
