/*
 * Turns a command line into a loaded problem in stages, each run only if the one before succeeded:
 * the arguments are checked, the named text is read whole into memory, and the core parser fills
 * the caller's problem from it. The first failure ends the chain with a message and an exit
 * status, while an empty optional means the problem was parsed.
 */
#include "bench/peer/peer_command_line.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

#include "model/csp.h"
#include "model/csp_exception.h"

namespace peer {

namespace {

bool parseOptions(int argc, char** argv, Options& options) {
    bool haveFile = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--solutions" && i + 1 < argc) {
            const std::string value = argv[++i];
            if (value == "all") {
                options.limit = -1;
                continue;
            }
            // Signs and spaces are refused as non-digits, and nine digits at most are let through,
            // so std::stoll below cannot throw: the largest value is 999999999.
            if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos) {
                return false;
            }
            options.limit = std::stoll(value);
            if (options.limit == 0) return false;
        } else if (!haveFile && (argument == "-" || !argument.starts_with("-"))) {
            options.file = argument;
            haveFile = true;
        } else {
            // Also reached by --solutions as the last argument and by a second file name.
            return false;
        }
    }
    return haveFile;
}

bool readText(const std::string& file, std::string& text) {
    std::ostringstream buffer;
    if (file == "-") {
        buffer << std::cin.rdbuf();
    } else {
        std::ifstream in(file, std::ios::binary);
        if (!in) return false;
        buffer << in.rdbuf();
    }
    text = buffer.str();
    // Without a zero byte, find gives npos, the largest size, and min keeps the whole text; with
    // one at index 2, two bytes remain.
    text.resize(std::min(text.size(), text.find('\0')));
    return true;
}

}  // namespace

std::optional<int> readProblem(const char* program, int argc, char** argv, Options& options, CSP& problem) {
    if (!parseOptions(argc, argv, options)) {
        std::cerr << "usage: " << program << " [--solutions all|N] FILE\n";
        return kExitUsage;
    }
    std::string text;
    if (!readText(options.file, text)) {
        std::cerr << program << ": cannot read " << options.file << "\n";
        return kExitNoInput;
    }
    try {
        problem.parse(text);
    } catch (const ParserException& error) {
        std::cerr << "Reading error: " << error.message() << "\n";
        return kExitReadingError;
    }
    return std::nullopt;
}

}  // namespace peer
