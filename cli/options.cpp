/*
 * Turns the argument list into an Options value or one error message, giving up at the first
 * fault. parseOptions works in two stages: a loop takes the arguments in order, keeping some flags
 * in local variables and storing the rest in Options, and the checks on combinations follow once
 * the whole line has been seen. The small parsers above it turn a value's text into a number or a
 * table entry and answer nullopt for what they refuse. The tables they consult also supply the
 * names in usageText, so the help lists what the parser looks up.
 */
#include "cli/options.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "search/search_statistics.h"
#include "search/search_tree_recorder.h"
#include "search/strategy_catalog.h"

namespace tavi::cli {
namespace {

// "a|b|c": the names a table accepts, for the help text.
template <class Row>
std::string namesOf(std::span<const Row> rows) {
    std::string names;
    for (const Row& row : rows) {
        if (!names.empty()) names += '|';
        names += row.name;
    }
    return names;
}

template <class Row>
std::string shortNamesOf(std::span<const Row> rows) {
    std::string names;
    for (const Row& row : rows) {
        if (row.shortName.empty()) continue;
        // The test looks at names and not at the row's position, so a first row without a short
        // form leaves no comma at the front.
        if (!names.empty()) names += ", ";
        names += row.shortName;
    }
    return names;
}

// Sets field to the choice value names; false when it names none.
template <class Row, class Field>
bool setChoice(std::span<const Row> rows, const std::string& value, Field& field) {
    const auto choice = choiceNamed(rows, value);
    // The test is for presence, not for a nonzero value, so a choice of index 0 counts as found.
    // When nothing matches, field keeps its earlier value.
    if (choice) field = *choice;
    return choice.has_value();
}

// "all" is the search's "no limit"; otherwise decimal digits only, 1 to kMaxSolutionCount.
// Signs, blanks and exponents are refused rather than guessed at.
std::optional<std::int32_t> solutionCount(std::string_view value) {
    if (value == "all") return -1;
    if (value.empty()) return std::nullopt;
    long long count = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return std::nullopt;
        // The limit is tested after each digit, so the product stays within ten times the limit
        // plus nine and cannot overflow, however long the text is. Leading zeros are accepted:
        // "007" gives 7.
        count = count * 10 + (c - '0');
        if (count > kMaxSolutionCount) return std::nullopt;
    }
    // Refuses "0" and "000", which pass the digit test.
    if (count == 0) return std::nullopt;
    return static_cast<std::int32_t>(count);
}

// Decimal digits only, 1 to kMaxThreads.
std::optional<unsigned> threadCount(std::string_view value) {
    if (value.empty()) return std::nullopt;
    unsigned count = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return std::nullopt;
        count = count * 10 + static_cast<unsigned>(c - '0');
        // Testing inside the loop stops a long row of digits before it could wrap round to a small
        // number that would be accepted.
        if (count > kMaxThreads) return std::nullopt;
    }
    if (count == 0) return std::nullopt;
    return count;
}

// One line per count of the search, for the help of --stats.
std::string statisticsHelp() {
    std::string lines;
    for (const StatisticField& field : kStatisticFields) {
        std::string name = field.name;
        // Pads the name to 16 columns, the width at which the search-seconds line in usageText
        // starts its description. A longer name would be cut off here, so the width must grow with
        // the names in both places.
        name.resize(16, ' ');
        lines += "        " + name + field.description + "\n";
    }
    return lines;
}

