// tavi-solve --merge: the parts' records read back, checked against each other, and walked
// in search order as the search in one run would have found them.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/exit_codes.h"
#include "cli/json_lines.h"
#include "cli/latin1_text.h"
#include "cli/output.h"
#include "cli/part_output.h"
#include "cli/part_records.h"
#include "cli/run.h"
#include "cli/stop_signals.h"
#include "commands/problem_commands.h"
#include "search/solution_table.h"

namespace tavi::cli {
namespace {

using parts::Json;

// Rebuilds the output of one whole search from the outputs of its parts. mergeParts opens each
// input as a PartText, and readParts turns its lines into PartRecords, each holding SubtreeRecords
// by their place in the search order. checkedParts then puts the parts in order of their numbers,
// merged() walks the subtrees to decide where the single run would have ended and with which
// counts, and printMerged writes the result. The solution rows stay as views into the texts, so
// the texts must outlive the records. A contradiction in the input is thrown as BadParts and ends
// the merge before any solution is written.
struct SubtreeRecord {
    // The counts of the search above the subtrees at the moment this one is entered. The work of
    // earlier subtrees is not in them, so merged() adds that separately.
    SearchStatistics reached;
    SearchStatistics counts;
    // One of "done", "error", "time-limit" and "stopped"; readSubtree refuses anything else, so
    // merged() can take what is left after its tests as "done".
    std::string end;
    std::string error;
    std::size_t solutions = 0;
    std::string_view rows;  // the line of its solutions, read again only to print them
    // One entry for each solution: the counts inside this subtree when that solution was found.
    // Empty when the record has none, which matters only if the solution limit falls within this
    // subtree.
    std::vector<SearchStatistics> at;
};

// The bytes of one output of parts: a file mapped (a merge of millions of solutions holds
// none of them in memory), or standard input read whole.
class PartText {
public:
    PartText() = default;
    // text_ may view read_, a member of the same object, so a copy would view the bytes of the
    // object it was copied from, and two owners would unmap the same pages.
    PartText(const PartText&) = delete;
    PartText& operator=(const PartText&) = delete;
    ~PartText() {
        if (mapped_ != nullptr) ::munmap(mapped_, size_);
    }
    // The errno of a failed open, map or read; 0 when the text is there.
    int open(const std::string& path, int standardInput) {
        if (path == "-") {
            char chunk[1 << 16];
            while (true) {
                const ssize_t count = ::read(standardInput, chunk, sizeof chunk);
                // A read interrupted by some other signal is tried again. After a stop request
                // EINTR is returned instead, and mergeParts asks stopRequested() before it reports
                // a read error.
                if (count < 0 && errno == EINTR && !stopRequested()) continue;
                if (count < 0) return errno;
                if (count == 0) break;
                read_.append(chunk, static_cast<std::size_t>(count));
            }
            text_ = read_;
            return 0;
        }
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) return errno;
        struct stat status {};
        int error = ::fstat(descriptor, &status) == 0 ? 0 : errno;
        // Opening a directory for reading succeeds, so it has to be told apart here to get a plain
        // error message.
        if (error == 0 && S_ISDIR(status.st_mode)) error = EISDIR;
        // mmap refuses a length of zero, so an empty file is left unmapped with an empty text. It
        // then adds no parts and is not an error by itself.
        if (error == 0 && status.st_size > 0) {
            size_ = static_cast<std::size_t>(status.st_size);
            void* mapped = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, descriptor, 0);
            if (mapped == MAP_FAILED) {
                error = errno;
            } else {
                mapped_ = mapped;
                // The mapping stays valid after the descriptor is closed below; only the
                // destructor ends it.
                text_ = std::string_view(static_cast<const char*>(mapped), size_);
            }
        }
        ::close(descriptor);
        return error;
    }
    std::string_view text() const { return text_; }

private:
    void* mapped_ = nullptr;
    std::size_t size_ = 0;
    std::string read_;
    std::string_view text_;
};

