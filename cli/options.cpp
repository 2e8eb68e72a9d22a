#include "cli/options.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace tavi::cli {
namespace {

// A value name and the settings index it selects.
struct Choice {
    std::string_view name;
    std::int32_t index;
};

constexpr std::array kMethods{Choice{"propagation", 0}, Choice{"backtracking", 1}};

constexpr std::array kPropagations{
    Choice{"forward-checking", 0}, Choice{"fc", 0},  Choice{"partial-look-ahead", 1},
    Choice{"pla", 1},              Choice{"full-look-ahead", 2}, Choice{"fla", 2},
    Choice{"arc-consistency", 3},  Choice{"ac", 3},
};

constexpr std::array kVariableOrders{
    Choice{"first-fail", 0},
    Choice{"default-order", 1},
    Choice{"least-constraining", 2},
    Choice{"most-constraining", 3},
};

constexpr std::array kValueOrders{Choice{"growing", 0}, Choice{"decreasing", 1}};

template <std::size_t N>
std::optional<std::int32_t> lookUp(const std::array<Choice, N>& choices, std::string_view value) {
    for (const Choice& choice : choices) {
        if (choice.name == value) return choice.index;
    }
    return std::nullopt;
}

// "all" is the search's "no limit"; otherwise decimal digits only, 1 to kMaxSolutionCount.
// Signs, blanks and exponents are refused rather than guessed at.
std::optional<std::int32_t> solutionCount(std::string_view value) {
    if (value == "all") return -1;
    if (value.empty()) return std::nullopt;
    long long count = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return std::nullopt;
        count = count * 10 + (c - '0');
        if (count > kMaxSolutionCount) return std::nullopt;
    }
    if (count == 0) return std::nullopt;
    return static_cast<std::int32_t>(count);
}

ParsedOptions failure(std::string message) {
    ParsedOptions parsed;
    parsed.error = std::move(message);
    return parsed;
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    std::vector<std::string> files;
    bool reduce = false;
    bool optionsEnded = false;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
            files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (!argument.starts_with("--")) return failure("unknown option '" + argument + "'");

        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        std::optional<std::string> inlineValue;
        if (equals != std::string::npos) inlineValue = argument.substr(equals + 1);

        if (name == "--help" || name == "--version" || name == "--reduce" || name == "--stats") {
            if (inlineValue) return failure("option '" + name + "' takes no value");
            if (name == "--help") {
                options.action = Action::Help;
                return ParsedOptions{true, options, {}};
            }
            if (name == "--version") {
                options.action = Action::Version;
                return ParsedOptions{true, options, {}};
            }
            if (name == "--stats") {
                options.statistics = true;
            } else {
                reduce = true;
            }
            continue;
        }

        const bool known = name == "--method" || name == "--propagation" ||
                           name == "--variables" || name == "--values" || name == "--solutions";
        if (!known) return failure("unknown option '" + name + "'");

        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            return failure("option '" + name + "' needs a value");
        }

        std::optional<std::int32_t> index;
        if (name == "--method") {
            index = lookUp(kMethods, value);
            if (index) options.settings.methodIndex = *index;
        } else if (name == "--propagation") {
            index = lookUp(kPropagations, value);
            if (index) options.settings.propagationIndex = *index;
        } else if (name == "--variables") {
            index = lookUp(kVariableOrders, value);
            if (index) options.settings.variableHeuristicIndex = *index;
        } else if (name == "--values") {
            index = lookUp(kValueOrders, value);
            if (index) options.settings.valueHeuristicIndex = *index;
        } else {
            index = solutionCount(value);
            if (index) options.settings.solutionCount = *index;
        }
        if (!index) return failure("invalid value '" + value + "' for option '" + name + "'");
    }

    if (files.empty()) return failure("missing FILE (use '-' for standard input)");
    if (files.size() > 1) return failure("only one FILE may be given, found '" + files[1] + "'");
    options.file = files.front();
    options.action = reduce ? Action::Reduce : Action::Solve;
    return ParsedOptions{true, options, {}};
}

std::string usageLine() { return "Usage: tavi-solve [OPTIONS] FILE\n"; }

std::string usageText() {
    return usageLine() +
           "Solves the constraint problem written in FILE ('-' reads standard input) and\n"
           "prints each solution found on a line of its own, in the order found.\n"
           "\n"
           "Options:\n"
           "  --method propagation|backtracking\n"
           "        search method (default propagation)\n"
           "  --propagation forward-checking|partial-look-ahead|full-look-ahead|arc-consistency\n"
           "        propagation algorithm of the propagation method; short forms fc, pla,\n"
           "        fla, ac (default forward-checking)\n"
           "  --variables first-fail|default-order|least-constraining|most-constraining\n"
           "        variable ordering (default first-fail)\n"
           "  --values growing|decreasing\n"
           "        value ordering (default growing)\n"
           "  --solutions all|N\n"
           "        how many solutions to look for: all, or N from 1 to 2147483647\n"
           "        (default 1)\n"
           "  --reduce\n"
           "        print the arc-consistent reduction of the problem instead of solving\n"
           "        it; the search options are then accepted and ignored\n"
           "  --stats\n"
           "        after the summary, print the search's counts on standard error, one\n"
           "        'name: value' line each: nodes, failures, checks, removals, depth and\n"
           "        search-seconds\n"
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
           "  2    error while solving or reducing (for example a division by zero)\n"
           "  64   bad command line\n"
           "  66   FILE cannot be read\n"
           "  70   internal error (for example memory exhausted)\n"
           "  74   standard output cannot be written\n"
           "  130  stopped by SIGINT, 143 stopped by SIGTERM\n";
}

}  // namespace tavi::cli
