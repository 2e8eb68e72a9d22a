/*
 * Declares free functions that each build one QString and share no state, so they can be called in
 * any order. Those that name variables, constraints or values for the step panel escape them, so
 * callers pass raw text; escaping it beforehand would show the entities to the reader.
 */
#pragma once
// The texts of the constraint graph's window and of the step-by-step view. All Italian.

#include <QString>
#include <cstddef>

namespace graph_strings {

QString windowTitle(const QString& documentTitle);
QString stepsWindowTitle(const QString& documentTitle);
QString layingOut(std::size_t nodes, std::size_t edges);
QString tooLarge(std::size_t nodes, std::size_t edges, std::size_t maxNodes, std::size_t maxEdges);
QString layoutFailed(const QString& reason);
QString noVariables();

QString zoomInText();
QString zoomInTip();
QString zoomOutText();
QString zoomOutTip();
QString fitText();
QString fitTip();
QString exportPngText();
QString exportPngTip();
QString exportSvgText();
QString exportSvgTip();
QString exportName(const QString& documentTitle, bool svg);

// The step view.
QString restartText();
QString restartTip();
// The WithoutQueue variants are for propagations whose replay has no queue, where a sentence about
// one would be false.
QString restartTipWithoutQueue();
QString stepText();
QString stepTip();
QString runText();
QString runTip();
QString speedText();
QString speedTip();
QString speedSuffix();
QString openReducedText();
QString openReducedTip();
QString queueHeading();
QString stepHeading();
QString emptyQueue();
// step is 0 at the start and never more than steps: the caller maps the end, one past the last
// step, back to steps.
QString position(std::size_t step, std::size_t steps);
QString atStart(std::size_t constraints);
QString atStartWithoutQueue();
QString revision(const QString& variable, const QString& constraint);
QString removes(const QString& values);
QString removesNothing();
QString requeues(const QString& constraints);
// ofOneNode: the propagation of one node of a search, which an emptied domain fails.
QString emptied(const QString& variable, const QString& constraint, bool ofOneNode);
QString checkFailed(const QString& constraint);
QString removedWithoutRevision(const QString& variable, const QString& values);
QString finished(std::size_t revisions, std::size_t removed);
QString finishedWithoutQueue(std::size_t revisions, std::size_t removed);
QString finishedEmpty(const QString& variables, bool ofOneNode);
QString truncated(std::size_t steps);
QString openedAs(const QString& documentTitle);

}  // namespace graph_strings
