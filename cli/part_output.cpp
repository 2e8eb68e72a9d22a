#include "cli/part_output.h"

#include <chrono>
#include <cstring>
#include <optional>

#include "cli/exit_codes.h"
#include "cli/output.h"
#include "cli/part_records.h"
#include "cli/run.h"
#include "cli/stop_signals.h"
#include "commands/part_command.h"

namespace tavi::cli {
namespace {

using parts::Json;

const char* endName(const SubtreeOutcome& subtree) {
    if (subtree.end == SubtreeEnd::Error) return "error";
    if (subtree.end == SubtreeEnd::Stopped) return subtree.stopCause == StopCause::TimeLimit ? "time-limit" : "stopped";
    return "done";
}

Json subtreeRecord(const SubtreeOutcome& subtree, std::size_t width) {
    Json record{{"subtree", subtree.index}, {"reached", parts::countsJson(subtree.reached)},
                {"counts", parts::countsJson(subtree.counts)}, {"end", endName(subtree)}};
    if (subtree.end == SubtreeEnd::Error) record["error"] = parts::toUtf8(subtree.message);
    Json solutions = Json::array();
    for (std::size_t i = 0; i < subtree.solutions; ++i) {
        solutions.push_back(Json(std::vector<std::int32_t>(subtree.rows.begin() + static_cast<std::ptrdiff_t>(i * width),
                                                            subtree.rows.begin() + static_cast<std::ptrdiff_t>((i + 1) * width))));
    }
    record["solutions"] = std::move(solutions);
    if (!subtree.rowCounts.empty()) {
        Json at = Json::array();
        for (const SearchStatistics& counts : subtree.rowCounts) at.push_back(parts::countsJson(counts));
        record["at"] = std::move(at);
    }
    return record;
}

std::optional<std::chrono::steady_clock::time_point> deadlineOf(const Options& options) {
    if (!options.timeLimit) return std::nullopt;
    return std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                  std::chrono::duration<double>(*options.timeLimit));
}

}  // namespace

int printPart(const std::string& text, const std::string& source, const Options& options, const Streams& streams) {
    CommandControl control;
    control.stopRequest = &stopRequest();
    control.deadline = deadlineOf(options);
    const PartOutcome outcome = runPartCommand(text, options.settings, control, options.part.index, options.part.count);
    if (stopRequested()) return stoppedBySignal(streams);

    Json header{{"tavi-part", parts::kRecordVersion},
                {"part", options.part.index},
                {"parts", options.part.count},
                {"key", parts::splitKey(text, options.settings, options.part.count)},
                {"json", options.json},
                {"stats", options.statistics},
                {"limit", options.settings.solutionCount},
                {"source", parts::toUtf8(source)}};
    bool byTimeLimit = false;
    if (outcome.status == CommandStatus::ReadingError || outcome.status == CommandStatus::SolvingError) {
        Json failed{{"reading", outcome.status == CommandStatus::ReadingError},
                    {"message", parts::toUtf8(outcome.message)},
                    {"error-text", parts::toUtf8(outcome.errorText)}};
        if (outcome.place) {
            failed["line"] = outcome.place->line;
            failed["column"] = outcome.place->column;
        }
        header["failed"] = std::move(failed);
    } else if (outcome.status == CommandStatus::Stopped) {
        byTimeLimit = true;  // in the pass over the top: the part is to be run again
        header["top-stopped"] = true;
    } else {
        Json names = Json::array();
        for (const std::string& name : outcome.names) names.push_back(parts::toUtf8(name));
        header["names"] = std::move(names);
        header["subtrees"] = outcome.subtreeCount;
        header["top"] = parts::countsJson(outcome.topCounts);
        if (outcome.topError) header["top-error"] = parts::toUtf8(*outcome.topError);
    }

    LineWriter out(streams.out, &stopRequest());
    out.writeLine(header.dump());
    for (const SubtreeOutcome& subtree : outcome.subtrees) {
        out.writeLine(subtreeRecord(subtree, outcome.names.size()).dump());
        if (subtree.end == SubtreeEnd::Stopped) byTimeLimit = true;
    }
    out.writeLine(Json{{"end", byTimeLimit ? "time-limit" : "complete"}, {"search-seconds", outcome.searchSeconds}}.dump());
    out.flush();
    if (stopRequested()) return stoppedBySignal(streams);
    if (out.error() != 0) {
        printError(streams, std::string("tavi-solve: cannot write standard output: ") + std::strerror(out.error()) + "\n");
        return kExitOutputError;
    }
    if (byTimeLimit) {
        printError(streams, "tavi-solve: time limit reached in part " + std::to_string(options.part.index) + " of " +
                                std::to_string(options.part.count) + "; run it again with a longer limit\n");
        return kExitTimeLimit;
    }
    return kExitDone;
}

}  // namespace tavi::cli
