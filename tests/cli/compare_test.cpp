// tavi-solve --compare: the table of the five runs, aligned or as CSV, its counts those of
// separate --stats runs, and the exit statuses of a solve.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <map>
#include <regex>
#include <sstream>

#include "child_process.h"
#include "test_support.h"

namespace tavi::clitest {
namespace {

using namespace std::chrono_literals;

// The cells are picked by index below, so a moved or added column shifts them: 0 method, 1
// propagation, 2 solutions, 3 to 7 the counts, 8 seconds, 9 status.
const std::string kCsvTitles = "method,propagation,solutions,nodes,failures,checks,removals,depth,seconds,status";
// The counts as --stats and the JSON records name them, in the columns' order.
const std::vector<std::string> kCountNames{"nodes", "failures", "checks", "removals", "depth"};

// Keeps empty parts, which the table relies on: "backtracking,,1" gives three cells, the middle
// one empty. Empty text gives no parts.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    // getline reports no part after a final separator, so "a," would come out as one cell; the
    // missing empty one is added here.
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

// Drops the one empty part that the final newline leaves. A blank line before that newline is
// kept, so it shows up when the number of lines is checked.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all = split(text, '\n');
    if (!all.empty() && all.back().empty()) all.pop_back();
    return all;
}

// "name: value" lines of --stats, with the count of the summary as "solutions".
std::map<std::string, std::string> statisticsOf(const std::string& err) {
    std::map<std::string, std::string> values;
    std::smatch match;
    const std::vector<std::string> all = lines(err);
    // Only a first line that matches as a whole counts as the summary. Without one the key is
    // missing, and at("solutions") in the caller throws, which fails the test.
    if (!all.empty() && std::regex_match(all[0], match, std::regex("([0-9]+) solutions in .*"))) values["solutions"] = match[1];
    for (const std::string& line : all) {
        const std::size_t colon = line.find(": ");
        if (colon != std::string::npos) values[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return values;
}

// Reads method and propagation out of each row, starts a single run with just those settings and
// the same heuristics, and expects the row's counts to equal that run's statistics.
TEST(Compare, CountsAreThoseOfSeparateRunsWithEachSetting) {
    struct Case {
        std::string problem;
        std::vector<std::string> heuristics;
    };
    const std::vector<Case> cases = {
        {readFile(TAVI_EXAMPLES_DIR "/magic3.tavi"), {"--solutions", "all"}},
        {readFile(TAVI_EXAMPLES_DIR "/schedule.tavi"),
         {"--variables", "most-constraining", "--values", "decreasing", "--solutions", "3"}},
        {queensProblem(6), {"--variables", "least-constraining", "--solutions", "all"}},
    };
    for (const Case& c : cases) {
        const TemporaryFile file(c.problem);
        std::vector<std::string> arguments = c.heuristics;
        arguments.insert(arguments.end(), {"--compare", "--csv", file.path()});
        const ProcessResult compared = runTaviSolve(arguments);
        ASSERT_EQ(compared.exitCode, 0) << compared.err;
        EXPECT_EQ(compared.err, "");
        const std::vector<std::string> table = lines(compared.out);
        ASSERT_EQ(table.size(), 6u) << compared.out;
        ASSERT_EQ(table[0], kCsvTitles);
        const std::vector<std::string> titles = split(table[0], ',');
        for (std::size_t i = 1; i < table.size(); ++i) {
            const std::vector<std::string> cells = split(table[i], ',');
            ASSERT_EQ(cells.size(), titles.size()) << table[i];
            std::vector<std::string> alone = c.heuristics;
            alone.insert(alone.end(), {"--stats", "--method", cells[0], file.path()});
            // The path is the last argument, so end() - 1 puts the option before it.
            // Backtracking's cell is empty and gets no --propagation.
            if (!cells[1].empty()) alone.insert(alone.end() - 1, {"--propagation", cells[1]});
            const std::map<std::string, std::string> expected = statisticsOf(runTaviSolve(alone).err);
            SCOPED_TRACE(table[i]);
            EXPECT_EQ(cells[2], expected.at("solutions"));
            // Column 3 + k belongs to name k: nodes is cell 3 and depth, k = 4, is cell 7.
            for (std::size_t k = 0; k < kCountNames.size(); ++k) {
                EXPECT_EQ(cells[3 + k], expected.at(kCountNames[k])) << titles[3 + k];
            }
            EXPECT_TRUE(std::regex_match(cells[8], std::regex("[0-9]+\\.[0-9]{6}"))) << cells[8];
            EXPECT_EQ(cells[9], "done");
        }
        EXPECT_EQ(table[1].rfind("backtracking,,", 0), 0u);
    }
}

TEST(Compare, AlignedColumnsHoldTheCsvCells) {
    const TemporaryFile file(readFile(TAVI_EXAMPLES_DIR "/queens8.tavi"));
    const ProcessResult aligned = runTaviSolve({"--compare", "--solutions", "all", file.path()});
    const ProcessResult csv = runTaviSolve({"--solutions", "all", file.path(), "--compare", "--csv"});
    ASSERT_EQ(aligned.exitCode, 0) << aligned.err;
    const std::vector<std::string> shown = lines(aligned.out), expected = lines(csv.out);
    ASSERT_EQ(shown.size(), expected.size());
    const std::vector<std::string> titles = split(expected[0], ',');
    // Where each title stands in the title line, text left and numbers right beneath it.
    std::vector<std::size_t> starts, ends;
    // The search for a title starts behind the one before it, so the titles must stand in the
    // CSV's order. ends holds the column just past a title's last letter, where a number
    // right-aligned under it stops too.
    for (std::size_t k = 0, from = 0; k < titles.size(); ++k) {
        starts.push_back(shown[0].find(titles[k], from));
        ASSERT_NE(starts.back(), std::string::npos) << titles[k];
        from = starts.back() + titles[k].size();
        ends.push_back(from);
    }
    EXPECT_EQ(shown[0].back(), 's') << "no blanks after the last title";
    for (std::size_t i = 1; i < shown.size(); ++i) {
        const std::vector<std::string> cells = split(expected[i], ',');
        for (std::size_t k = 0; k + 1 < titles.size(); ++k) {
            const bool numeric = k >= 2;
            const std::size_t start = numeric ? 0 : starts[k];
            // A number is cut from the line's start to its title's end and is the word after the
            // last blank, so one wider than its title is still read whole. A text cell runs from
            // its title to the next; an empty propagation cell is all blanks there and comes out
            // as the empty string, as in the CSV.
            std::string cell = numeric ? shown[i].substr(0, ends[k]) : shown[i].substr(start, starts[k + 1] - start);
            cell = numeric ? cell.substr(cell.find_last_of(' ') + 1) : cell.substr(0, cell.find_first_of(' '));
            if (titles[k] != "seconds") EXPECT_EQ(cell, cells[k]) << shown[i] << " / " << titles[k];
            else EXPECT_TRUE(std::regex_match(cell, std::regex("[0-9]+\\.[0-9]{6}"))) << cell;
        }
        EXPECT_EQ(shown[i].substr(starts.back()), "done");
    }
}

TEST(Compare, ExitsAsASolveAndKeepsErrorsInTheirRows) {
    // A reading error is reported with its place in every form, as a solve reports it.
    const TemporaryFile unreadable("Variables:\nx::[1]\nConstraints:\nx<q\n");
    const std::string placed = unreadable.path() + ":4:3: Variable q not declared in constraint x<q.\n";
    for (const std::vector<std::string>& form : std::vector<std::vector<std::string>>{{"--compare"}, {"--compare", "--csv"}}) {
        std::vector<std::string> arguments = form;
        arguments.push_back(unreadable.path());
        const ProcessResult failed = runTaviSolve(arguments);
        SCOPED_TRACE(form.back());
        EXPECT_EQ(failed.exitCode, 1);
        EXPECT_EQ(failed.out, "");
        EXPECT_EQ(failed.err, "Errore durante la lettura del programma:\nVariable q not declared in constraint x<q.\n" + placed);
    }
    ProcessResult run;

    // Backtracking finds x=1, y=-1 before it would divide by y=0; propagation divides at once.
    const TemporaryFile division("Variables:\nx::[1] y::[-1..1]\nConstraints:\nx/y<0\n");
    run = runTaviSolve({"--compare", "--csv", division.path()});
    // The failed runs decide the exit status although backtracking ended well; their message goes
    // into their rows and standard error stays empty.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> table = lines(run.out);
    ASSERT_EQ(table.size(), 6u) << run.out;
    // One solution from two nodes, x and then y, with one check: 1/-1 is -1, below 0. No failures,
    // no removals, depth 2.
    EXPECT_TRUE(std::regex_match(table[1], std::regex("backtracking,,1,2,0,1,0,2,[0-9.]+,done")));
    for (std::size_t i = 2; i < table.size(); ++i) {
        // A failed run leaves its seven cells from solutions to seconds empty, which makes eight
        // commas in a row before the error.
        EXPECT_TRUE(std::regex_match(table[i], std::regex("propagation,[a-z-]+,,,,,,,,error: Division by zero error\\.")))
            << table[i];
    }

    const ProcessResult help = runTaviSolve({"--help"});
    for (const char* word : {"--compare", "--csv"}) EXPECT_NE(help.out.find(word), std::string::npos) << word;
    // Usage errors: --csv without --compare, --compare with --reduce, and a value given to an
    // option that takes none.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--csv", division.path()}, {"--compare", "--reduce", division.path()}, {"--compare=yes", division.path()},
             {"--compare", "--csv=1", division.path()}}) {
        SCOPED_TRACE(arguments.front());
        run = runTaviSolve(arguments);
        EXPECT_EQ(run.exitCode, 64);
        EXPECT_EQ(run.out, "");
    }
}

TEST(Compare, JsonRecordsAndTheTimeLimitOfEachRun) {
    const TemporaryFile queens8(readFile(TAVI_EXAMPLES_DIR "/queens8.tavi"));
    const ProcessResult csv = runTaviSolve({"--compare", "--csv", "-a", queens8.path()});
    ProcessResult run = runTaviSolve({"--compare", "--json", "-a", queens8.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> records = lines(run.out), table = lines(csv.out);
    ASSERT_EQ(records.size(), 5u);
    // The records have no title line, so record i belongs to row i + 1 of the CSV.
    for (std::size_t i = 0; i < records.size(); ++i) {
        const nlohmann::json record = nlohmann::json::parse(records[i]);
        const std::vector<std::string> cells = split(table[i + 1], ',');
        EXPECT_EQ(record.at("method"), cells[0]);
        if (i == 0) EXPECT_TRUE(record.at("propagation").is_null());
        else EXPECT_EQ(record.at("propagation"), cells[1]);
        EXPECT_EQ(record.at("status"), "done");
        EXPECT_EQ(record.at("count"), 92);
        for (std::size_t k = 0; k < kCountNames.size(); ++k) {
            EXPECT_EQ(std::to_string(record.at(kCountNames[k]).get<long long>()), cells[3 + k]);
        }
        EXPECT_EQ(record.size(), 3 + 3 + kCountNames.size()) << records[i];  // no count more or less
    }
    const TemporaryFile unreadable("Variables:\nx::[1]\nConstraints:\nx<\n");
    run = runTaviSolve({"--compare", "--json", unreadable.path()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "{\"error\":\"Expected factor.\",\"phase\":\"reading\",\"line\":4,\"column\":3}\n");
    EXPECT_EQ(runTaviSolve({"--compare", "--json", "--csv", queens8.path()}).exitCode, 64);

    // Each propagation run meets the limit on its own, and the next still starts.
    const TemporaryFile slow("Variables:\na::[1..2000000000] b::[1..2000000000]\nConstraints:\na*b!=0\n");
    run = runTaviSolve({"--compare", "--csv", "--time-limit", "0.05", slow.path()});
    EXPECT_EQ(run.exitCode, 3);
    const std::vector<std::string> limited = lines(run.out);
    ASSERT_EQ(limited.size(), 6u) << run.out;
    // a=1, b=1 already satisfies a*b!=0, so this run ends long before the limit.
    EXPECT_TRUE(limited[1].ends_with(",done"));
    for (std::size_t i = 2; i < limited.size(); ++i) {
        // Stopped amid its checks, a run has at least one of them but no solution, failure or
        // removal; how many nodes it reached is left open.
        EXPECT_TRUE(std::regex_match(limited[i], std::regex("propagation,[a-z-]+,0,[0-9]+,0,[1-9][0-9]*,0,[01],[0-9.]+,time-limit")))
            << limited[i];
    }
}

TEST(Compare, AStopSignalKeepsTheRowsOfTheRunsThatEnded) {
    // Backtracking ends at once; forward checking then tests two thousand million values.
    const TemporaryFile file("Variables:\na::[1..2000000000] b::[1..2000000000]\nConstraints:\na*b!=0\n");
    ChildProcess child({"--compare", "--csv", file.path()});
    // Only the length of this row is used, to know how many bytes to wait for; it fits while the
    // seconds take eight characters, that is, below 10.
    const std::string firstRow = "backtracking,,1,2,0,1,0,2,0.000000,done\n";  // the seconds' width
    // The signal must not go out before the title line, its newline and the first row have
    // arrived, or the row expected below could be missing.
    ASSERT_TRUE(child.waitForUnreadOutput(static_cast<int>(kCsvTitles.size() + 1 + firstRow.size()), 20s));
    child.signal(SIGINT);
    const ProcessResult run = child.finish(30s);
    ASSERT_FALSE(run.timedOut);
    ASSERT_TRUE(run.exited) << "killed by signal " << run.termSignal;
    // 130 is 128 plus SIGINT's number 2; the program exits by itself with it, as run.exited shows.
    EXPECT_EQ(run.exitCode, 130);
    EXPECT_EQ(run.err, "tavi-solve: stopped by SIGINT\n");
    // The titles hold just letters and commas, so they match themselves as a pattern. The
    // interrupted run adds no row.
    EXPECT_TRUE(std::regex_match(run.out, std::regex(kCsvTitles + "\nbacktracking,,1,2,0,1,0,2,[0-9.]+,done\n"))) << run.out;
}

}  // namespace
}  // namespace tavi::clitest
