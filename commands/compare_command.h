#pragma once
// The comparison of the algorithms: one problem solved by standard backtracking and by
// propagation under each algorithm of the catalog, all with the same heuristics and solution
// limit, each run reported as it ends, and a check that the methods agree on the solutions.
// The workbench's comparison window, tavi-solve --compare and the tests share this path.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands/problem_commands.h"
#include "language/text_place.h"
#include "commands/solve_settings.h"
#include "search/search_control.h"

// ---- The searches compared ----

// One search of the comparison: a method, with its algorithm when the method propagates.
struct ComparedStrategy {
    SearchMethod method = SearchMethod::Backtracking;
    std::optional<PropagationChoice> propagation;  // none: the method does not propagate
    // As the command line spells them and as the settings dialog shows them; the
    // propagation's are empty without propagation.
    std::string_view methodName, methodLabel;
    std::string_view propagationName, propagationLabel;

    // The base settings with this method and algorithm in place of theirs.
    SolveSettings settings(const SolveSettings& base) const;
    // The one label that tells this search from the others: the algorithm's, or the method's.
    std::string_view shortLabel() const { return propagation ? propagationLabel : methodLabel; }
};

// The searches in the order they run: the method without propagation first, as the baseline,
// then the propagation method under each algorithm of the catalog.
std::vector<ComparedStrategy> comparedStrategies();

// ---- Telling whether two runs found the same solutions ----

// An order-free fingerprint of the solutions a run found, so that runs can be compared without
// keeping their solutions: the count, and two sums of independent 64-bit hashes of each
// solution's values (names in byte order, as the sink receives them).
class SolutionDigest final : public SolutionSink {
public:
    void begin(const std::vector<std::string>& names, bool evaluationCanFail) override;
    void accept(std::span<const std::int32_t> values) override;

    std::uint64_t count() const { return count_; }
    // The same solutions, as far as 128 bits of hash can tell.
    bool operator==(const SolutionDigest& other) const {
        return namesHash_ == other.namesHash_ && count_ == other.count_ && sumA_ == other.sumA_ && sumB_ == other.sumB_;
    }

private:
    std::uint64_t namesHash_ = 0;
    std::uint64_t count_ = 0;
    std::uint64_t sumA_ = 0;
    std::uint64_t sumB_ = 0;
};

// ---- Running it ----

// How one run of the comparison ended.
enum class RunStatus {
    Done,          // searched to its end or to the solution limit
    SolvingError,  // the search failed; the row's message says why
    TimeLimit,     // the time limit of the run passed; the counts are those reached
    Stopped,       // the stop request ended it; the runs after it were skipped
};

struct ComparisonRow {
    ComparedStrategy strategy;
    RunStatus status = RunStatus::Done;
    std::int32_t solutions = 0;    // found, also before a time limit
    SearchStatistics statistics;   // of the search, also when it ended early
    double seconds = 0;            // the search alone, truncated to whole milliseconds
    double searchSeconds = 0;      // the search alone, to the microsecond
    std::string message;           // the core's message, on a solving error
    std::string errorText;         // the Italian heading and the message, on a solving error
    SolutionDigest digest;         // of the solutions found
};

struct ComparisonControl {
    const std::atomic<bool>* stopRequest = nullptr;  // ends the current run and skips the rest
    std::optional<std::chrono::steady_clock::duration> timeLimit;  // for each run on its own
    SearchProgress* progress = nullptr;  // set to zero as each run begins, then published
    std::function<void(std::size_t index)> runStarted;      // called on the running thread
    std::function<void(const ComparisonRow& row)> runEnded;  // likewise, the stopped run included
};

// Whether the runs agree on their solutions.
enum class Agreement {
    Agree,
    Disagree,   // a fault of the program: the same heuristics must find the same set
    Unchecked,  // a solution limit, or fewer than two runs that ended
};

struct ComparisonOutcome {
    // ReadingError: the text could not be read and nothing ran; Stopped: the stop request
    // ended a run; Done otherwise, also when some runs failed or reached the time limit.
    CommandStatus status = CommandStatus::Done;
    std::string message;    // the core's message, on a reading error
    std::string errorText;  // the Italian heading and the message, on a reading error
    std::optional<TextPlace> place;  // where reading stopped, on a reading error
    std::vector<ComparisonRow> rows;  // the runs that ran, in order, the stopped one included
    Agreement agreement = Agreement::Unchecked;
};

// The text is read once before any run: a reading error is reported once, and no run starts.
ComparisonOutcome runComparison(const std::string& editorText, const SolveSettings& base,
                                const ComparisonControl& control = {});
// The same runs over a problem already read; each run searches a copy of it.
ComparisonOutcome runComparison(const CSP& problem, const SolveSettings& base, const ComparisonControl& control = {});

// The runs that searched to their end must find the same solutions; checked only when every
// solution was asked for, since a limit keeps whichever solutions each order meets first.
Agreement solutionAgreement(const std::vector<ComparisonRow>& rows, std::int32_t solutionCount);
