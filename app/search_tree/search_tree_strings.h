#pragma once
// The Italian texts of the search tree window: its commands, the pane headers, the legend,
// the notes of the drawing and the node panel.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace tree_strings {

QString windowTitle(const QString& documentTitle);

// Commands of the window: the text and the status-bar prompt.
QString restartText();
QString restartTip();
QString stepText();
QString stepTip();
QString runText();
QString runTip();
QString speedText();
QString speedTip();
QString fitText();
QString fitTip();
QString compareText();
QString compareTip();
QString closeSecondText();
QString closeSecondTip();
QString exportPngText();
QString exportPngTip();
QString exportSvgText();
QString exportSvgTip();

// "12 nodi", "1 nodo": counts with their noun.
QString nodes(std::uint64_t count);
QString solutions(std::uint64_t count);
QString failures(std::uint64_t count);

// A pane's header: the settings, then what the recorded search did.
QString paneHeader(const QString& settings, std::uint64_t nodeCount, std::uint64_t solutionCount,
                   std::uint64_t failureCount);
// How far the stepping has got.
QString stepPosition(std::uint64_t shown, std::uint64_t total);
// The notes the drawing carries when the recording stopped early.
QString stoppedAtNodeBound(std::uint64_t bound);
QString stoppedAtRemovalBound(std::uint64_t nodes);
QString stoppedByUser(std::uint64_t nodes);

// The legend, in drawing order.
QString legendInner();
QString legendSolution();
QString legendLimit();
QString legendFailure();
QString legendUnexplored();
QString legendCollapsed();
QString legendCollapsedInPicture();

// The step-by-step view of a node's propagation, from the drawing's menu and the panel.
QString stepsText();
QString stepsTip();
// The step view's title: the node's assignment and the document, e.g. "... - q6=2 - q8.tavi".
QString stepsWindowTitle(const QString& assignment, const QString& documentTitle);

// The node panel.
QString panelHint();
QString rootHeading();
QString nodeHeading(std::uint32_t index);
QString outcomeInner();
QString outcomeSolution();
QString outcomeLimit();
QString outcomeCheckFailed(const QString& constraint);
QString outcomeWipeOut(const QString& variable);
QString outcomeOpen();
QString outcomePending(const QString& values);
QString rootFailedCheck(const QString& constraint);
QString rootWipeOut(const QString& variable);
QString pathHeading();
QString emptyPath();
QString domainsHeading();
QString rootDomainsHeading();
QString pendingDomainsHeading();
QString moreVariables(std::uint64_t count);

// Why values went, in the node panel. values: one value or several (values removed by one
// revision, e.g. "2..3"); trigger: what the propagation followed.
QString afterAssignment(const QString& assignment);  // "dopo q6=2"
QString beforeSearch();                              // the passes before the first node
QString removedBy(const QString& values, bool several, const QString& constraint, const QString& trigger);
QString removedByPropagation(const QString& values, bool several, const QString& trigger);
// Constraints that removed values together, none alone: "a>b e a<b+2 insieme".
QString together(const QStringList& constraints);
QString emptiedBy(const QString& constraint, const QString& variable);
QString emptyingChain(const QString& variable);
QString constraintsAlongPath();
QString removedAlongPathBy(const QString& constraint);
QString removedNothingAlongPath(const QString& constraint);
QString removedAt(const QString& variable, const QString& values, const QString& trigger);
QString moreRemovals(std::uint64_t count);
QString moreConstraints(std::uint64_t count);

}  // namespace tree_strings