// Reads {"rows":[[1,2],[3,4]]}, as a part writes it: count rows of width values each, appended
// to values when given. False when the line is anything else.
bool readRows(std::string_view line, std::size_t count, std::size_t width, std::vector<std::int32_t>* values) {
    constexpr std::string_view kOpening = "{\"rows\":[";
    // The opening ends in '[' and the closing begins with ']', so the two cannot overlap and the
    // shortest line accepted is the opening followed at once by "]}".
    if (!line.starts_with(kOpening) || !line.ends_with("]}")) return false;
    const char* at = line.data() + kOpening.size();
    const char* const end = line.data() + line.size() - 2;
    for (std::size_t row = 0; row < count; ++row) {
        // Each such test first makes sure a character is left and then consumes it, so at never
        // passes end. For two rows of two values it steps through [1,2],[3,4] and stops just
        // before the final "]}".
        if (row > 0 && (at == end || *at++ != ',')) return false;
        if (at == end || *at++ != '[') return false;
        for (std::size_t k = 0; k < width; ++k) {
            if (k > 0 && (at == end || *at++ != ',')) return false;
            std::int32_t value = 0;
            // from_chars takes no leading space or plus sign and reports a number beyond 32 bits
            // as an error, so such a line is refused rather than wrapped. Values appended before a
            // failure stay in the vector.
            const auto [next, error] = std::from_chars(at, end, value);
            if (error != std::errc()) return false;
            at = next;
            if (values != nullptr) values->push_back(value);
        }
        if (at == end || *at++ != ']') return false;
    }
    // Anything left over means more rows than count, so the caller must pass the full number of
    // rows in the line even if it needs only the first few.
    return at == end;
}

struct PartRecords {
    std::string file;
    Json header;
    unsigned index = 0;
    // Keyed by the subtree's place in the search order. Map nodes do not move, so pointers to a
    // record stay good while others are added.
    std::map<std::size_t, SubtreeRecord> subtrees;
    // Set by the closing record. Without it the part's output was cut short, and readParts refuses
    // it.
    bool closed = false;
    bool timeLimited = false;
    double seconds = 0;
};

// A reason the parts cannot make up the output of one run.
struct BadParts {
    std::string message;
};

// Work adds up, but depth is the deepest level reached, so the larger one is kept: depths 4 and 7
// give 7, not 11.
void add(SearchStatistics& total, const SearchStatistics& part) {
    total.nodes += part.nodes;
    total.failures += part.failures;
    total.checks += part.checks;
    total.removals += part.removals;
    total.depth = std::max(total.depth, part.depth);
}

std::string partName(const PartRecords& part, unsigned count) {
    return "part " + std::to_string(part.index) + " of " + std::to_string(count) + " (" + part.file + ")";
}

bool readSubtree(const Json& record, SubtreeRecord& subtree) {
    if (!parts::countsFrom(record.value("reached", Json()), subtree.reached)) return false;
    if (!parts::countsFrom(record.value("counts", Json()), subtree.counts)) return false;
    // The record is const, and operator[] on a const JSON object needs an existing key, so
    // contains() has to come first.
    if (!record.contains("end") || !record["end"].is_string()) return false;
    subtree.end = record["end"].get<std::string>();
    if (subtree.end != "done" && subtree.end != "error" && subtree.end != "time-limit" && subtree.end != "stopped") {
        return false;
    }
    if (subtree.end == "error") {
        if (!record.contains("error") || !record["error"].is_string()) return false;
        if (!latin1FromUtf8(record["error"].get<std::string>(), subtree.error)) return false;
    }
    // No solutions are read here, so the count stays 0 and readParts expects no line of rows after
    // this record.
    if (subtree.end == "stopped") return true;  // by a signal: the closing record is missing too
    if (!record.value("solutions", Json()).is_number_unsigned()) return false;
    subtree.solutions = record["solutions"].get<std::size_t>();
    if (record.contains("at")) {
        const Json& at = record["at"];
        // The entries are looked up by solution number, so a list of another length would pair
        // counts with the wrong solutions.
        if (!at.is_array() || at.size() != subtree.solutions) return false;
        for (const Json& counts : at) {
            if (!parts::countsFrom(counts, subtree.at.emplace_back())) return false;
        }
    }
    return true;
}

std::string incomplete(const PartRecords& part) {
    return "part " + std::to_string(part.index) + " (" + part.file +
           ") is incomplete: its output ends before its closing record; run it again";
}

