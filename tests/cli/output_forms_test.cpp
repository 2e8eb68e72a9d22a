// The output forms of tavi-solve called in-process, where a fault shows without a child
// process: the rows of the comparison's table, the bytes of the JSON records and of the
// solution lines, and the lines the writer counts.

#include <gtest/gtest.h>

#include "cli/compare_output.h"
#include "cli/json_lines.h"
#include "cli/output.h"
#include "cli/solution_printer.h"
#include "commands/comparison_table.h"
#include "search/solution_table.h"
#include "search/solution_text_format.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <chrono>
#include <cstdio>
#include <limits>
#include <vector>

namespace tavi::cli {
namespace {

TEST(CompareTable, HoldsEveryRunThatEndedAndNotTheOneAStopCutShort) {
    const std::vector<ComparedStrategy> strategies = comparedStrategies();
    ASSERT_EQ(strategies.size(), 5u);
    auto row = [&](std::size_t index, RunStatus status) {
        ComparisonRow r;
        r.strategy = strategies[index];
        r.status = status;
        return r;
    };
    std::vector<ComparisonRow> rows{row(0, RunStatus::Done), row(1, RunStatus::SolvingError),
                                    row(2, RunStatus::TimeLimit), row(3, RunStatus::Stopped)};
    rows[0].solutions = 1;
    rows[0].statistics = SearchStatistics{2, 0, 1, 0, 2};
    rows[0].searchSeconds = 0.0005;
    rows[1].message = "Division by zero error.";
    rows[2].statistics = SearchStatistics{5, 0, 9, 0, 1};
    rows[2].searchSeconds = 0.05;
    rows[3].statistics = SearchStatistics{7, 1, 8, 3, 2};  // counts a stopped run has, never shown

    // The aligned form prints this table once every run has ended, the stopped one included.
    EXPECT_EQ(commaSeparated(comparisonTable(rows)),
              "method,propagation,solutions,nodes,failures,checks,removals,depth,seconds,status\n"
              "backtracking,,1,2,0,1,0,2,0.000500,done\n"
              "propagation,forward-checking,,,,,,,,error: Division by zero error.\n"
              "propagation,partial-look-ahead,0,5,0,9,0,1,0.050000,time-limit\n");
    EXPECT_EQ(alignedColumns(comparisonTable({rows[3]})),
              "method  propagation  solutions  nodes  failures  checks  removals  depth  seconds  status\n");
}

TEST(JsonLines, EveryByteAboveAsciiIsTwoBytesOfUtf8) {
    // Latin-1 to UTF-8 by hand: 110000xx 10xxxxxx.
    const struct {
        const char* byte;
        const char* utf8;
    } cases[] = {
        {"\x80", "\xC2\x80"}, {"\xA9", "\xC2\xA9"}, {"\xBF", "\xC2\xBF"},
        {"\xC0", "\xC3\x80"}, {"\xE9", "\xC3\xA9"}, {"\xFF", "\xC3\xBF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.byte[0])));
        EXPECT_EQ(jsonError(std::string("x") + c.byte + "y", true),
                  std::string("{\"error\":\"x") + c.utf8 + "y\",\"phase\":\"reading\"}");
        EXPECT_EQ(jsonReduction(std::string("Variables:\n") + c.byte),
                  std::string("{\"reduced\":\"Variables:\\n") + c.utf8 + "\"}");
    }
}

// The lines printed by the laid-out names are those of appendSolutionText, for names shorter
// and longer than one fixed-size copy, names whose prefixes (", name=") are about as long as a
// byte can count and far longer, and values of every width; each is written into room of
// exactly longest() bytes, which a sanitised build checks is never overrun.
TEST(SolutionLines, LaidOutNamesGiveTheTextOfEachSolution) {
    const std::string longName(40, 'n');
    auto named = [](std::size_t length, char c) { return std::string(length, c); };
    const std::vector<std::vector<std::string>> nameLists{
        {}, {"x"}, {"a", "b1", "c"}, {"exactly13char", "fifteen_chars_x", longName}, {longName, "y"},
        {"x", named(251, 'p'), named(252, 'q'), named(253, 'r'), "y", named(254, 's'), named(1000, 't'), "z"},
        {named(254, 'a'), named(255, 'b'), "c"}};
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const std::vector<std::int32_t> samples{0, 9, 10, -1, -9, 99, 12345, kMin, kMax};
    for (const std::vector<std::string>& names : nameLists) {
        const SolutionTextFormat format(names);
        for (std::size_t shift = 0; shift < samples.size(); ++shift) {
            std::vector<std::int32_t> values;
            for (std::size_t i = 0; i < names.size(); ++i) values.push_back(samples[(i + shift) % samples.size()]);
            std::string expected;
            appendSolutionText(expected, names, values);
            std::vector<char> room(format.longest());
            const char* const begin = room.data();
            const char* const end = format.write(room.data(), values);
            EXPECT_EQ(std::string(begin, end), expected);
        }
        // The longest text of all fits too.
        std::vector<char> room(format.longest());
        const std::vector<std::int32_t> widest(names.size(), kMin);
        std::string expected;
        appendSolutionText(expected, names, widest);
        const char* const end = format.write(room.data(), widest);
        EXPECT_EQ(std::string(static_cast<const char*>(room.data()), end), expected);
    }
}

// Written in pieces, in room of the least size allowed or more, a solution's text is the
// same as written whole; no piece overruns its room (which a sanitised build checks).
TEST(SolutionLines, PiecesOfALineGiveTheTextOfTheWholeLine) {
    const std::vector<std::vector<std::string>> nameLists{
        {"x"}, {"a", "b1", "c", "d", "e", "f"}, {std::string(300, 'p'), "y", std::string(40, 'q'), std::string(400, 'r'), "z", "w"}};
    const std::vector<std::int32_t> samples{0, 7, -1, 12345, std::numeric_limits<std::int32_t>::min()};
    for (const std::vector<std::string>& names : nameLists) {
        const SolutionTextFormat format(names);
        std::vector<std::int32_t> values;
        for (std::size_t i = 0; i < names.size(); ++i) values.push_back(samples[i % samples.size()]);
        std::string whole;
        appendSolutionText(whole, names, values);
        for (const std::size_t extra : {std::size_t{0}, std::size_t{5}, std::size_t{1000}}) {
            const std::size_t room = format.longestPiece() + extra;
            std::string text;
            SolutionTextFormat::Position at = format.start();
            while (!SolutionTextFormat::done(at, values)) {
                std::vector<char> piece(room);
                const char* const end = format.writePart(piece.data(), room, values, at);
                ASSERT_GT(end, piece.data()) << "no progress";
                text.append(static_cast<const char*>(piece.data()), end);
            }
            EXPECT_EQ(text, whole) << "room " << room;
        }
    }
}

// A line of thousands of names, longer than one block, is written in pieces: the bytes are
// those of the whole line, once, as one line.
TEST(SolutionPrinter, WritesALineLongerThanABlockInPieces) {
    std::vector<std::string> names;
    std::vector<std::int32_t> values;
    for (int i = 0; i < 20000; ++i) {
        names.push_back("name" + std::to_string(i));
        values.push_back(i % 3 == 0 ? -i : i);
    }
    std::string expected;
    appendSolutionText(expected, names, values);
    expected += '\n';
    ASSERT_GT(expected.size(), std::size_t{1} << 17);  // more than two blocks
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        LineWriter out(fileno(file), nullptr);
        SolutionPrinter printer(out, false);
        printer.begin(names, false);
        printer.accept(values);
        printer.accept(values);
        ASSERT_TRUE(out.flush());
        EXPECT_EQ(out.linesWritten(), 2);
    }
    std::rewind(file);
    std::string written(2 * expected.size() + 1, '\0');
    written.resize(std::fread(written.data(), 1, written.size(), file));
    EXPECT_EQ(written, expected + expected);
    std::fclose(file);
}

// The writer counts the line feeds that went out, whichever way the lines came.
TEST(LineWriter, CountsTheLinesItWrote) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    LineWriter out(fileno(file), nullptr);
    const std::string longLine(100000, 'v');  // past one block
    EXPECT_TRUE(out.writeLine("x=1"));
    EXPECT_TRUE(out.writeLineInPlace(3, [](char* at) { return std::copy_n("y=2", 3, at); }));
    EXPECT_TRUE(out.write("two\nlines\n"));
    EXPECT_TRUE(out.writeLine(longLine));
    EXPECT_TRUE(out.writeLines("a=1\nb=2\n", 2));
    EXPECT_TRUE(out.flush());
    EXPECT_EQ(out.linesWritten(), 7);
    std::string written(200000, '\0');
    std::rewind(file);
    written.resize(std::fread(written.data(), 1, written.size(), file));
    std::fclose(file);
    EXPECT_EQ(written, "x=1\ny=2\ntwo\nlines\n" + longLine + "\na=1\nb=2\n");
}

// A pipe nobody reads yet, made not to block: a write it has no room for fails at once, and
// one longer than PIPE_BUF that does not fit would leave a piece of a line in it.
struct UnreadPipe {
    int read = -1;
    int write = -1;
    UnreadPipe() {
        int ends[2];
        if (::pipe(ends) == 0) {
            read = ends[0];
            write = ends[1];
            ::fcntl(write, F_SETFL, O_NONBLOCK);
        }
    }
    ~UnreadPipe() {
        ::close(read);
        ::close(write);
    }
    std::string drain() const {
        ::fcntl(read, F_SETFL, O_NONBLOCK);
        std::string text;
        char block[1 << 16];
        for (ssize_t count; (count = ::read(read, block, sizeof block)) > 0;) text.append(block, static_cast<std::size_t>(count));
        return text;
    }
};

int largestPipe() {
    int largest = 0;
    if (std::FILE* limit = std::fopen("/proc/sys/fs/pipe-max-size", "r")) {
        if (std::fscanf(limit, "%d", &largest) != 1) largest = 0;
        std::fclose(limit);
    }
    return largest;
}

std::string numberedLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "x=" + std::to_string(i) + " y=" + std::to_string(i % 7) + "\n";
    return text;
}