// A decimal number of seconds: digits with an optional fraction, above zero. As with counts,
// signs, blanks and exponents are refused.
std::optional<double> timeLimit(std::string_view value) {
    // The split is at the first point; in "1.2.3" the fraction becomes "2.3", and its second point
    // then fails the digit test.
    const std::size_t point = value.find('.');
    const std::string_view whole = value.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : value.substr(point + 1);
    auto digitsOnly = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digitsOnly(whole) || !digitsOnly(fraction)) return std::nullopt;
    // Catches the empty value and a lone ".", which pass digitsOnly because all_of is true for an
    // empty range. It also guarantees that value.front() below has a character to read.
    if (whole.empty() && fraction.empty()) return std::nullopt;
    // Refuses "5." while ".5" goes on, its whole part being allowed to be empty.
    if (point != std::string_view::npos && fraction.empty()) return std::nullopt;
    // At most ten digits before the point rule out a number too large for a double, and the
    // out-of-range case below relies on that. Leading zeros count towards the ten.
    if (whole.size() > 10) return std::nullopt;
    // Puts a digit before a leading point, so that ".5" is parsed as "0.5".
    const std::string text = std::string(value.front() == '.' ? "0" : "") + std::string(value);
    double seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error == std::errc::result_out_of_range) {
        // The whole part is short, so this is a fraction too small for a double: still above
        // zero, and the smallest double stands for it (the limit has passed at once).
        seconds = std::numeric_limits<double>::denorm_min();
    } else if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    // "0" and "0.00" are refused here, after parsing; the smallest double set above passes.
    if (seconds <= 0 || seconds > kMaxTimeLimit) return std::nullopt;
    return seconds;
}

// "I/K": decimal digits only, 1 <= K <= kMaxParts, I < K.
std::optional<PartNumber> partNumber(std::string_view value) {
    const std::size_t slash = value.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    auto number = [](std::string_view digits) -> std::optional<unsigned> {
        // Five digits keep n at 99999 or less, so the arithmetic below needs no overflow test.
        if (digits.empty() || digits.size() > 5) return std::nullopt;
        unsigned n = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + static_cast<unsigned>(c - '0');
        }
        return n;
    };
    const auto index = number(value.substr(0, slash));
    // The rest after the first slash must be digits throughout, so "1/2/3" fails on its second
    // slash.
    const auto count = number(value.substr(slash + 1));
    // Both optionals are tested before they are dereferenced. With K = 4 the parts run from "0/4"
    // to "3/4" and "4/4" is refused; "0/1" is the whole search.
    if (!index || !count || *count == 0 || *count > kMaxParts || *index >= *count) return std::nullopt;
    return PartNumber{*index, *count};
}

ParsedOptions failure(std::string message) {
    ParsedOptions parsed;
    parsed.error = std::move(message);
    return parsed;
}

}  // namespace