// The parts in the text of one file: each begins with its header.
void readParts(const std::string& file, std::string_view text, std::vector<PartRecords>& parts) {
    PartRecords* current = nullptr;
    SubtreeRecord* awaitingRows = nullptr;  // the subtree whose solutions come on the next line
    std::size_t width = 0;
    std::size_t lineNumber = 0;
    std::size_t from = 0;
    // Every call throws, and the code after a call relies on that: past the test for a header, for
    // instance, current is known not to be null. The message names the part once a header has been
    // read, and only the file and line before that.
    auto damaged = [&](const std::string& why) {
        const std::string where = file + ":" + std::to_string(lineNumber);
        if (current == nullptr) throw BadParts{where + ": not the output of a part: " + why};
        throw BadParts{"part " + std::to_string(current->index) + " (" + where + ") is damaged: " + why};
    };
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        // A last line without a line feed still counts as a line; from then lands one past the
        // size and ends the loop.
        if (end == std::string::npos) end = text.size();
        const std::string_view line = text.substr(from, end - from);
        from = end + 1;
        ++lineNumber;
        // Tested before anything else, because the line after a subtree with solutions must be its
        // rows, even if it is empty. The rows are only checked here, with no values stored and no
        // JSON tree built, which keeps memory small for large results.
        if (awaitingRows != nullptr) {
            if (!readRows(line, awaitingRows->solutions, width, nullptr)) damaged("solutions unreadable");
            awaitingRows->rows = line;
            awaitingRows = nullptr;
            continue;
        }
        if (line.empty()) continue;
        const Json record = Json::parse(line, nullptr, false);
        if (record.is_discarded() || !record.is_object()) damaged("a line that is not a JSON object");
        if (record.contains("tavi-part")) {
            // Several parts may follow one another in one text, but a new header is accepted only
            // once the part before it has closed.
            if (current != nullptr && !current->closed) throw BadParts{incomplete(*current)};
            if (record["tavi-part"] != parts::kRecordVersion) damaged("records of another version");
            if (!record.value("part", Json()).is_number_unsigned() || !record.value("parts", Json()).is_number_unsigned() ||
                !record.value("key", Json()).is_string()) {
                damaged("a header without its number");
            }
            // Growing the vector may move the earlier parts, so current is set anew here and no
            // older pointer to a part is used afterwards.
            current = &parts.emplace_back();
            current->file = file;
            current->header = record;
            current->index = record["part"].get<unsigned>();
            // The number of values in each row, which readRows needs. It is 0 when the header has
            // no list of names.
            width = record.contains("names") && record["names"].is_array() ? record["names"].size() : 0;
            continue;
        }
        if (current == nullptr) damaged("no header first");
        if (current->closed) damaged("a record after the closing one");
        if (record.contains("subtree")) {
            if (!record["subtree"].is_number_unsigned()) damaged("a subtree without its place");
            const std::size_t index = record["subtree"].get<std::size_t>();
            SubtreeRecord subtree;
            if (!readSubtree(record, subtree)) damaged("subtree " + std::to_string(index) + " unreadable");
            const auto [placed, added] = current->subtrees.emplace(index, std::move(subtree));
            if (!added) damaged("a subtree given twice");
            // Only a subtree with solutions is followed by a line of rows. The pointer is to the
            // record placed in the map, since the local one has been moved from.
            if (placed->second.solutions > 0) awaitingRows = &placed->second;
        } else if (record.contains("end")) {
            current->closed = true;
            // A part that ran out of time may lack its later subtrees; merged() accepts such a gap
            // only when this is set.
            current->timeLimited = record["end"] == "time-limit";
            if (record.contains("search-seconds") && record["search-seconds"].is_number()) {
                current->seconds = record["search-seconds"].get<double>();
            }
        } else {
            damaged("a record of no known kind");
        }
    }
    // The text may also end between a subtree's record and its rows, which counts as incomplete as
    // well. A text with no parts at all passes here.
    if (current != nullptr && (!current->closed || awaitingRows != nullptr)) throw BadParts{incomplete(*current)};
}

