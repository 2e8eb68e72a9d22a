/*
 * Records the tree of a solve run and rebuilds the problem as it stood before one of the tree's
 * nodes. Recording puts an observer into a copy of the caller's control and leaves the work to
 * runSolveCommand. Rebuilding reads the text again and lays the recorded domains over it.
 */
#include "commands/search_tree_command.h"

#include "commands/problem_reading.h"
#include "model/csp.h"
#include "search/search_tree_recorder.h"
#include "search/strategy_catalog.h"

namespace {

// The solutions are counted by the run; the tree holds them all.
class NoSolutionTable final : public SolutionSink {
public:
    void begin(const std::vector<std::string>&, bool) override {}
    void accept(std::span<const std::int32_t>) override {}
};

}  // namespace

SearchTreeOutcome recordSearchTree(const std::string& editorText, const SolveSettings& settings,
                                   const CommandControl& control, std::uint64_t nodeBound) {
    SearchTreeRecorder recorder(nodeBound, SearchTreeRecorder::AtBound::StopSearch);
    NoSolutionTable discard;
    // A copy, so that the caller's own observer is replaced for this run alone.
    CommandControl recording = control;
    recording.observer = &recorder;
    // Without a sink the run would also store each solution in its outcome's table.
    if (recording.sink == nullptr) recording.sink = &discard;
    SearchTreeOutcome outcome;
    outcome.solve = runSolveCommand(editorText, settings, recording);
    // The recorder has to hear of the stop before finish() hands over the tree.
    if (outcome.solve.status == CommandStatus::Stopped) recorder.searchStopped();
    outcome.tree = recorder.finish();
    return outcome;
}

std::string settingsDescription(const SolveSettings& settings) {
    const MethodRow& method = rowOf(searchMethods(), settings.methodIndex);
    std::string text(method.usesPropagation ? rowOf(propagationAlgorithms(), settings.propagationIndex).label
                                            : method.label);
    text += ", " + std::string(rowOf(variableOrderings(), settings.variableHeuristicIndex).label);
    text += ", " + std::string(rowOf(valueOrderings(), settings.valueHeuristicIndex).label);
    return text;
}

std::unique_ptr<CSP> problemBeforeNode(const std::string& editorText, const SearchTree& tree, std::uint32_t node) {
    auto problem = std::make_unique<CSP>();
    // A returned error counts as true here, so the variables are compared after a successful
    // reading.
    if (readProblemText(*problem, editorText) || problem->variables->size() != tree.variableCount()) return nullptr;
    const NodeDomains before = tree.domainsBefore(node);
    for (std::uint32_t p = 0; p < tree.variableCount(); ++p) {
        Variable& variable = *(*problem->variables)[p];
        variable.domain() = before.domains[p];
        // An empty domain has no least value to assign, so its variable is left unassigned.
        if (before.assigned[p] && !variable.domain().isEmpty()) variable.assign(variable.domain().minValue());
    }
    return problem;
}
