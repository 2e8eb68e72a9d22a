#include "app/search_tree/search_tree_panel.h"

#include <QStringList>
#include <algorithm>

#include "app/search_tree/search_tree_strings.h"
#include "search/search_tree_dot.h"

namespace {

// Past these the panel would take longer to lay out than to read.
constexpr std::size_t kMaxItemsPerDomain = 200;
constexpr std::size_t kMaxVariables = 2000;

QString latin1(const std::string& bytes) { return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())); }

QString itemText(const Interval& interval) {
    if (interval.low == interval.high) return QString::number(interval.low);
    return QStringLiteral("%1..%2").arg(interval.low).arg(interval.high);
}

QString outcomeText(const SearchTree& tree, std::uint32_t index) {
    const SearchTreeNode& node = tree.node(index);
    const bool root = node.parent == kNoTreeNode;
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

}  // namespace

QString struckDomainHtml(const CompoundDomain& kept, const CompoundDomain& removed) {
    // Both lists are sorted and disjoint: merged by their low ends they read in value order.
    const auto& a = kept.intervals();
    const auto& b = removed.intervals();
    QStringList items;
    std::size_t i = 0, j = 0;
    while ((i < a.size() || j < b.size()) && static_cast<std::size_t>(items.size()) < kMaxItemsPerDomain) {
        const bool takeKept = j >= b.size() || (i < a.size() && a[i].low < b[j].low);
        if (takeKept) {
            items.append(itemText(a[i++]));
        } else {
            items.append(QStringLiteral("<s style=\"color:#b03a2e\">%1</s>").arg(itemText(b[j++])));
        }
    }
    if (i < a.size() || j < b.size()) items.append(QStringLiteral("..."));
    return QStringLiteral("[%1]").arg(items.join(QStringLiteral(", ")));
}

QString nodeDetailsHtml(const SearchTree& tree, std::uint32_t index) {
    if (index >= tree.size()) return tree_strings::panelHint();
    const SearchTreeNode& node = tree.node(index);
    const bool root = node.parent == kNoTreeNode;
    QString html = QStringLiteral("<h3>%1</h3>").arg(root ? tree_strings::rootHeading() : tree_strings::nodeHeading(index));
    if (!root) html += QStringLiteral("<p><b>%1</b></p>").arg(latin1(assignmentText(tree, index)).toHtmlEscaped());
    const QString outcome = outcomeText(tree, index);
    if (!outcome.isEmpty()) html += QStringLiteral("<p>%1</p>").arg(outcome.toHtmlEscaped());

    QStringList steps;
    for (const std::uint32_t step : tree.pathTo(node.outcome == NodeOutcome::Pending ? node.parent : index)) {
        steps.append(latin1(assignmentText(tree, step)).toHtmlEscaped());
    }
    html += QStringLiteral("<p><b>%1:</b> %2</p>")
                .arg(tree_strings::pathHeading(), steps.isEmpty() ? tree_strings::emptyPath() : steps.join(QStringLiteral(", ")));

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
        if (domains.assigned[v] && domains.domains[v].size() == 1) {
            value = QStringLiteral("<b>= %1</b>").arg(domains.domains[v].minValue());
        } else {
            value = struckDomainHtml(domains.domains[v], domains.removed[v]);
        }
        const bool emptied = wipeOut && node.causeIndex == v;
        html += QStringLiteral("<tr%1><td>%2</td><td>%3</td></tr>")
                    .arg(emptied ? QStringLiteral(" style=\"background-color:#f6d5d1\"") : QString(), name, value);
    }
    html += QStringLiteral("</table>");
    if (shown < tree.variableCount()) html += QStringLiteral("<p>%1</p>").arg(tree_strings::moreVariables(tree.variableCount() - shown));
    return html;
}