// The writer grows a pipe it writes to, so that the reader wakes seldom, and hands it large
// pieces when it has room: yet wherever the pipe fills up, it holds only whole lines.
TEST(LineWriter, GrowsAPipeAndFillsItWithWholeLinesOnly) {
    if (largestPipe() < (1 << 20)) GTEST_SKIP() << "pipes cannot grow to 1 MiB here";
    {
        UnreadPipe pipe;
        ASSERT_GE(pipe.write, 0);
        LineWriter out(pipe.write, nullptr);
        EXPECT_GE(::fcntl(pipe.write, F_GETPIPE_SZ), 1 << 20);
        const std::string lines = numberedLines(30000);  // several times a default pipe
        ASSERT_GT(lines.size(), 4u << 16);
        EXPECT_TRUE(out.write(lines));
        EXPECT_TRUE(out.flush());
        EXPECT_EQ(pipe.drain(), lines);
    }
    {
        // Filled to an odd room first, the pipe then takes as many whole lines as fit.
        UnreadPipe pipe;
        ASSERT_GE(pipe.write, 0);
        LineWriter out(pipe.write, nullptr);
        const std::string filler = numberedLines(60000);
        ASSERT_EQ(::write(pipe.write, filler.data(), filler.size()), static_cast<ssize_t>(filler.size()));
        const std::string lines = numberedLines(80000);
        out.write(lines);
        out.flush();
        EXPECT_EQ(out.error(), EAGAIN);
        const std::string held = pipe.drain();
        ASSERT_GT(held.size(), filler.size());
        EXPECT_EQ(held.back(), '\n');
        EXPECT_EQ(held, filler + lines.substr(0, held.size() - filler.size()));
        EXPECT_EQ(out.linesWritten(), countLineFeeds(held) - 60000);
    }
}

