#include "search/subtree_search.h"

#include "model/csp.h"
#include "model/csp_exception.h"
#include "search/depth_first_search.h"
#include "search/propagation_algorithm.h"
#include "search/search_branch.h"
#include "search/search_control.h"
#include "search/search_run.h"
#include "search/strategy_catalog.h"

namespace {

// Lists the nodes at the cut with the counts on reaching each.
class FrontierList final : public FrontierCut {
public:
    FrontierList(const SearchStatistics& counts, std::size_t cutDepth) : counts_(counts) { depth = cutDepth; }
    void reached(const std::vector<SearchFrame>& frames) override {
        SubtreeRoot root;
        root.path.reserve(frames.size());
        for (const SearchFrame& frame : frames) root.path.push_back(SubtreeLabel{frame.position, frame.value});
        root.reached = counts_;
        if (frames.size() >= depth) ++atCut_;
        roots_.push_back(std::move(root));
    }
    std::vector<SubtreeRoot> take() { return std::move(roots_); }
    // Whether any subtree has its root at the cut: if none, a deeper cut lists the same.
    bool anyAtCut() const { return atCut_ > 0; }

private:
    const SearchStatistics& counts_;
    std::vector<SubtreeRoot> roots_;
    std::size_t atCut_ = 0;
};

}  // namespace

SubtreeSearch::SubtreeSearch(CSP& problem, SearchControl& control, bool withPropagation)
    : problem_(problem), control_(control), withPropagation_(withPropagation) {
    if (problem.variableHeuristic == nullptr) throw VarException("Variable heuristic not specified.");
    if (problem.valueHeuristic == nullptr) throw VarException("Value heuristic not specified.");
    if (withPropagation && problem.propagation == nullptr) throw VarException("Propagation algorithm not specified.");
    run_ = std::make_unique<SearchRun>(problem, control, orderKeyOf(problem.variableHeuristic));
    if (withPropagation) {
        prePassOf(*problem.propagation)(run_->engine());
    } else {
        run_->engine().trackCompletion();
    }
    base_.reserve(problem.variables->size());
    for (const auto& variable : *problem.variables) base_.push_back(variable->domain());
}

void SubtreeSearch::restoreBase() {
    run_->unwindLevels();
    // The search leaves the values it tried at the root removed there, outside any level.
    SearchEngine& engine = run_->engine();
    for (std::uint32_t p = 0; p < base_.size(); ++p) {
        problem_.variables->at(p)->domain() = base_[p];
        engine.restored(p);
    }
}

SubtreeSearch::~SubtreeSearch() {
    if (run_ != nullptr) run_->unwindLevels();
}

SearchFrontier SubtreeSearch::frontier(std::size_t wanted) {
    const SearchStatistics atStart = control_.statistics;  // the pre-pass's
    SearchFrontier frontier;
    for (std::size_t depth = 1;; ++depth) {
        control_.statistics = atStart;
        FrontierList list(control_.statistics, depth);
        SearchBranch top;
        top.cut = &list;
        bool stoppedByError = false;
        try {
            exploreTree(*run_, withPropagation_, &top);
        } catch (const VarException& error) {
            frontier.error = error.message();
            stoppedByError = true;
        } catch (...) {
            restoreBase();
            throw;
        }
        restoreBase();
        frontier.subtrees = list.take();
        frontier.counts = control_.statistics;
        // An error ends the top where the search in one run meets it, whatever the depth.
        if (stoppedByError || frontier.subtrees.size() >= wanted || !list.anyAtCut()) break;
        frontier.error.reset();
    }
    return frontier;
}

bool SubtreeSearch::explore(const SubtreeRoot& subtree) {
    SearchEngine& engine = run_->engine();
    SearchBranch branch;
    // The path as the search in one run labelled it; what its propagation did there was counted
    // by the pass over the top.
    for (const SubtreeLabel& label : subtree.path) {
        run_->saveLevel();
        Variable& variable = engine.variableAt(label.position);
        problem_.currentVariable = &variable;
        engine.assign(variable, label.value);
        if (withPropagation_) problem_.propagation->prune(engine, &variable);
        branch.frames.push_back(SearchFrame{label.position, label.value, true});
    }
    branch.floor = branch.frames.size();
    branch.checksRoot = false;
    control_.statistics = SearchStatistics{};
    bool limitReached = false;
    try {
        const std::uint64_t before = control_.solutions;
        exploreTree(*run_, withPropagation_, &branch);
        limitReached = control_.solutions != before && problem_.solutionLimit >= 0 &&
                       control_.solutions == static_cast<std::uint64_t>(problem_.solutionLimit);
    } catch (...) {
        restoreBase();
        throw;
    }
    restoreBase();
    return limitReached;
}