// Exclusions are checked after the loop, so they hold in whichever order the options are given. A
// repeated option is no error: the later value replaces the earlier, and -a, -n and --solutions
// share one setting in this way.
ParsedOptions parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    std::vector<std::string> files;
    bool reduce = false;
    bool compare = false;
    // Empty while no conversion has been asked for; comparing it with an Action is then false,
    // which the messages below make use of.
    std::optional<Action> conversion;
    bool optionsEnded = false;
    bool part = false;
    bool merge = false;
    std::string otherThanMerge;  // the first option given besides --merge

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // After "--" even "--help" is a file name. An empty argument also lands here, since it
        // does not start with a dash.
        if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
            files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // The whole argument must match, so "--merge=x" is not taken here and ends as an unknown
        // option.
        if (argument == "--merge") {
            merge = true;
            continue;
        }
        // --help and --version are left out because they return before the check on --merge is
        // reached, so "--merge --help" prints the help.
        if (otherThanMerge.empty() && argument != "--help" && argument != "--version") {
            // The name is cut at the equals sign, so that the message about "--method=x" says
            // '--method'; without one, find gives npos and the whole argument is kept.
            otherThanMerge = argument.substr(0, argument.find('='));
        }
        if (!argument.starts_with("--")) {
            // The short forms of the options people type most.
            if (argument == "-a") {
                options.settings.solutionCount = -1;
            } else if (argument == "-s") {
                options.statistics = true;
            } else if (argument.starts_with("-n")) {
                // Accepts "-n5", "-n 5" and "-nall". "-n=5" is refused, as its value is "=5".
                std::string value;
                if (argument.size() > 2) {
                    value = argument.substr(2);
                } else if (i + 1 < arguments.size()) {
                    // Moving i on consumes the value; otherwise the loop would meet it again and
                    // take it for a file.
                    value = arguments[++i];
                } else {
                    return failure("option '-n' needs a value");
                }
                const auto count = solutionCount(value);
                if (!count) return failure("invalid value '" + value + "' for option '-n'");
                options.settings.solutionCount = *count;
            } else {
                return failure("unknown option '" + argument + "'");
            }
            continue;
        }

        const std::size_t equals = argument.find('=');
        // Splitting at the first equals sign leaves later ones in the value: "--tree=a=b" names
        // the file "a=b".
        const std::string name = argument.substr(0, equals);
        // An optional tells "--tree=", which has an empty value, from "--tree", which takes the
        // next argument.
        std::optional<std::string> inlineValue;
        if (equals != std::string::npos) inlineValue = argument.substr(equals + 1);

        if (name == "--compare" || name == "--csv") {
            if (inlineValue) return failure("option '" + name + "' takes no value");
            (name == "--compare" ? compare : options.csv) = true;
            continue;
        }
        if (name == "--from-flatzinc" || name == "--to-minizinc") {
            if (inlineValue) return failure("option '" + name + "' takes no value");
            const Action action = name == "--from-flatzinc" ? Action::FromFlatZinc : Action::ToMiniZinc;
            // Giving the same conversion twice is accepted; just the two different ones clash.
            if (conversion && *conversion != action) return failure("options '--from-flatzinc' and '--to-minizinc' exclude each other");
            conversion = action;
            continue;
        }
        if (name == "--help" || name == "--version" || name == "--reduce" || name == "--stats" ||
            name == "--progress" || name == "--json" || name == "--explain") {
            if (inlineValue) return failure("option '" + name + "' takes no value");
            if (name == "--help") {
                // Returns from inside the loop, so what follows --help is not looked at and no
                // FILE is needed. A fault in an earlier argument is still reported first.
                options.action = Action::Help;
                return ParsedOptions{true, options, {}};
            }
            if (name == "--version") {
                options.action = Action::Version;
                return ParsedOptions{true, options, {}};
            }
            if (name == "--stats") {
                options.statistics = true;
            } else if (name == "--progress") {
                options.progress = true;
            } else if (name == "--json") {
                options.json = true;
            } else if (name == "--explain") {
                options.explain = true;
            } else {
                // --reduce is the one name of the group that is left.
                reduce = true;
            }
            continue;
        }

        const bool known = name == "--method" || name == "--propagation" || name == "--variables" ||
                           name == "--values" || name == "--solutions" || name == "--time-limit" ||
                           name == "--tree" || name == "--threads" || name == "--part";
        // Unknown names are refused before a value is sought, so a mistyped option at the end of
        // the line is called unknown rather than said to need a value.
        if (!known) return failure("unknown option '" + name + "'");

        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < arguments.size()) {
            // The next argument is the value even when it starts with a dash, so "--threads
            // --json" reports '--json' as an invalid value.
            value = arguments[++i];
        } else {
            return failure("option '" + name + "' needs a value");
        }

        SolveSettings& settings = options.settings;
        // Each branch below must set this to true to accept its value; the shared test after the
        // chain reports a refusal with the option's name as typed.
        bool valid = false;
        if (name == "--part") {
            const auto number = partNumber(value);
            if (number) options.part = *number;
            // The flag records that --part was given, which the exclusions and the choice of
            // action below depend on.
            part = valid = number.has_value();
        } else if (name == "--tree") {
            // An empty name is refused because an empty treeFile means, in the checks below, that
            // --tree was not given.
            valid = !value.empty();
            options.treeFile = value;
        } else if (name == "--method") {
            valid = setChoice(searchMethods(), value, settings.methodIndex);
        } else if (name == "--propagation") {
            valid = setChoice(propagationAlgorithms(), value, settings.propagationIndex);
        } else if (name == "--variables") {
            valid = setChoice(variableOrderings(), value, settings.variableHeuristicIndex);
        } else if (name == "--values") {
            valid = setChoice(valueOrderings(), value, settings.valueHeuristicIndex);
        } else if (name == "--threads") {
            const auto count = threadCount(value);
            // threadCount does not return 0, so a nonzero options.threads later tells that
            // --threads was given.
            if (count) options.threads = *count;
            valid = count.has_value();
        } else if (name == "--time-limit") {
            options.timeLimit = timeLimit(value);
            valid = options.timeLimit.has_value();
        } else if (const auto count = solutionCount(value)) {
            // --solutions is the last of the known names. When its value is refused, this branch
            // is skipped and valid stays false.
            settings.solutionCount = *count;
            valid = true;
        }
        if (!valid) return failure("invalid value '" + value + "' for option '" + name + "'");
    }

    // Handled before the checks on FILE, since a merge takes several files, or none at all, where
    // the other actions need exactly one.
    if (merge) {
        // The parts carry the problem's settings and the output's form.
        if (!otherThanMerge.empty()) return failure("option '--merge' takes no other option, found '" + otherThanMerge + "'");
        options.action = Action::Merge;
        options.partFiles = files.empty() ? std::vector<std::string>{"-"} : files;
        return ParsedOptions{true, options, {}};
    }
    // From here on the first clash found is the one reported, so the order of the checks decides
    // the message when several apply. The later checks also build on the earlier ones.
    if (files.empty()) return failure("missing FILE (use '-' for standard input)");
    if (files.size() > 1) return failure("only one FILE may be given, found '" + files[1] + "'");
    options.file = files.front();
    if (reduce && compare) return failure("options '--reduce' and '--compare' exclude each other");
    if (options.csv && !compare) return failure("option '--csv' needs '--compare'");
    if (options.csv && options.json) return failure("options '--csv' and '--json' exclude each other");
    // A reduction has no search tree, and a comparison runs five searches: refused rather than
    // leaving the file unwritten without a word.
    if (!options.treeFile.empty() && (reduce || compare)) {
        // reduce and compare cannot both be true after the check above, so the one that is not
        // --reduce must be --compare.
        return failure(std::string("options '--tree' and '") + (reduce ? "--reduce" : "--compare") + "' exclude each other");
    }
    if (conversion && (reduce || compare || !options.treeFile.empty())) {
        // Names the first clash in the order --reduce, --compare, --tree; the last needs no test,
        // because the condition has left nothing else.
        return failure(std::string("option '") + (*conversion == Action::FromFlatZinc ? "--from-flatzinc" : "--to-minizinc") +
                       "' excludes '" + (reduce ? "--reduce" : compare ? "--compare" : "--tree") + "'");
    }
    if (part && (reduce || compare || conversion || !options.treeFile.empty() || options.threads != 0 || options.progress)) {
        // This chain repeats the conditions of the test above in the same order and ends in
        // --progress without testing it. A condition added above needs an arm here too, or its
        // clash would be reported as --progress.
        const char* other = reduce ? "--reduce" : compare ? "--compare" : conversion == Action::FromFlatZinc ? "--from-flatzinc"
                            : conversion ? "--to-minizinc" : !options.treeFile.empty() ? "--tree" : options.threads != 0 ? "--threads" : "--progress";
        return failure(std::string("options '--part' and '") + other + "' exclude each other");
    }
    // The explanations come from one observer of one run, the one --tree would take.
    if (options.explain && (compare || conversion || part || !options.treeFile.empty())) {
        // Built like the chain for --part, with --tree as the untested last case. --reduce is
        // missing on purpose: a reduction can be explained, so that pair is accepted.
        const char* other = compare ? "--compare" : conversion == Action::FromFlatZinc ? "--from-flatzinc"
                            : conversion ? "--to-minizinc" : part ? "--part" : "--tree";
        return failure(std::string("options '--explain' and '") + other + "' exclude each other");
    }
    // A part and a conversion have been found to exclude each other, so the order of these two
    // returns does not matter.
    if (part) {
        options.action = Action::Part;
        return ParsedOptions{true, options, {}};
    }
    if (conversion) {
        options.action = *conversion;
        return ParsedOptions{true, options, {}};
    }
    // Without --reduce or --compare the action is a solve. Search options given with --reduce
    // remain in settings rather than being refused.
    options.action = reduce ? Action::Reduce : compare ? Action::Compare : Action::Solve;
    return ParsedOptions{true, options, {}};
}

