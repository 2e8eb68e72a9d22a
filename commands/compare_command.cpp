/*
 * Solves one problem with one strategy after another and checks that the completed runs found the
 * same solutions. The text is read once, and each run gets the same problem, with its row's digest
 * as the sink, so solutions are hashed instead of stored. The runs share one progress object,
 * reset before each. However the loop ends, the digests of the completed rows are compared last.
 */
#include "commands/compare_command.h"

#include "commands/problem_reading.h"
#include "model/csp.h"

namespace {

// The finaliser of splitmix64: every bit of the input moves every bit of the output.
std::uint64_t mix(std::uint64_t x) {
    // Without this addition zero would map to itself.
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

void resetProgress(SearchProgress& progress) {
    constexpr auto relaxed = std::memory_order_relaxed;
    for (auto* count : {&progress.nodes, &progress.failures, &progress.checks, &progress.removals, &progress.depth,
                        &progress.solutions}) {
        count->store(0, relaxed);
    }
    progress.elapsedMicroseconds.store(0, relaxed);
}

RunStatus runStatus(const SolveOutcome& solved) {
    switch (solved.status) {
        case CommandStatus::Done: return RunStatus::Done;
        case CommandStatus::Stopped:
            return solved.stopCause == StopCause::TimeLimit ? RunStatus::TimeLimit : RunStatus::Stopped;
        case CommandStatus::ReadingError:
        case CommandStatus::SolvingError: break;
    }
    // Both error statuses end up here, so a row has no separate status for a reading error.
    return RunStatus::SolvingError;
}

}  // namespace

SolveSettings ComparedStrategy::settings(const SolveSettings& base) const {
    SolveSettings settings = base;
    settings.methodIndex = method;
    // A strategy without propagation leaves the base's choice in place.
    if (propagation) settings.propagationIndex = *propagation;
    return settings;
}

// Methods without propagation come first, then each other method once per algorithm: one plain
// method, two propagating ones and three algorithms give 1 + 2 * 3 = 7 strategies.
std::vector<ComparedStrategy> comparedStrategies() {
    std::vector<ComparedStrategy> baseline, propagating;
    for (const MethodRow& method : searchMethods()) {
        if (!method.usesPropagation) {
            baseline.push_back({method.choice, std::nullopt, method.name, method.label, {}, {}});
            continue;
        }
        for (const PropagationRow& algorithm : propagationAlgorithms()) {
            propagating.push_back({method.choice, algorithm.choice, method.name, method.label, algorithm.name,
                                   algorithm.label});
        }
    }
    baseline.insert(baseline.end(), propagating.begin(), propagating.end());
    return baseline;
}

void SolutionDigest::begin(const std::vector<std::string>& names, bool) {
    std::uint64_t hash = 0;
    for (const std::string& name : names) {
        for (const char c : name) hash = mix(hash ^ static_cast<unsigned char>(c));
        // 0x100 is outside the range of a byte, so no character can pass for the mark, and the
        // names "ab", "c" hash differently from "a", "bc".
        hash = mix(hash ^ 0x100);  // the end of a name
    }
    namesHash_ = hash;
}

void SolutionDigest::accept(std::span<const std::int32_t> values) {
    // Two chains with different seeds and steps; each solution adds its two hashes to the
    // sums, so the order in which solutions arrive does not matter.
    std::uint64_t a = 0x243f6a8885a308d3ULL;
    std::uint64_t b = 0x13198a2e03707344ULL;
    for (const std::int32_t value : values) {
        // Going through 32 unsigned bits avoids sign extension: -1 enters as 4294967295.
        const auto bits = static_cast<std::uint64_t>(static_cast<std::uint32_t>(value));
        a = mix(a ^ bits);
        b = mix(b * 0x100000001b3ULL + bits);
    }
    ++count_;
    // With a sum, unlike an exclusive or, a solution delivered twice does not cancel itself out.
    sumA_ += a;
    sumB_ += b;
}

ComparisonOutcome runComparison(const std::string& editorText, const SolveSettings& base,
                                const ComparisonControl& control) {
    CSP problem;
    if (std::optional<ReadingError> error = readProblemText(problem, editorText)) {
        ComparisonOutcome outcome;
        outcome.status = CommandStatus::ReadingError;
        outcome.message = error->message;
        outcome.errorText = kReadingErrorHeading + error->message;
        outcome.place = error->place;
        return outcome;
    }
    return runComparison(problem, base, control);
}

ComparisonOutcome runComparison(const CSP& problem, const SolveSettings& base, const ComparisonControl& control) {
    ComparisonOutcome outcome;
    const std::vector<ComparedStrategy> strategies = comparedStrategies();
    for (std::size_t index = 0; index < strategies.size(); ++index) {
        if (control.stopRequest != nullptr && control.stopRequest->load()) {
            outcome.status = CommandStatus::Stopped;
            break;
        }
        // Reset before runStarted, so that the callback does not see the previous run's counts.
        if (control.progress != nullptr) resetProgress(*control.progress);
        if (control.runStarted) control.runStarted(index);

        ComparisonRow row;
        row.strategy = strategies[index];
        CommandControl run;
        run.stopRequest = control.stopRequest;
        run.progress = control.progress;
        run.sink = &row.digest;
        // The limit is counted afresh for each run: with 10 s and 7 strategies the whole
        // comparison may take about 70 s.
        if (control.timeLimit) run.deadline = std::chrono::steady_clock::now() + *control.timeLimit;
        const SolveOutcome solved = runSolveCommand(problem, row.strategy.settings(base), run);

        row.status = runStatus(solved);
        row.solutions = solved.count;
        row.statistics = solved.statistics;
        row.seconds = solved.seconds;
        row.searchSeconds = solved.searchSeconds;
        row.message = solved.message;
        row.errorText = solved.errorText;
        outcome.rows.push_back(row);
        // The reference is to the stored row, and a later push_back may move it, so the callback
        // must not keep it.
        if (control.runEnded) control.runEnded(outcome.rows.back());
        // A stopped run keeps its row but ends the comparison; after a time limit or an error the
        // next strategy still runs.
        if (row.status == RunStatus::Stopped) {
            outcome.status = CommandStatus::Stopped;
            break;
        }
    }
    outcome.agreement = solutionAgreement(outcome.rows, base.solutionCount);
    return outcome;
}

Agreement solutionAgreement(const std::vector<ComparisonRow>& rows, std::int32_t solutionCount) {
    // Runs cut off at a number of solutions may each have found different ones, so their digests
    // prove nothing.
    if (solutionCount != -1) return Agreement::Unchecked;
    const ComparisonRow* first = nullptr;
    bool compared = false;
    for (const ComparisonRow& row : rows) {
        if (row.status != RunStatus::Done) continue;
        if (first == nullptr) {
            first = &row;
            continue;
        }
        if (!(row.digest == first->digest)) return Agreement::Disagree;
        compared = true;
    }
    // A single completed run has nothing to be compared with: Done and TimeLimit give Unchecked,
    // while Done, TimeLimit, Done with equal digests give Agree.
    return compared ? Agreement::Agree : Agreement::Unchecked;
}