// The parts, one for each number, all of the same split; throws BadParts.
std::vector<const PartRecords*> checkedParts(const std::vector<PartRecords>& parts) {
    if (parts.empty()) throw BadParts{"no part given"};
    const Json& first = parts.front().header;
    const unsigned count = first["parts"].get<unsigned>();
    std::vector<const PartRecords*> byNumber(count, nullptr);
    for (const PartRecords& part : parts) {
        const Json& header = part.header;
        if (header["parts"] != first["parts"] || header["key"] != first["key"]) {
            throw BadParts{partName(part, header["parts"].get<unsigned>()) + " belongs to another split than " +
                           partName(parts.front(), count) + ": another problem, other options or another K"};
        }
        // Checked before the number is used as an index. It also refuses a split into 0 parts, as
        // no number is below 0.
        if (part.index >= count) throw BadParts{partName(part, count) + " is damaged: its number is out of range"};
        if (byNumber[part.index] != nullptr) {
            throw BadParts{"part " + std::to_string(part.index) + " of " + std::to_string(count) + " is given twice (" +
                           byNumber[part.index]->file + ", " + part.file + ")"};
        }
        // A field absent from both headers compares equal, as null. Headers with "top-stopped" are
        // left out of the comparison: their parts ended during the pass over the top, before the
        // split was known.
        for (const char* field : {"json", "stats", "limit", "source", "names", "subtrees", "top", "top-error", "failed"}) {
            if (header.value(field, Json()) != first.value(field, Json()) && !header.contains("top-stopped") &&
                !first.contains("top-stopped")) {
                throw BadParts{partName(part, count) + " is damaged: its header differs from " + partName(parts.front(), count)};
            }
        }
        byNumber[part.index] = &part;
    }
    // With 4 parts of which 0 and 2 are given, missing becomes "1, 3" and the message reads "parts
    // 1, 3 of 4 are missing". The comma is what selects the plural.
    std::string missing;
    for (unsigned i = 0; i < count; ++i) {
        if (byNumber[i] == nullptr) missing += (missing.empty() ? "" : ", ") + std::to_string(i);
    }
    if (!missing.empty()) {
        throw BadParts{(missing.find(',') == std::string::npos ? "part " : "parts ") + missing + " of " +
                       std::to_string(count) + (missing.find(',') == std::string::npos ? " is" : " are") + " missing"};
    }
    return byNumber;
}

enum class MergedEnd { Done, TimeLimit, Error };

// The solutions of one subtree that the output holds: its first `count`.
struct Piece {
    const SubtreeRecord* subtree;
    std::size_t count;
};

struct Merged {
    MergedEnd end = MergedEnd::Done;
    std::vector<Piece> pieces;
    std::size_t solutions = 0;
    SearchStatistics counts;
    std::string error;
};

