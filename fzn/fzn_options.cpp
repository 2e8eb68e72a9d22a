/*
 * Turns the argument list into options or a one-line error, and builds the help text. The list is
 * read once from left to right; an option with a value takes the next argument through a shared
 * helper that moves the index on. The first error ends the reading, and so does a request for help
 * or the version. The strategy tables supply the accepted names for parsing, for error messages
 * and for the help, so the three agree.
 */
#include "fzn/fzn_options.h"

#include <charconv>
#include <limits>

namespace tavi::fzn {
namespace {

// Accepts a text only if the whole of it is one number within the inclusive range. For "12x"
// from_chars stops at the x, short of the end, so the result is empty; so it is for an empty text,
// a leading plus or space, and a number too large for the type.
template <class Number>
std::optional<Number> number(const std::string& text, Number least, Number most) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < least || value > most) return std::nullopt;
    return value;
}

template <class Row>
std::string names(std::span<const Row> rows) {
    std::string text;
    for (const Row& row : rows) text += (text.empty() ? "" : ", ") + std::string(row.name);
    return text;
}

}  // namespace

// ok stays false until the list has been read through or help or version is met, so every early
// failure returns it false. A repeated option replaces its earlier value, while a second model
// file is an error.
ParsedFznOptions parseFznOptions(const std::vector<std::string>& arguments) {
    ParsedFznOptions parsed;
    FznOptions& options = parsed.options;
    auto fail = [&](const std::string& error) {
        parsed.error = error;
        return parsed;
    };
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        // A reference to the element, so it still names the option after the helper below has
        // moved k on to the value.
        const std::string& argument = arguments[k];
        // Moving k keeps the loop from reading the value as an option of its own. The next
        // argument is taken whatever it looks like: in "-t -s" the -s is the value, and is then
        // refused as a number.
        auto value = [&]() -> std::optional<std::string> {
            if (k + 1 >= arguments.size()) return std::nullopt;
            return arguments[++k];
        };
        // Returns the error text, or nothing when the target has been set.
        auto choose = [&](auto rows, auto& target) -> std::optional<std::string> {
            const std::optional<std::string> given = value();
            if (!given) return "option " + argument + " needs a value";
            const auto choice = choiceNamed(rows, *given);
            if (!choice) return "option " + argument + " takes one of " + names(rows) + ", not '" + *given + "'";
            target = *choice;
            return std::nullopt;
        };
        std::optional<std::string> error;
        if (argument == "-a" || argument == "--all-solutions") {
            options.allSolutions = true;
        } else if (argument == "-s" || argument == "--statistics") {
            options.statistics = true;
        } else if (argument == "-f" || argument == "--free-search") {
            options.freeSearch = true;
        } else if (argument == "-v" || argument == "--verbose") {
            // Nothing more to say than the solutions and the statistics.
        } else if (argument == "-n" || argument == "-t" || argument == "-p" || argument == "-r") {
            const std::optional<std::string> given = value();
            if (!given) return fail("option " + argument + " needs a value");
            if (argument == "-n") {
                // Starting at 1 keeps a given count apart from the -1 that means all solutions in
                // the run.
                options.solutions = number<std::int32_t>(*given, 1, std::numeric_limits<std::int32_t>::max());
                if (!options.solutions) return fail("-n takes a number of solutions from 1, not '" + *given + "'");
            } else if (argument == "-t") {
                options.timeLimitMs = number<std::int64_t>(*given, 0, std::int64_t{1} << 50);
                if (!options.timeLimitMs) return fail("-t takes milliseconds, not '" + *given + "'");
            } else if (argument == "-p") {
                const auto threads = number<unsigned>(*given, 1, 1024);
                if (!threads) return fail("-p takes a number of threads from 1 to 1024, not '" + *given + "'");
                options.threads = *threads;
            } else {
                options.seed = number<std::int64_t>(*given, std::numeric_limits<std::int64_t>::min(),
                                                    std::numeric_limits<std::int64_t>::max());
                if (!options.seed) return fail("-r takes an integer seed, not '" + *given + "'");
            }
        } else if (argument == "--tavi-method") {
            // emplace makes a value for choose to overwrite. If choose fails, the check at the end
            // of the loop body returns with ok false, so the placeholder is not used.
            error = choose(searchMethods(), options.method.emplace());
        } else if (argument == "--tavi-propagation") {
            error = choose(propagationAlgorithms(), options.propagation.emplace());
        } else if (argument == "--tavi-variable-order") {
            error = choose(variableOrderings(), options.variableOrdering.emplace());
        } else if (argument == "--tavi-value-order") {
            error = choose(valueOrderings(), options.valueOrdering.emplace());
        } else if (argument == "--help" || argument == "-h") {
            // Returns at once, so no model file is needed and the arguments after this one are not
            // checked.
            options.help = true;
            parsed.ok = true;
            return parsed;
        } else if (argument == "--version") {
            options.version = true;
            parsed.ok = true;
            // A lone "-" has no second character and so falls through to be taken as the file
            // name.
            return parsed;
        } else if (argument.size() > 1 && argument[0] == '-') {
            return fail("unknown option " + argument);
        } else if (!options.file.empty()) {
            return fail("one model file only");
        } else {
            options.file = argument;
        }
        if (error) return fail(*error);
    }
    // Tested only after the loop, because the file may stand before, between or after the options.
    if (options.file.empty()) return fail("no model file given");
    parsed.ok = true;
    return parsed;
}

std::string fznUsageText() {
    return "Usage: fzn-tavi [OPTIONS] MODEL.fzn\n"
           "Solves a FlatZinc model with Tavi's search and prints its solutions as FlatZinc prescribes.\n"
           "\n"
           "  -a                 all solutions; for an optimisation, every improving solution\n"
           "  -n N               at most N solutions\n"
           "  -s                 statistics, as %%%mzn-stat lines\n"
           "  -t MS              stop after MS milliseconds\n"
           "  -p N               search on N threads (the same output on any number)\n"
           "  -f                 free search: ignore the model's search annotations\n"
           "  -r SEED            accepted; Tavi's search uses no randomness\n"
           "  --tavi-method M    " + names(searchMethods()) + "\n"
           "  --tavi-propagation P\n"
           "                     " + names(propagationAlgorithms()) + "\n"
           "  --tavi-variable-order O\n"
           "                     " + names(variableOrderings()) + "\n"
           "  --tavi-value-order O\n"
           "                     " + names(valueOrderings()) + "\n"
           "  --help             this text\n"
           "  --version          the version\n";
}

}  // namespace tavi::fzn
