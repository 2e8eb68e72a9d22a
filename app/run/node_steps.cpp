#include "app/run/node_steps.h"

#include "app/common/presenter.h"
#include "app/graph/propagation_steps_window.h"
#include "app/search_tree/search_tree_strings.h"
#include "commands/problem_commands.h"
#include "commands/search_tree_command.h"
#include "model/csp.h"
#include "model/csp_exception.h"
#include "search/propagation_trace.h"
#include "search/search_control.h"
#include "search/search_tree_dot.h"

namespace {

QString latin1(const std::string& bytes) { return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())); }

}  // namespace

SearchTreeWindow::StepOpener nodeStepsOpener(Presenter& presenter, std::string editorText, QString documentTitle) {
    return [&presenter, text = std::move(editorText), documentTitle](QWidget* parent, const SearchTree& tree,
                                                                     std::uint32_t node, const SolveSettings& settings) {
        // The text was read once already, as this tree's problem; it reads the same again.
        const std::unique_ptr<CSP> before = problemBeforeNode(text, tree, node);
        if (!before) return;
        // One node's propagation, within the trace's bound of steps: it runs here, at once.
        SearchControl control;
        PropagationTrace trace;
        try {
            trace = traceAssignment(*before, tree.node(node).variable, tree.node(node).value,
                                    static_cast<std::size_t>(settings.propagationIndex), control);
        } catch (const VarException& e) {
            presenter.message(parent, latin1(kSolvingErrorHeading + e.message()));
            return;
        }
        // The steps begin where the propagation did: with the node's variable assigned.
        CSP assigned(*before);
        (*assigned.variables)[tree.node(node).variable]->assign(tree.node(node).value);
        openPropagationSteps(presenter, parent, assigned, std::move(trace),
                             tree_strings::stepsWindowTitle(latin1(assignmentText(tree, node)), documentTitle));
    };
}