// Walks the subtrees in search order, as the search in one run meets them.
Merged merged(const std::vector<const PartRecords*>& parts, std::int64_t limit) {
    const Json& header = parts.front()->header;
    const unsigned count = static_cast<unsigned>(parts.size());
    const PartRecords* withTop = nullptr;
    for (const PartRecords* part : parts) {
        // The split and the counts of the top are taken from a part that finished the pass over
        // the top; one such part is enough.
        if (!part->header.contains("top-stopped")) withTop = part;
    }
    Merged result;
    if (withTop == nullptr) {
        result.end = MergedEnd::TimeLimit;  // every part stopped in the pass over the top
        return result;
    }
    const Json& top = withTop->header;
    // This also fills result.counts with the counts of the top. They stay there for a search that
    // runs to its end, while the ends by limit or time below replace them.
    if (!top.value("subtrees", Json()).is_number_unsigned() || !parts::countsFrom(top.value("top", Json()), result.counts)) {
        throw BadParts{partName(*withTop, count) + " is damaged: its header lacks the split"};
    }
    (void)header;
    const std::size_t subtreeCount = top["subtrees"].get<std::size_t>();
    SearchStatistics total;  // of the subtrees passed entirely
    for (std::size_t j = 0; j < subtreeCount; ++j) {
        // Subtrees are dealt out in turn: of 3 parts, part 1 holds subtrees 1, 4, 7 and so on.
        // This works because checkedParts has put each part at the index of its number.
        const PartRecords& part = *parts[j % count];
        const auto found = part.subtrees.find(j);
        if (found == part.subtrees.end()) {
            if (part.timeLimited) {
                result.end = MergedEnd::TimeLimit;
                // The subtree was never entered, so there are no counts for reaching it, and only
                // those of the subtrees passed entirely are given.
                result.counts = total;
                return result;
            }
            throw BadParts{partName(part, count) + " is damaged: subtree " + std::to_string(j) + " is missing"};
        }
        const SubtreeRecord& subtree = found->second;
        if (subtree.end == "stopped") throw BadParts{incomplete(part)};
        // Tested before the subtree's own end, because a single run would have stopped at the
        // limit and never met a later error or time limit. Equality counts too: the search stops
        // at its last wanted solution, not at the end of the subtree. A limit of 0 or less means
        // none.
        if (limit > 0 && result.solutions + subtree.solutions >= static_cast<std::size_t>(limit)) {
            // With a limit of 10, 7 solutions so far and 5 in this subtree, 3 are taken and the
            // counts come from at[2]. Earlier subtrees never reach the limit without returning, so
            // taken is at least 1 and the index is valid.
            const std::size_t taken = static_cast<std::size_t>(limit) - result.solutions;
            if (subtree.at.size() != subtree.solutions) {
                throw BadParts{partName(part, count) + " is damaged: subtree " + std::to_string(j) + " lacks its counts"};
            }
            result.pieces.push_back(Piece{&subtree, taken});
            result.solutions += taken;
            result.counts = subtree.reached;
            add(result.counts, total);
            add(result.counts, subtree.at[taken - 1]);
            return result;
        }
        // Done before the tests for an error or a time limit, so solutions found before the time
        // ran out are still printed.
        if (subtree.solutions > 0) result.pieces.push_back(Piece{&subtree, subtree.solutions});
        result.solutions += subtree.solutions;
        if (subtree.end == "error") {
            result.end = MergedEnd::Error;
            result.error = subtree.error;
            return result;
        }
        if (subtree.end == "time-limit") {
            result.end = MergedEnd::TimeLimit;
            result.counts = subtree.reached;
            add(result.counts, total);
            add(result.counts, subtree.counts);
            return result;
        }
        add(total, subtree.counts);
    }
    // Looked at only after all subtrees, so a solution limit, a time limit or an error met in one
    // of them takes precedence.
    if (top.contains("top-error")) {
        result.end = MergedEnd::Error;
        if (!top["top-error"].is_string() || !latin1FromUtf8(top["top-error"].get<std::string>(), result.error)) {
            throw BadParts{partName(*withTop, count) + " is damaged: its error is unreadable"};
        }
        return result;
    }
    add(result.counts, total);
    return result;
}

std::string summaryLine(std::size_t count, double seconds) {
    char line[96];
    std::snprintf(line, sizeof line, "%d solutions in %.15g s\n", static_cast<int>(count), seconds);
    return line;
}

