/*
 * Runs one part of a split search and prints it as JSON lines. printPart fills the header with
 * what the options fix, then hands a PartWriter to runPartCommand, which reports back through
 * split and subtreeEnded. split has to come first: it writes the header and sets the row width
 * that later rows are cut by. When the run returns, printPart adds the failure or early stop to
 * the header if there is one, writes the closing record, and turns signals, write errors and the
 * time limit into an exit status.
 */
#include "cli/part_output.h"

#include <charconv>
#include <chrono>
#include <cstring>
#include <optional>

#include "cli/exit_codes.h"
#include "cli/latin1_text.h"
#include "cli/output.h"
#include "cli/part_records.h"
#include "cli/run.h"
#include "cli/stop_signals.h"
#include "commands/part_command.h"

namespace tavi::cli {
namespace {

using parts::Json;

// Error is tested first, then Stopped; any other end reads "done". A stop counts as "time-limit"
// only when its cause says so, and every other cause reads "stopped".
const char* endName(const SubtreeOutcome& subtree) {
    if (subtree.end == SubtreeEnd::Error) return "error";
    if (subtree.end == SubtreeEnd::Stopped) return subtree.stopCause == StopCause::TimeLimit ? "time-limit" : "stopped";
    return "done";
}

// Writes the records as the part goes: the header after the pass over the top, then each
// subtree as it ends, its solutions on a line of their own that the merge reads only when
// it prints them.
class PartWriter final : public PartListener {
public:
    PartWriter(LineWriter& out, Json header) : out_(out), header_(std::move(header)) {}

    void split(const PartOutcome& outcome) override {
        Json names = Json::array();
        // Converted first because dump() throws on a string that is not valid UTF-8.
        for (const std::string& name : outcome.names) names.push_back(utf8FromLatin1(name));
        header_["names"] = std::move(names);
        header_["subtrees"] = outcome.subtreeCount;
        header_["top"] = parts::countsJson(outcome.topCounts);
        if (outcome.topError) header_["top-error"] = utf8FromLatin1(*outcome.topError);
        writeHeader();
        width_ = outcome.names.size();
    }

    void subtreeEnded(const SubtreeOutcome& subtree) override {
        Json record{{"subtree", subtree.index}, {"reached", parts::countsJson(subtree.reached)},
                    {"counts", parts::countsJson(subtree.counts)}, {"end", endName(subtree)}};
        if (subtree.end == SubtreeEnd::Error) record["error"] = utf8FromLatin1(subtree.message);
        // Tells a reader whether a rows line follows: with 0 here none is written, otherwise it is
        // the very next line.
        record["solutions"] = subtree.solutions;
        if (!subtree.rowCounts.empty()) {
            Json at = Json::array();
            for (const SearchStatistics& counts : subtree.rowCounts) at.push_back(parts::countsJson(counts));
            record["at"] = std::move(at);
        }
        out_.writeLine(record.dump());
        if (subtree.solutions > 0) writeRows(subtree);
    }

    // The header alone, for a part that never reached its subtrees.
    void writeHeader(const char* field, Json value) {
        header_[field] = std::move(value);
        writeHeader();
    }

private:
    void writeHeader() { out_.writeLine(header_.dump()); }

    // {"rows":[[1,2],[3,4]]}: what Json would write, without building it value by value.
    void writeRows(const SubtreeOutcome& subtree) {
        // One buffer serves all subtrees, so its storage can be reused from one rows line to the
        // next.
        line_ = "{\"rows\":[";
        for (std::size_t i = 0; i < subtree.solutions; ++i) {
            line_ += i > 0 ? ",[" : "[";
            // Rows lie end to end in one flat array. With width_ 2 and rows 1,2,3,4, solution i =
            // 1 starts at index 2 and prints [3,4]. With width_ 0 each solution still prints as
            // [], so two of them give [[],[]] and the count holds.
            for (std::size_t k = 0; k < width_; ++k) {
                if (k > 0) line_ += ',';
                char digits[16];
                const auto [end, error] = std::to_chars(digits, digits + sizeof digits, subtree.rows[i * width_ + k]);
                (void)error;  // sixteen characters hold any 32-bit value
                // to_chars writes no terminating zero, so the end pointer it returns marks the
                // length.
                line_.append(digits, end);
            }
            line_ += ']';
        }
        line_ += "]}";
        out_.writeLine(line_);
    }

