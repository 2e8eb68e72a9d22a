/*
 * Runs the comparison through two callbacks and turns its rows into text and an exit status. CSV
 * and JSON rows are written as each run ends, while the aligned form waits for all rows because
 * its column widths depend on them. CSV lines and the aligned table are both built by
 * comparisonTable, so they share titles and cell order. The progress line lives only between the
 * start and the end of a run, which keeps it apart from the output.
 */
#include "cli/compare_output.h"

#include <chrono>
#include <cstring>
#include <optional>

#include "cli/exit_codes.h"
#include "cli/json_lines.h"
#include "cli/output.h"
#include "cli/progress_line.h"
#include "cli/run.h"
#include "cli/stop_signals.h"
#include "search/search_statistics.h"

namespace tavi::cli {
namespace {

// The order here must match cells: two names, then what resultCells gives (solutions, the
// statistics, seconds), then the status. A column added on one side only would shift the values
// under the wrong titles.
std::vector<TextTable::Column> columns() {
    std::vector<TextTable::Column> titles{{"method", false}, {"propagation", false}, {"solutions", true}};
    for (const StatisticField& field : kStatisticFields) titles.push_back({field.name, true});
    titles.push_back({"seconds", true});
    titles.push_back({"status", false});
    return titles;
}

std::string statusText(const ComparisonRow& row) {
    switch (row.status) {
        case RunStatus::Done: return "done";
        case RunStatus::SolvingError: return "error: " + row.message;
        case RunStatus::TimeLimit: return "time-limit";
        case RunStatus::Stopped: break;
    }
    return "stopped";
}

std::vector<std::string> cells(const ComparisonRow& row) {
    std::vector<std::string> line{std::string(row.strategy.methodName), std::string(row.strategy.propagationName)};
    for (std::string& cell : resultCells(row)) line.push_back(std::move(cell));
    line.push_back(statusText(row));
    return line;
}

// The lines after the title line of a CSV table.
std::string csvLines(const TextTable& table) {
    // The table is formatted with its titles and the first line is then cut off, which relies on
    // no title containing a line break.
    const std::string text = commaSeparated(table);
    return text.substr(text.find('\n') + 1);
}

enum class Format { Aligned, Csv, Json };

}  // namespace

TextTable comparisonTable(const std::vector<ComparisonRow>& rows) {
    TextTable table{columns(), {}};
    for (const ComparisonRow& row : rows) {
        // A run the stop signal cut short is not one of the runs that ended.
        if (row.status != RunStatus::Stopped) table.rows.push_back(cells(row));
    }
    return table;
}

int compareProblem(const std::string& text, const std::string& source, const Options& options,
                   const Streams& streams) {
    const Format format = options.json ? Format::Json : options.csv ? Format::Csv : Format::Aligned;
    // The table is a few short lines, written whole also after a stop signal, so that the
    // runs that ended are not lost.
    LineWriter out(streams.out, nullptr);
    SearchProgress progress;
    std::optional<ProgressLine> progressLine;
    ComparisonControl control;
    control.stopRequest = &stopRequest();
    control.progress = &progress;
    if (options.timeLimit) {
        // The option holds seconds as a floating-point number; the cast cuts it to whole clock
        // ticks, so 0.5 becomes 500000000 on a clock that counts nanoseconds.
        control.timeLimit = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(*options.timeLimit));
    }
    control.runStarted = [&](std::size_t index) {
        // The title line waits for the first run instead of being written up front, so a text that
        // cannot be read leaves no CSV titles on standard output. It goes out before the progress
        // line appears.
        if (index == 0 && format == Format::Csv) {
            out.write(commaSeparated(comparisonTable({})));
            out.flush();
        }
        progressLine.emplace(progress, options.progress, streams.err, &stopRequest());
    };
    control.runEnded = [&](const ComparisonRow& row) {
        progressLine.reset();  // erased before anything else is written
        // Aligned rows are printed together after the last run. A stopped run is skipped here for
        // JSON too, which does not pass its rows through the filter in comparisonTable.
        if (format == Format::Aligned || row.status == RunStatus::Stopped) return;
        if (format == Format::Csv) out.write(csvLines(comparisonTable({row})));
        else out.writeLine(jsonComparisonRun(row));
        out.flush();
    };
    const ComparisonOutcome outcome = runComparison(text, options.settings, control);
    if (outcome.status == CommandStatus::ReadingError) {
        return problemFailed(options, problemErrorOf(outcome), source, streams);
    }
    if (format == Format::Aligned) out.write(alignedColumns(comparisonTable(outcome.rows)));
    out.flush();
    // Tested before the write error and the row statuses, so a signal decides the exit status even
    // when one of those also applies.
    if (outcome.status == CommandStatus::Stopped || stopRequested()) return stoppedBySignal(streams);
    if (out.error() != 0) {
        printError(streams,
                   std::string("tavi-solve: cannot write standard output: ") + std::strerror(out.error()) + "\n");
        return kExitOutputError;
    }
    if (outcome.agreement == Agreement::Disagree) {
        printError(streams, "tavi-solve: warning: the methods did not all find the same set of solutions\n");
        return kExitSoftware;
    }
    bool timeLimit = false;
    for (const ComparisonRow& row : outcome.rows) {
        // Returns at once, while a time limit is only noted, so the order of the rows does not
        // matter: a time-limited run followed by a failed one still gives kExitSolvingError.
        if (row.status == RunStatus::SolvingError) return kExitSolvingError;
        timeLimit = timeLimit || row.status == RunStatus::TimeLimit;
    }
    return timeLimit ? kExitTimeLimit : kExitDone;
}

}  // namespace tavi::cli