std::string readBack(std::FILE* file) {
    std::string written(1 << 16, '\0');
    std::rewind(file);
    written.resize(std::fread(written.data(), 1, written.size(), file));
    return written;
}

// Lines that other threads built through the printer come out as the printer prints each
// solution; it takes them only where it prints text as solutions come.
TEST(SolutionPrinter, TakesLinesBuiltElsewhereAsItWritesThem) {
    const std::vector<std::string> names{"a", "bb", "x10"};
    const std::vector<std::vector<std::int32_t>> rows{{0, -1, 2147483647}, {-2147483647 - 1, 10, 7}, {5, 5, 5}};
    std::FILE* one = std::tmpfile();
    std::FILE* built = std::tmpfile();
    ASSERT_NE(one, nullptr);
    ASSERT_NE(built, nullptr);
    {
        LineWriter out(fileno(one), nullptr);
        SolutionPrinter printer(out, false);
        printer.begin(names, false);
        for (const auto& row : rows) printer.accept(row);
        out.flush();
    }
    {
        LineWriter out(fileno(built), nullptr);
        SolutionPrinter printer(out, false);
        printer.begin(names, false);
        ASSERT_TRUE(printer.takesLines());
        std::string text(rows.size() * printer.longestLine(), '\0');
        char* end = text.data();
        for (const auto& row : rows) end = printer.writeLine(end, row);
        text.resize(static_cast<std::size_t>(end - text.data()));
        printer.acceptLines(text, rows.size());
        out.flush();
        EXPECT_EQ(out.linesWritten(), 3);
    }
    EXPECT_EQ(readBack(built), readBack(one));
    std::fclose(one);
    std::fclose(built);

    // JSON records, and solutions held until the search ends without an error: no lines.
    LineWriter out(-1, nullptr);
    SolutionPrinter json(out, true);
    json.begin(names, false);
    EXPECT_FALSE(json.takesLines());
    SolutionPrinter held(out, false);
    held.begin(names, true);
    EXPECT_FALSE(held.takesLines());
}