    // Not owned: the LineWriter must outlive this object, which printPart ensures by declaring it
    // first.
    LineWriter& out_;
    // An ordered object: fields print in the order they were added, those from the constructor
    // first.
    Json header_;
    std::size_t width_ = 0;
    std::string line_;
};

// The limit is in seconds and may be fractional: 1.5 gives a deadline one and a half seconds after
// this call. The steady clock keeps changes of the system time from moving it. No limit gives no
// deadline.
std::optional<std::chrono::steady_clock::time_point> deadlineOf(const Options& options) {
    if (!options.timeLimit) return std::nullopt;
    return std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                  std::chrono::duration<double>(*options.timeLimit));
}

}  // namespace

int printPart(const std::string& text, const std::string& source, const Options& options, const Streams& streams) {
    CommandControl control;
    // The search and the line writer below watch the same stop request, so one signal reaches
    // both.
    control.stopRequest = &stopRequest();
    control.deadline = deadlineOf(options);
    LineWriter out(streams.out, &stopRequest());
    PartWriter writer(out, Json{{"tavi-part", parts::kRecordVersion},
                                {"part", options.part.index},
                                {"parts", options.part.count},
                                {"key", parts::splitKey(text, options.settings, options.part.count)},
                                {"json", options.json},
                                {"stats", options.statistics},
                                {"limit", options.settings.solutionCount},
                                {"source", utf8FromLatin1(source)}});
    const PartOutcome outcome =
        runPartCommand(text, options.settings, control, options.part.index, options.part.count, writer);
    // Leaving before the closing record is deliberate: a part cut off by a signal stays
    // incomplete, and the merge refuses it.
    if (stopRequested()) return stoppedBySignal(streams);

    // Covers a limit reached inside a subtree; one reached in the pass over the top is added in
    // the Stopped branch below.
    bool byTimeLimit = outcome.stoppedInSubtree;
    // An error of the problem is a result like any other: it goes into the header for the merge to
    // report, and control still runs on to the closing record.
    if (outcome.status == CommandStatus::ReadingError || outcome.status == CommandStatus::SolvingError) {
        Json failed{{"reading", outcome.status == CommandStatus::ReadingError},
                    {"message", utf8FromLatin1(outcome.message)},
                    {"error-text", utf8FromLatin1(outcome.errorText)}};
        if (outcome.place) {
            failed["line"] = outcome.place->line;
            failed["column"] = outcome.place->column;
        }
        writer.writeHeader("failed", std::move(failed));
    } else if (outcome.status == CommandStatus::Stopped) {
        byTimeLimit = true;  // in the pass over the top: the part is to be run again
        writer.writeHeader("top-stopped", true);
    }
    out.writeLine(Json{{"end", byTimeLimit ? "time-limit" : "complete"}, {"search-seconds", outcome.searchSeconds}}.dump());
    // Flushed before error() is read, so that a failure in the last write is seen too.
    out.flush();
    // Asked again because a signal may have come during the writes; it takes precedence over a
    // write error.
    if (stopRequested()) return stoppedBySignal(streams);
    if (out.error() != 0) {
        printError(streams, std::string("tavi-solve: cannot write standard output: ") + std::strerror(out.error()) + "\n");
        return kExitOutputError;
    }
    // Comes after the write check, so this status is not returned for records whose writing
    // failed.
    if (byTimeLimit) {
        printError(streams, "tavi-solve: time limit reached in part " + std::to_string(options.part.index) + " of " +
                                std::to_string(options.part.count) + "; run it again with a longer limit\n");
        return kExitTimeLimit;
    }
    return kExitDone;
}

}  // namespace tavi::cli
