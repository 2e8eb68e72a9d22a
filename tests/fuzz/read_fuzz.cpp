// Reading any bytes: a text either reads, and then the problem written back reads again into the
// same problem, which writes the same text, or it fails with a ParserException that says something.

#include <cstdint>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "commands/problem_commands.h"
#include "model/expression.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Same shape, operators, numbers and names; walked with a stack, since trees can be deep.
bool sameTree(const Exp& a, const Exp& b) {
    std::vector<std::pair<const Exp*, const Exp*>> pending{{&a, &b}};
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        if (typeid(*x) != typeid(*y)) return false;
        if (const auto* op = dynamic_cast<const OpExp*>(x)) {
            const auto& other = static_cast<const OpExp&>(*y);
            if (op->op() != other.op()) return false;
            pending.emplace_back(&op->left(), &other.left());
            pending.emplace_back(&op->right(), &other.right());
        } else if (const auto* number = dynamic_cast<const IntExp*>(x)) {
            if (number->value() != static_cast<const IntExp&>(*y).value()) return false;
        } else if (const auto* name = dynamic_cast<const IdentExp*>(x)) {
            if (name->name() != static_cast<const IdentExp&>(*y).name()) return false;
        } else {
            return false;  // the reader builds no other node
        }
    }
    return true;
}

// Reads the written text back; it must give the same variables, with the same sets of values,
// and the same constraint trees, whatever the writer made of them.
std::string readBack(const CSP& problem, const std::string& written, const std::string& original) {
    const std::string context = "-- input\n" + original + "\n-- written\n" + written;
    CSP again;
    try {
        again.parse(written);
    } catch (const CSPException& e) {
        fuzz::fail("the written problem does not read back: " + e.message(), context);
    }
    const VariableList& variables = *problem.variables;
    const VariableList& reread = *again.variables;
    if (reread.size() != variables.size() || again.constraints->size() != problem.constraints->size()) {
        fuzz::fail("the written problem reads back with other variables or constraints", context);
    }
    for (std::size_t k = 0; k < variables.size(); ++k) {
        if (reread[k]->getName() != variables[k]->getName() || !(reread[k]->domain() == variables[k]->domain())) {
            fuzz::fail("variable " + variables[k]->getName() + " reads back differently", context);
        }
    }
    for (std::size_t k = 0; k < problem.constraints->size(); ++k) {
        if (!sameTree((*again.constraints)[k]->relation(), (*problem.constraints)[k]->relation())) {
            fuzz::fail("constraint " + (*problem.constraints)[k]->toString() + " reads back differently", context);
        }
    }
    return again.toString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::textOf(data, size);
    CSP problem;
    if (!fuzz::readsInto(problem, text)) return 0;

    const std::string written = problem.toString();
    if (readBack(problem, written, text) != written) {
        fuzz::fail("reading the written problem back changes it", "-- input\n" + text + "\n-- written\n" + written);
    }
    // The workbench shows written problems with the editor's line ends and reads them from there.
    if (readBack(problem, toEditorLineEnds(written), text) != written) {
        fuzz::fail("the written problem reads differently with CR LF line ends", written);
    }
    return 0;
}