// Stands apart so that it can be printed alone; usageText starts with it.
std::string usageLine() { return "Usage: tavi-solve [OPTIONS] FILE\n"; }


// The defaults shown are the first rows of the tables, so each table must have a row and its first
// one must stay the choice made when the option is absent. kMaxParts and the tree's node bound are
// inserted from their constants, while the limits on solutions and threads and the 10000 explained
// failures are written out and must be changed by hand. usageLine() returns a std::string, which
// makes each + in the chain a string concatenation.
std::string usageText() {
    return usageLine() +
           "Solves the constraint problem written in FILE ('-' reads standard input) and\n"
           "prints each solution found on a line of its own, in the order found.\n"
           "\n"
           "Options:\n"
           "  --method " + namesOf(searchMethods()) + "\n"
           "        search method (default " + std::string(searchMethods().front().name) + ")\n"
           "  --propagation " + namesOf(propagationAlgorithms()) + "\n"
           "        propagation algorithm of the propagation method; short forms\n"
           "        " + shortNamesOf(propagationAlgorithms()) + " (default " + std::string(propagationAlgorithms().front().name) + ")\n"
           "  --variables " + namesOf(variableOrderings()) + "\n"
           "        variable ordering (default " + std::string(variableOrderings().front().name) + ")\n"
           "  --values " + namesOf(valueOrderings()) + "\n"
           "        value ordering (default " + std::string(valueOrderings().front().name) + ")\n"
           "  --solutions all|N\n"
           "        how many solutions to look for: all, or N from 1 to 2147483647\n"
           "        (default 1); -a is --solutions all, -n N is --solutions N\n"
           "  --time-limit SECONDS\n"
           "        stop the search once SECONDS (a decimal number) have passed; the\n"
           "        solutions found until then are printed, and the exit status is 3\n"
           "  --threads N\n"
           "        search on N threads, from 1 to 1024, with the same solutions in the same\n"
           "        order, the same error and the same counts as on one (default: one per\n"
           "        core for --solutions all or N > 1, the others joining once the search\n"
           "        has run 10 ms; one thread for the first solution)\n"
           "  --reduce\n"
           "        print the arc-consistent reduction of the problem instead of solving\n"
           "        it; the search options are then accepted and ignored\n"
           "  --compare\n"
           "        solve with standard backtracking and with propagation under each\n"
           "        algorithm, with the heuristics and the count given, and print a\n"
           "        table of each run's solutions found, counts and seconds instead of\n"
           "        the solutions; --method, --propagation and --stats are then ignored,\n"
           "        a time limit holds for each run, and with --json each run is a record\n"
           "  --from-flatzinc\n"
           "        read FILE as a FlatZinc model and print it as problem text instead of\n"
           "        solving it; a model Tavi cannot give the same meaning (floats, sets,\n"
           "        unbounded variables, unsupported constraints, arithmetic that could\n"
           "        leave 32 bits or divide by zero) is refused with its line, status 1\n"
           "  --to-minizinc\n"
           "        print the problem as a MiniZinc model whose solutions are exactly the\n"
           "        problem's, each printed as a solution line; a problem whose arithmetic\n"
           "        could wrap or divide by zero is refused, status 2\n"
           "  --csv\n"
           "        print the comparison as CSV, each run's line as the run ends\n"
           "  --stats\n"
           "        after the summary, print the search's counts on standard error, one\n"
           "        'name: value' line each:\n" + statisticsHelp() +
           "        search-seconds  the search's time in seconds, to the microsecond\n"
           "        (-s is --stats); a check is counted wherever the evaluation or the\n"
           "        linear shortcut would count one, also where a table of the pairs a\n"
           "        two-name constraint allows answers in its place\n"
           "  --progress\n"
           "        while the search runs, keep a status line on standard error when it is\n"
           "        a terminal (elapsed time, nodes, failures, solutions)\n"
           "  --json\n"
           "        write one JSON object per line on standard output: each solution as\n"
           "        {\"solution\": {\"x\": 1, ...}}, then one with the status, the count, the\n"
           "        seconds and the counts; an error as {\"error\": ..., \"phase\": ...}\n"
           "  --explain\n"
           "        say why values went, on standard error: with --reduce, a line for each\n"
           "        revision that removed values ('C removes [V] from X'); for a search,\n"
           "        each failure with its assignments and either the constraint whose\n"
           "        check failed or the revision that emptied a domain, then every\n"
           "        removal from that domain in force; the first 10000 failures, the\n"
           "        search on one thread; with --json, as records on standard output\n"
           "        before the last; not with --compare, --tree, --part or a conversion\n"
           "  --tree FILE.dot\n"
           "        also write the search tree to FILE.dot in Graphviz's dot language: one\n"
           "        node per tentative assignment, edges labelled x=v, each node's class its\n"
           "        outcome (inner, solution, failure, open, pending); the first " + std::to_string(SearchTreeRecorder::kDefaultNodeBound) + "\n"
           "        nodes are recorded, the search goes on past them; written when the\n"
           "        search ends without error, a file (or the file a link names) replaced\n"
           "        through a temporary file, a pipe or a device written through; a path\n"
           "        that cannot be written is refused before the search; not with --reduce\n"
           "        or --compare\n"
           "  --part I/K\n"
           "        search only part I (from 0) of K (1 to " + std::to_string(kMaxParts) + ") and print its records for\n"
           "        --merge, one JSON object per line; the split depends only on FILE, the\n"
           "        search options and K, so the parts may run on other machines, each on\n"
           "        one thread, and a part may be run again alone; a time limit holds for\n"
           "        the part; not with --reduce, --compare, --tree, --threads or --progress\n"
           "  --merge [PART_OUTPUT...]\n"
           "        read the outputs of all K parts (standard input when none is named,\n"
           "        several parts to a file allowed) and print what one run with the\n"
           "        parts' options prints, with the same exit status; a missing, damaged\n"
           "        or foreign part is named with its number, status 65; no other option\n"
           "  --help     print this help and exit\n"
           "  --version  print the version and exit\n"
           "\n"
           "A value may be given as '--option value' or '--option=value'.\n"
           "The file is read up to its first zero byte. After a search, the line\n"
           "'N solutions in S s' goes to standard error. A reading error ends with a\n"
           "line 'FILE:LINE:COLUMN: message' that names where reading stopped.\n"
           "\n"
           "Exit status:\n"
           "  0    done, also when there is no solution\n"
           "  1    the problem cannot be read (a lexical or syntax error, an undeclared name)\n"
           "  2    error while solving or reducing (for example a division by zero), or\n"
           "       a problem --to-minizinc cannot export with the same meaning\n"
           "  3    the time limit stopped the search or the reduction\n"
           "  64   bad command line\n"
           "  65   --merge: a part missing, damaged or from another problem\n"
           "  66   FILE cannot be read\n"
           "  70   internal error (for example memory exhausted, or the runs of --compare\n"
           "       not all finding the same solutions)\n"
           "  73   the --tree file cannot be written\n"
           "  74   standard output cannot be written\n"
           "  130  stopped by SIGINT, 143 stopped by SIGTERM\n";
}

}  // namespace tavi::cli