int printMerged(const std::vector<const PartRecords*>& parts, const Streams& streams) {
    const Json& header = parts.front()->header;
    Options options;
    options.json = header.value("json", false);
    options.statistics = header.value("stats", false);
    std::string source;
    latin1FromUtf8(header.value("source", std::string()), source);
    // The problem failed before there was anything to search, so the failure is reported again
    // from the header through problemFailed, as a single run reports it.
    if (header.contains("failed")) {
        const Json& failed = header["failed"];
        ProblemError error;
        error.reading = failed.value("reading", false);
        latin1FromUtf8(failed.value("message", std::string()), error.message);
        latin1FromUtf8(failed.value("error-text", std::string()), error.errorText);
        if (failed.contains("line")) {
            TextPlace place;
            place.line = failed.value("line", std::size_t{1});
            place.column = failed.value("column", std::size_t{1});
            error.place = place;
        }
        return problemFailed(options, error, source, streams);
    }
    std::vector<std::string> names;
    for (const Json& name : header.value("names", Json::array())) {
        if (!name.is_string() || !latin1FromUtf8(name.get<std::string>(), names.emplace_back())) {
            throw BadParts{partName(*parts.front(), static_cast<unsigned>(parts.size())) + " is damaged: its names"};
        }
    }
    // The key covers the settings, so every part has the same limit.
    const std::int64_t limit = header.value("limit", std::int64_t{-1});
    const Merged result = merged(parts, limit);
    // Tested before the writer is set up: a run that ends in an error prints no solutions, even if
    // some subtrees had them.
    if (result.end == MergedEnd::Error) {
        return problemFailed(options, ProblemError{false, result.error, kSolvingErrorHeading + result.error, std::nullopt},
                             source, streams);
    }

    double searchSeconds = 0;  // the parts' times added: the work of the whole search
    for (const PartRecords* part : parts) searchSeconds += part->seconds;
    // Cut down to whole microseconds, the precision printed below: 1.2345678 becomes 1.234567. The
    // next line cuts that further, to 1234 whole milliseconds.
    searchSeconds = std::floor(searchSeconds * 1e6) / 1e6;
    const double seconds = secondsFromMilliseconds(static_cast<long long>(searchSeconds * 1000));

    LineWriter out(streams.out, &stopRequest());
    const JsonSolutionFormat jsonFormat(names);
    std::string line;
    std::vector<std::int32_t> values;
    for (const Piece& piece : result.pieces) {
        // Only one subtree's values are held at a time, and the vector's memory is used again for
        // the next.
        values.clear();
        readRows(piece.subtree->rows, piece.subtree->solutions, names.size(), &values);  // read once already
        for (std::size_t i = 0; i < piece.count && !out.dropping(); ++i) {
            // The rows lie one after another in values: with 3 names, row 2 begins at value 6.
            const std::span<const std::int32_t> row(values.data() + i * names.size(), names.size());
            line.clear();
            if (options.json) {
                jsonFormat.append(line, row);
            } else {
                appendSolutionText(line, names, row);
            }
            out.writeLine(line);
        }
    }
    const bool byTimeLimit = result.end == MergedEnd::TimeLimit;
    if (options.json) {
        out.writeLine(jsonSummary(byTimeLimit ? RunEnd::TimeLimit : RunEnd::Done,
                                  static_cast<std::int64_t>(result.solutions), seconds, searchSeconds, result.counts));
    }
    // The last block goes out here, so the error can be asked for only afterwards. A stop is
    // looked at first and takes precedence over a failed write.
    out.flush();
    if (stopRequested()) return stoppedBySignal(streams);
    if (out.error() != 0) {
        printError(streams, std::string("tavi-solve: cannot write standard output: ") + std::strerror(out.error()) + "\n");
        return kExitOutputError;
    }
    // In JSON the summary has already gone out as the last line of the solutions' own stream; as
    // text it is printed apart from them, once they have been written.
    if (!options.json) {
        std::string text = summaryLine(result.solutions, seconds);
        if (options.statistics) {
            for (const StatisticField& field : kStatisticFields) {
                text += std::string(field.name) + ": " + std::to_string(result.counts.*field.value) + "\n";
            }
            char digits[64];
            std::snprintf(digits, sizeof digits, "%.6f", searchSeconds);
            text += std::string("search-seconds: ") + digits + "\n";
        }
        printError(streams, text);
    }
    if (byTimeLimit) {
        if (!options.json) printError(streams, "tavi-solve: time limit reached\n");
        return kExitTimeLimit;
    }
    return kExitDone;
}

}  // namespace

int mergeParts(const std::vector<std::string>& files, const Streams& streams) {
    try {
        std::vector<PartRecords> parts;
        std::vector<std::unique_ptr<PartText>> texts;  // the records point into them
        for (const std::string& file : files) {
            // Held by pointer so that the object keeps its address as the vector grows: views into
            // text read from standard input may point inside the object itself when that text is
            // short.
            PartText& text = *texts.emplace_back(std::make_unique<PartText>());
            if (const int error = text.open(file, streams.in); error != 0) {
                if (stopRequested()) return stoppedBySignal(streams);
                printError(streams, "tavi-solve: cannot read " + sourceName(file) + ": " + std::strerror(error) + "\n");
                return kExitNoInput;
            }
            readParts(sourceName(file), text.text(), parts);
        }
        return printMerged(checkedParts(parts), streams);
    } catch (const BadParts& bad) {
        printError(streams, "tavi-solve: " + bad.message + "\n");
        return kExitBadParts;
    }
}

}  // namespace tavi::cli