// The time the printer below reads, moved by hand.
std::chrono::steady_clock::time_point testNow;
std::chrono::steady_clock::time_point readTestNow() { return testNow; }

// Lines found one by one reach the reader once they have waited long enough, not only once a
// block is full; while solutions come fast, they go out in blocks.
TEST(SolutionPrinter, WritesLinesThatWaitedLongWithTheNextOne) {
    using namespace std::chrono_literals;
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    LineWriter out(fileno(file), nullptr);
    testNow = std::chrono::steady_clock::time_point(1h);
    SolutionPrinter printer(out, false, &readTestNow);
    printer.begin({"x", "y"}, false);
    const std::vector<std::int32_t> values{1, 2};
    for (int i = 0; i < 1000; ++i) printer.accept(values);
    testNow += 150ms;
    printer.accept(values);
    EXPECT_EQ(out.linesWritten(), 0);  // not yet due, nor a block full
    testNow += 60ms;
    printer.accept(values);
    EXPECT_EQ(out.linesWritten(), 1002);  // the line that waited 210 ms went out with all before it
    testNow += 100ms;
    printer.accept(values);
    EXPECT_EQ(out.linesWritten(), 1002);  // the clock started again at the last flush
    std::fclose(file);
}

// The coarse clock is the steady one, a few milliseconds behind at most.
TEST(SolutionPrinter, ReadsTheSteadyClockCoarsely) {
    const auto before = std::chrono::steady_clock::now();
    const auto coarse = SolutionPrinter::coarseNow();
    const auto after = std::chrono::steady_clock::now();
    EXPECT_LE(coarse, after);
    EXPECT_GE(coarse, before - std::chrono::milliseconds(50));
}

}  // namespace
}  // namespace tavi::cli
