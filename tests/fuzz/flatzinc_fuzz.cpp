// Reading any bytes as FlatZinc: either a FlatZincError that names a line of the text, or a
// problem whose text Tavi reads, with one variable per translated variable and one constraint
// per relation, and outputs and objective that name those variables.

#include <cstdint>
#include <string>

#include "flatzinc/fzn_error.h"
#include "flatzinc/tavi_model.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::textOf(data, size);
    flatzinc::TranslatedModel model;
    try {
        model = flatzinc::readFlatZinc(text);
    } catch (const flatzinc::FlatZincError& error) {
        const std::string message = error.what();
        int lines = 1;
        for (char c : text) lines += c == '\n' ? 1 : 0;
        if (error.line() < 1 || error.line() > lines) fuzz::fail("a refusal names a line outside the text: " + message, text);
        if (message.size() <= ("Line " + std::to_string(error.line()) + ": ").size()) fuzz::fail("a refusal says nothing", text);
        return 0;
    }
    const std::string problemText = model.problemText();
    CSP problem;
    try {
        problem.parse(problemText);
    } catch (const CSPException& e) {
        fuzz::fail("the problem made of a model does not read: " + e.message(), "-- model\n" + text + "\n-- problem\n" + problemText);
    }
    if (problem.variables->size() != model.variables.size() ||
        problem.constraints->size() != model.relations.size()) {
        fuzz::fail("the problem reads with other variables or relations", "-- model\n" + text + "\n-- problem\n" + problemText);
    }
    auto valid = [&](const flatzinc::Term& term) {
        return !term.isVariable() || static_cast<std::size_t>(term.variable) < model.variables.size();
    };
    for (const auto& output : model.outputs) {
        for (const auto& element : output.elements) {
            if (!valid(element)) fuzz::fail("an output names no variable", text);
        }
    }
    if (!valid(model.objective)) fuzz::fail("the objective names no variable", text);
    return 0;
}
