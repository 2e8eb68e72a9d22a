// The meaning of a FlatZinc model in Tavi's terms: each declaration becomes a variable, an
// alias or a constant; each constraint a relation of the problem text, a change of a domain,
// or a refusal when Tavi cannot give it the same meaning.

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <unordered_map>

#include "flatzinc/fzn_error.h"
#include "flatzinc/fzn_parser.h"
#include "flatzinc/linear_relation.h"
#include "flatzinc/tavi_model.h"
#include "flatzinc/tavi_names.h"

namespace flatzinc {
namespace {

// The problem text writes no value below this: the language reads a sign and a 32-bit
// magnitude, and the wrap checks leave the smallest integer out too.
constexpr std::int64_t kLowest = -std::int64_t{std::numeric_limits<std::int32_t>::max()};
// The mirror image of kLowest, so negating a value within these two bounds stays within them.
constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();

using Intervals = std::vector<Interval>;

// Both ends of an interval belong to it. The value stays 64-bit, so one far outside the 32-bit
// range compares correctly instead of wrapping into the domain. An empty domain contains nothing.
bool contains(const Intervals& domain, std::int64_t value) {
    for (const Interval& interval : domain) {
        if (value >= interval.low && value <= interval.high) return true;
    }
    return false;
}

// Walks both lists once, side by side, which needs each to be sorted and free of overlaps, as
// domainOf() builds them. [1..5, 8..9] with [4..8] gives 4..5 from the first pair, then 8..8 from
// the second. The result is sorted and disjoint again, so it can be narrowed further; it is empty
// when the two share no value.
Intervals intersect(const Intervals& a, const Intervals& b) {
    Intervals result;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const std::int32_t low = std::max(a[i].low, b[j].low);
        const std::int32_t high = std::min(a[i].high, b[j].high);
        if (low <= high) result.push_back({low, high});
        // The interval that ends first can meet nothing further in the other list, so it is the
        // one to leave behind. On a tie either may go: the one that stays finds low above high
        // next time and adds nothing.
        if (a[i].high < b[j].high) ++i;
        else ++j;
    }
    return result;
}

// A single value is written without dots, so the intervals 1..1 and 3..5 become "[1, 3..5]". An
// empty domain becomes "[]".
std::string domainText(const Intervals& domain) {
    std::string text = "[";
    for (std::size_t k = 0; k < domain.size(); ++k) {
        if (k > 0) text += ", ";
        text += std::to_string(domain[k].low);
        if (domain[k].high != domain[k].low) text += ".." + std::to_string(domain[k].high);
    }
    return text + "]";
}

// Matches a bare name as well as a call, so an annotation counts whether or not it carries
// arguments.
bool hasAnnotation(const std::vector<Expr>& annotations, std::string_view name) {
    for (const Expr& annotation : annotations) {
        if ((annotation.kind == Expr::Kind::Name || annotation.kind == Expr::Kind::Call) && annotation.text == name) return true;
    }
    return false;
}

// Only calls match, because the caller goes on to read the arguments. The pointer leads into the
// given vector and is good only as long as that vector is unchanged; it is null when there is no
// such call.
const Expr* findCall(const std::vector<Expr>& annotations, std::string_view name) {
    for (const Expr& annotation : annotations) {
        if (annotation.kind == Expr::Kind::Call && annotation.text == name) return &annotation;
    }
    return nullptr;
}

// What a name of the model stands for.
struct Symbol {
    // The kind decides which of the fields below has meaning; the others keep their defaults. An
    // alias has no kind of its own: it is a Variable or a Constant whose term was copied from what
    // it equals.
    enum class Kind { Constant, ConstantArray, Set, Variable, VariableArray };
    Kind kind = Kind::Constant;
    Term term;                  // Constant and Variable
    std::vector<Term> elements; // ConstantArray and VariableArray
    Intervals set;              // Set
    bool isBool = false;
};

// A variable before it is named and placed.
struct PendingVariable {
    std::string modelName;
    // Introduced variables wait for their names until the declared ones have theirs, and may
    // borrow one from an array that holds them.
    bool introduced = false;
    Intervals domain;
    // Empty until nameVariables() fills it; that emptiness is how its passes tell which variables
    // are still unnamed.
    std::string name;
};

// Carries one model through its stages. While it works, the variable number in a Term is an index
// into pending_ and, once names exist, the same index into model_vars_; only finish() renumbers to
// the order of the result. A new step that stores Terms must have them renumbered there too.
class Translator {
public:
    // Keeps a reference, so the model must outlive the translator.
    explicit Translator(const Model& model) : model_(model) {}

    // The order matters. Names wait for all declarations, since an array declared later can name
    // an introduced variable; constraints wait for the names, since relations are stored as text
    // that contains them. It can run once only: finish() moves the collected parts out.
    TranslatedModel run() {
        for (const Declaration& declaration : model_.declarations) declare(declaration);
        nameVariables();
        for (const ConstraintItem& constraint : model_.constraints) translate(constraint);
        readSolve();
        return finish();
    }

private:
    // ---- Declarations ----

    [[noreturn]] static void refuse(int line, const std::string& what) { throw FlatZincError(line, what); }

    // Gives the sorted, disjoint intervals that intersect() depends on. The name serves the
    // messages only. An empty range or set gives an empty domain, not a refusal.
    Intervals domainOf(const Expr& expr, const std::string& name, int line) {
        Intervals domain;
        // The test comes before the narrowing cast, which would otherwise turn a large bound
        // silently into a different number.
        auto checked = [&](std::int64_t value) {
            if (value < kLowest || value > kHighest) {
                refuse(line, "the domain of " + name + " reaches " + std::to_string(value) +
                                 ", beyond the 32-bit integers a Tavi problem holds.");
            }
            return static_cast<std::int32_t>(value);
        };
        if (expr.kind == Expr::Kind::Range) {
            // A range written backwards, such as 5..1, holds no values; its ends are then not
            // tested against the 32-bit limits.
            if (expr.value <= expr.high) domain.push_back({checked(expr.value), checked(expr.high)});
            return domain;
        }
        // Items as intervals, sorted and merged: a set may hold wide ranges.
        Intervals items;
        for (const Expr& item : expr.items) {
            if (item.kind == Expr::Kind::Range) {
                if (item.value <= item.high) items.push_back({checked(item.value), checked(item.high)});
            } else if (item.kind == Expr::Kind::Int) {
                items.push_back({checked(item.value), checked(item.value)});
            } else {
                refuse(line, "the set of " + name + " must hold integers.");
            }
        }
        // Sorting by the low end alone is enough, because the merge below takes the larger high
        // end whichever of two equal starts comes first.
        std::sort(items.begin(), items.end(), [](const Interval& a, const Interval& b) { return a.low < b.low; });
        for (const Interval& item : items) {
            // Neighbours are joined as well as overlaps: {1, 2, 3, 7} becomes 1..3 and 7..7. The
            // sum is made in 64 bits because a high end of 2147483647 plus one would overflow in
            // 32.
            if (!domain.empty() && static_cast<std::int64_t>(domain.back().high) + 1 >= item.low) {
                // The maximum matters when an item lies inside the previous one: after 1..10, the
                // item 3 must not shorten the interval to 1..3.
                domain.back().high = std::max(domain.back().high, item.high);
            } else {
                domain.push_back(item);
            }
        }
        return domain;
    }

    // Turns one declaration into a symbol. The symbol is entered only at the end, so a value can
    // refer to earlier declarations but not to itself or to later ones; those are refused as not
    // declared.
    void declare(const Declaration& declaration) {
        const TypeInst& type = declaration.type;
        const int line = declaration.line;
        if (symbols_.contains(declaration.name)) refuse(line, declaration.name + " is declared twice.");
        if (type.base == BaseType::Float) refuse(line, "floats are not supported (" + declaration.name + ").");
        if (type.base == BaseType::SetOfInt && (type.isVar || type.isArray)) {
            refuse(line, (type.isVar ? "set variables" : "arrays of sets") + std::string(" are not supported (") + declaration.name + ").");
        }
        Symbol symbol;
        symbol.isBool = type.base == BaseType::Bool;
        if (!type.isVar) {
            if (!declaration.value) refuse(line, "parameter " + declaration.name + " has no value.");
            if (type.base == BaseType::SetOfInt) {
                symbol.kind = Symbol::Kind::Set;
                symbol.set = setValue(*declaration.value, declaration.name);
            } else if (type.isArray) {
                symbol.kind = Symbol::Kind::ConstantArray;
                symbol.elements = terms(*declaration.value);
            } else {
                symbol.kind = Symbol::Kind::Constant;
                symbol.term = term(*declaration.value);
            }
        } else if (type.isArray) {
            symbol.kind = Symbol::Kind::VariableArray;
            if (!declaration.value) refuse(line, "array " + declaration.name + " has no elements.");
            // Elements may be variables or constants, and the array owns neither: it holds copies
            // of their terms, so narrowing an element narrows the variable itself wherever it is
            // used.
            symbol.elements = terms(*declaration.value);
            if (type.domain) {
                const Intervals domain = domainOf(*type.domain, declaration.name, line);
                for (const Term& element : symbol.elements) restrict(element, domain, line);
            }
            noteOutput(declaration, symbol);
            arrays_.push_back(declaration.name);
        } else {
            symbol.kind = Symbol::Kind::Variable;
            Intervals domain;
            // Booleans are integers from 0 to 1 from here on, which lets the bool constraints
            // share the linear relations of the integer ones.
            if (symbol.isBool) domain = {{0, 1}};
            else if (type.domain) domain = domainOf(*type.domain, declaration.name, line);
            if (declaration.value) {
                // A variable with a value is an alias and adds no variable to the problem. For var
                // 1..5: y = x, the symbol y takes the term of x, and x is narrowed to 1..5.
                symbol.term = term(*declaration.value);
                // Without a declared domain the local one is still empty, and restricting by it
                // would wrongly leave the aliased variable with no values.
                if (symbol.isBool || type.domain) restrict(symbol.term, domain, line);
            } else {
                if (!symbol.isBool && !type.domain) refuse(line, "variable " + declaration.name + " is unbounded.");
                // The number is the place the variable is about to take, so it must be read before
                // the push below.
                symbol.term.variable = static_cast<int>(pending_.size());
                pending_.push_back({declaration.name,
                                    hasAnnotation(declaration.annotations, "var_is_introduced") ||
                                        declaration.name.starts_with("X_INTRODUCED_"),
                                    domain, ""});
            }
            noteOutput(declaration, symbol);
        }
        // The symbol is moved away here, so noteOutput() has to copy what it needs before this
        // line.
        symbols_.emplace(declaration.name, std::move(symbol));
    }

    // Narrows what a term may take: a variable's domain, or for a constant, whether it is allowed.
    void restrict(const Term& term, const Intervals& domain, int line) {
        if (term.isVariable()) {
            // Once the variables are named, the constraints read their domains from there.
            Intervals& own = model_vars_.empty() ? pending_[static_cast<std::size_t>(term.variable)].domain
                                                 : model_vars_[static_cast<std::size_t>(term.variable)].domain;
            // The domain may become empty here without a note; finish() looks for empty domains
            // and marks the result unsatisfiable.
            own = intersect(own, domain);
        } else if (!contains(domain, term.constant)) {
            never(line, "the value " + std::to_string(term.constant) + " lies outside its domain");
        }
    }

    // Records what the solution must show, in declaration order. The terms are copies with the
    // translator's own numbering, which finish() later converts. A declaration without an output
    // annotation leaves no trace.
    void noteOutput(const Declaration& declaration, const Symbol& symbol) {
        OutputItem item;
        item.name = declaration.name;
        item.isBool = symbol.isBool;
        if (symbol.kind == Symbol::Kind::Variable && hasAnnotation(declaration.annotations, "output_var")) {
            item.elements.push_back(symbol.term);
            outputs_.push_back(std::move(item));
        } else if (const Expr* output = findCall(declaration.annotations, "output_array")) {
            item.isArray = true;
            std::int64_t size = 1;
            if (output->items.size() != 1 || output->items[0].kind != Expr::Kind::Array) {
                refuse(declaration.line, "output_array of " + declaration.name + " needs a list of index sets.");
            }
            for (const Expr& range : output->items[0].items) {
                if (range.kind != Expr::Kind::Range) refuse(declaration.line, "output_array of " + declaration.name + " needs ranges.");
                item.dimensions.emplace_back(range.value, range.high);
                // The product of the extents must equal the number of elements: index sets 1..2
                // and 1..3 give 2, then 6, and fit an array of six. A backwards range counts as 0
                // rather than as a negative extent.
                size = range.high >= range.value ? size * (range.high - range.value + 1) : 0;
                if (size > static_cast<std::int64_t>(symbol.elements.size())) break;
            }
            if (item.dimensions.empty() || size != static_cast<std::int64_t>(symbol.elements.size())) {
                refuse(declaration.line, "the index sets of " + declaration.name + " do not match its elements.");
            }
            item.elements = symbol.elements;
            outputs_.push_back(std::move(item));
        }
    }

    // ---- Expressions ----

    const Symbol& symbolNamed(const Expr& expr) const {
        // The symbol stays in the table and is returned by reference; entries of an unordered_map
        // do not move when others are added.
        const auto found = symbols_.find(expr.text);
        if (found == symbols_.end()) refuse(expr.line, expr.text + " is not declared.");
        return found->second;
    }

    // Reduces an expression to one constant or one variable. Aliases need no following, because
    // their symbols already hold the final term. The size of a constant is not tested here; the
    // places that write one into the problem do that.
    Term term(const Expr& expr) const {
        Term result;
        switch (expr.kind) {
        case Expr::Kind::Int:
        case Expr::Kind::Bool: result.constant = expr.value; return result;
        case Expr::Kind::Name: {
            const Symbol& symbol = symbolNamed(expr);
            if (symbol.kind == Symbol::Kind::Constant || symbol.kind == Symbol::Kind::Variable) return symbol.term;
            refuse(expr.line, expr.text + " is not a single value.");
        }
        case Expr::Kind::Element: {
            const Symbol& symbol = symbolNamed(expr);
            if (symbol.kind != Symbol::Kind::ConstantArray && symbol.kind != Symbol::Kind::VariableArray) {
                refuse(expr.line, expr.text + " is not an array.");
            }
            // Indices count from 1. The test is made on the 64-bit value before the cast and the
            // subtraction below, so that neither 0 nor a negative index can become a huge
            // position. With [x, 5, y], index 3 reads position 2 and gives y.
            if (expr.value < 1 || expr.value > static_cast<std::int64_t>(symbol.elements.size())) {
                refuse(expr.line, "index " + std::to_string(expr.value) + " is outside " + expr.text + ".");
            }
            return symbol.elements[static_cast<std::size_t>(expr.value - 1)];
        }
        case Expr::Kind::Float: refuse(expr.line, "floats are not supported (" + expr.text + ").");
        case Expr::Kind::Set:
        case Expr::Kind::Range: refuse(expr.line, "sets are not supported here.");
        default: refuse(expr.line, "expected an integer or a variable.");
        }
    }

    // Accepts the name of an array or an array literal, and gives copies either way. An empty
    // literal is allowed and gives an empty list, so callers must cope with one.
    std::vector<Term> terms(const Expr& expr) const {
        if (expr.kind == Expr::Kind::Name) {
            const Symbol& symbol = symbolNamed(expr);
            if (symbol.kind == Symbol::Kind::ConstantArray || symbol.kind == Symbol::Kind::VariableArray) return symbol.elements;
            refuse(expr.line, expr.text + " is not an array.");
        }
        if (expr.kind != Expr::Kind::Array) refuse(expr.line, "expected an array.");
        std::vector<Term> result;
        result.reserve(expr.items.size());
        for (const Expr& item : expr.items) result.push_back(term(item));
        return result;
    }

    // A named set was normalised when it was declared and is returned as it stands; a literal goes
    // through domainOf(), so the intervals are sorted and disjoint in both cases. The name is used
    // in messages only.
    Intervals setValue(const Expr& expr, const std::string& name) {
        if (expr.kind == Expr::Kind::Name) {
            const Symbol& symbol = symbolNamed(expr);
            if (symbol.kind != Symbol::Kind::Set) refuse(expr.line, expr.text + " is not a set.");
            return symbol.set;
        }
        if (expr.kind != Expr::Kind::Range && expr.kind != Expr::Kind::Set) refuse(expr.line, "expected a set.");
        return domainOf(expr, name, expr.line);
    }

    // ---- Names ----

    void nameVariables() {
        // Variables the model declares under their own names choose first, so that an introduced
        // one cannot take a name ahead of them.
        for (PendingVariable& variable : pending_) {
            if (!variable.introduced) variable.name = names_.take(variable.modelName);
        }
        for (const std::string& arrayName : arrays_) {
            // An introduced array has no name worth showing, so its elements are left for another
            // array or for the last pass.
            if (arrayName.starts_with("X_INTRODUCED_")) continue;
            const Symbol& array = symbols_.at(arrayName);
            const OutputItem* output = nullptr;
            for (const OutputItem& item : outputs_) {
                // Names are declared once, so at most one output item matches. The pointer stays
                // good because outputs_ does not grow during this pass.
                if (item.isArray && item.name == arrayName) output = &item;
            }
            for (std::size_t k = 0; k < array.elements.size(); ++k) {
                const Term& element = array.elements[k];
                if (!element.isVariable()) continue;
                PendingVariable& variable = pending_[static_cast<std::size_t>(element.variable)];
                // The first array to reach a variable names it, and later arrays leave it alone.
                // The third element of q, with no output item, asks for q3.
                if (variable.name.empty()) variable.name = names_.take(arrayName + indexText(output, k));
            }
        }
        // What is left belongs to no array with a usable name and gets a generated one. After this
        // pass no name is empty, which the relations rely on.
        for (PendingVariable& variable : pending_) {
            if (variable.name.empty()) variable.name = names_.takeIntroduced();
        }
        // The problem's variables as the relations name them.
        for (const PendingVariable& variable : pending_) model_vars_.push_back({variable.name, variable.domain});
    }

    // q[3] as 3, m[2,3] as 2x3: the language's names hold letters and digits only.
    static std::string indexText(const OutputItem* output, std::size_t position) {
        // Without an output item the elements count from 1; with one dimension they count from its
        // low end, so the first element of a 0..4 array gets 0.
        if (output == nullptr || output->dimensions.size() <= 1) {
            const std::int64_t first = output == nullptr ? 1 : output->dimensions[0].first;
            return std::to_string(first + static_cast<std::int64_t>(position));
        }
        std::vector<std::int64_t> indices(output->dimensions.size());
        std::int64_t rest = static_cast<std::int64_t>(position);
        // The last index runs fastest, so the indices are taken off from the back. With 1..2 and
        // 1..3, position 5 gives 1 + 5 % 3 = 3 and leaves 1, then 1 + 1 % 2 = 2: the text is 2x3.
        for (std::size_t d = output->dimensions.size(); d-- > 0;) {
            const auto [low, high] = output->dimensions[d];
            // Cannot be 0 here: noteOutput() made the product of the extents equal to the element
            // count, and there is an element at this position.
            const std::int64_t extent = high - low + 1;
            indices[d] = low + rest % extent;
            rest /= extent;
        }
        std::string text;
        // The separator keeps different places apart: 1x11 and 11x1 would both read 111 without
        // it.
        for (std::size_t d = 0; d < indices.size(); ++d) text += (d > 0 ? "x" : "") + std::to_string(indices[d]);
        return text;
    }

    // ---- Constraints ----

    // A constraint that can never hold: the problem has no solution, whatever else it says.
    void never(int line, const std::string& why) {
        // This is an answer, not an error, so translation goes on and later constraints can still
        // be refused. The note also matters to finish(), which adds a false relation to the
        // problem when there is one.
        unsatisfiable_ = true;
        notes_.push_back("line " + std::to_string(line) + ": " + why + ", so nothing satisfies the model");
    }

    // There are three outcomes: a problem refuses the whole model, a text becomes a relation, and
    // with neither the relation is already decided. One that holds is dropped, as it restricts
    // nothing; one that does not goes to never().
    void addLinear(const ConstraintItem& constraint, const LinearRelation& relation) {
        const WrittenRelation written = writeLinear(relation, model_vars_);
        if (written.problem) {
            refuse(constraint.line, "constraint " + constraint.name + " cannot be evaluated exactly in 32 bits: " +
                                        *written.problem + ".");
        }
        if (written.text) relations_.push_back(*written.text);
        else if (!written.holds) never(constraint.line, "constraint " + constraint.name + " never holds");
    }

    // Handlers read arguments by position without further tests, so this has to come before the
    // first access.
    void expectArguments(const ConstraintItem& constraint, std::size_t count) const {
        if (constraint.arguments.size() != count) {
            refuse(constraint.line, "constraint " + constraint.name + " takes " + std::to_string(count) + " arguments.");
        }
    }

    // Needs a variable term; a constant has no place in model_vars_ to look up.
    const std::string& nameOf(const Term& term) const { return model_vars_[static_cast<std::size_t>(term.variable)].name; }

    std::string factorText(const Term& term) const { return term.isVariable() ? nameOf(term) : std::to_string(term.constant); }

    // The ends are 128-bit so that the products addProduct() forms from them are exact before they
    // are compared with the 32-bit limits.
    std::pair<__int128, __int128> rangeOf(const Term& term) const {
        if (term.isVariable()) return boundsOf(model_vars_[static_cast<std::size_t>(term.variable)]);
        return {term.constant, term.constant};
    }

    // Variables need no test here, because domainOf() already kept their domains within the
    // limits.
    void checkConstant(const ConstraintItem& constraint, const Term& term) const {
        if (!term.isVariable() && (term.constant < kLowest || term.constant > kHighest)) {
            refuse(constraint.line, "constraint " + constraint.name + ": the constant " + std::to_string(term.constant) +
                                        " is beyond the 32-bit integers a Tavi problem holds.");
        }
    }

    // a op b, with op one of * and /, equal to c: written as such when a and b are variables.
    void addProduct(const ConstraintItem& constraint, const Term& a, const Term& b, const Term& c, bool division) {
        for (const Term* t : {&a, &b, &c}) checkConstant(constraint, *t);
        const auto [aLow, aHigh] = rangeOf(a);
        const auto [bLow, bHigh] = rangeOf(b);
        if (division) {
            // Bounds on both sides of 0 are not enough to refuse: a domain of -2..-1 and 1..3
            // spans 0 without holding it, and division by such a variable is accepted.
            if (bLow <= 0 && bHigh >= 0 && (!b.isVariable() || contains(model_vars_[static_cast<std::size_t>(b.variable)].domain, 0))) {
                if (!b.isVariable()) {
                    // Division by a constant zero has no value: the constraint holds for nothing.
                    never(constraint.line, "constraint int_div divides by zero");
                    return;
                }
                refuse(constraint.line, "constraint " + constraint.name + " may divide by zero: the domain of " + nameOf(b) +
                                            " holds 0.");
            }
        } else {
            // The extremes of a product over two ranges lie at the corners. For -3..4 times -5..2
            // they are 15, -6, -20 and 8, so every product lies in -20..15.
            const __int128 corners[] = {aLow * bLow, aLow * bHigh, aHigh * bLow, aHigh * bHigh};
            for (__int128 corner : corners) {
                // The lower limit is one below kLowest: a product may reach -2147483648 although
                // no constant or domain may.
                if (corner < -kHighest - 1 || corner > kHighest) {
                    refuse(constraint.line, "constraint " + constraint.name + " cannot be evaluated exactly in 32 bits: " +
                                                factorText(a) + "*" + factorText(b) + " can reach " + decimal(corner) + ".");
                }
            }
            if (!a.isVariable() || !b.isVariable()) {
                LinearRelation relation;
                // A product with a fixed factor is linear: 3*x = c becomes 3x - c = 0. When both
                // are fixed, a serves as the coefficient and b goes in as the term.
                const Term& constant = a.isVariable() ? b : a;
                const Term& variable = a.isVariable() ? a : b;
                relation.add(constant.constant, variable);
                relation.add(-1, c);
                addLinear(constraint, relation);
                return;
            }
        }
        if (!a.isVariable() && !b.isVariable()) {
            // Both operands fixed: the quotient is known (truncated toward zero, as the model means).
            LinearRelation relation;
            // Only division arrives here, since products with a constant have returned, and the
            // divisor is not 0 after the test above. C++ also truncates toward zero, so -7 / 2
            // gives -3.
            relation.constant = a.constant / b.constant;
            relation.add(-1, c);
            addLinear(constraint, relation);
            return;
        }
        // A quotient with just one fixed operand is written here too, as in x/2=y, because
        // truncation keeps it from being a linear relation.
        relations_.push_back(factorText(a) + (division ? "/" : "*") + factorText(b) + "=" + factorText(c));
    }

    // Sum of coefficient times term, for the lin constraints: coefficients, terms, constant.
    LinearRelation linearOf(const ConstraintItem& constraint, Comparison comparison) const {
        const std::vector<Term> coefficients = terms(constraint.arguments[0]);
        const std::vector<Term> variables = terms(constraint.arguments[1]);
        const Term rhs = term(constraint.arguments[2]);
        // The loop below reads both lists by the same position, so unequal lengths must be refused
        // first.
        if (coefficients.size() != variables.size()) {
            refuse(constraint.line, "constraint " + constraint.name + " has " + std::to_string(coefficients.size()) +
                                        " coefficients for " + std::to_string(variables.size()) + " terms.");
        }
        LinearRelation relation;
        relation.comparison = comparison;
        for (std::size_t k = 0; k < coefficients.size(); ++k) {
            // An array named here may hold variables, and a variable times a variable would not be
            // linear.
            if (coefficients[k].isVariable()) refuse(constraint.line, "constraint " + constraint.name + " needs constant coefficients.");
            relation.add(coefficients[k].constant, variables[k]);
        }
        // The right side moves to the left, so 2x + 3y <= 12 is held as 2x + 3y - 12 <= 0. It may
        // also be a variable, which then simply joins the sum with coefficient -1.
        relation.add(-1, rhs);
        return relation;
    }

    // a - b compared with 0, plus offset.
    LinearRelation difference(const Term& a, const Term& b, Comparison comparison, std::int64_t offset = 0) const {
        LinearRelation relation;
        relation.comparison = comparison;
        relation.add(1, a);
        relation.add(-1, b);
        relation.constant += offset;
        return relation;
    }

    void translate(const ConstraintItem& constraint) {
        using Handler = std::function<void(Translator&, const ConstraintItem&)>;
        auto binary = [](Comparison comparison) -> Handler {
            // The comparison is captured by value because the handler lives on in the static table
            // after this call has ended.
            return [comparison](Translator& self, const ConstraintItem& c) {
                self.expectArguments(c, 2);
                self.addLinear(c, self.difference(self.term(c.arguments[0]), self.term(c.arguments[1]), comparison));
            };
        };
        auto linear = [](Comparison comparison) -> Handler {
            return [comparison](Translator& self, const ConstraintItem& c) {
                self.expectArguments(c, 3);
                self.addLinear(c, self.linearOf(c, comparison));
            };
        };
        // Built on the first call and shared by all translators after it, so handlers must not
        // capture the current one; they receive it as self.
        static const std::map<std::string, Handler, std::less<>> kHandlers = {
            {"int_eq", binary(Comparison::Equal)},
            {"int_ne", binary(Comparison::NotEqual)},
            {"int_le", binary(Comparison::LessEqual)},
            {"int_lt", binary(Comparison::Less)},
            {"bool_eq", binary(Comparison::Equal)},
            {"bool_le", binary(Comparison::LessEqual)},
            {"bool_lt", binary(Comparison::Less)},
            {"bool2int", binary(Comparison::Equal)},
            {"int_lin_eq", linear(Comparison::Equal)},
            {"int_lin_ne", linear(Comparison::NotEqual)},
            {"int_lin_le", linear(Comparison::LessEqual)},
            {"bool_lin_eq", linear(Comparison::Equal)},
            {"bool_lin_le", linear(Comparison::LessEqual)},
            {"int_plus", [](Translator& self, const ConstraintItem& c) { self.sumOf(c, 1); }},
            {"int_minus", [](Translator& self, const ConstraintItem& c) { self.sumOf(c, -1); }},
            {"int_negate", [](Translator& self, const ConstraintItem& c) {
                 self.expectArguments(c, 2);
                 // Stated as a + b = 0, so a = 4 forces b = -4.
                 LinearRelation relation;
                 relation.add(1, self.term(c.arguments[0]));
                 relation.add(1, self.term(c.arguments[1]));
                 self.addLinear(c, relation);
             }},
            {"bool_not", [](Translator& self, const ConstraintItem& c) { self.complement(c); }},
            {"bool_xor", [](Translator& self, const ConstraintItem& c) {
                 // Tested before complement() so that the message says which form is supported.
                 if (c.arguments.size() != 2) self.refuse(c.line, "constraint bool_xor is supported with two arguments only.");
                 self.complement(c);
             }},
            {"int_times", [](Translator& self, const ConstraintItem& c) {
                 self.expectArguments(c, 3);
                 self.addProduct(c, self.term(c.arguments[0]), self.term(c.arguments[1]), self.term(c.arguments[2]), false);
             }},
            {"int_div", [](Translator& self, const ConstraintItem& c) {
                 self.expectArguments(c, 3);
                 self.addProduct(c, self.term(c.arguments[0]), self.term(c.arguments[1]), self.term(c.arguments[2]), true);
             }},
            {"bool_clause", [](Translator& self, const ConstraintItem& c) { self.clause(c); }},
            {"array_bool_and", [](Translator& self, const ConstraintItem& c) { self.conjunction(c, true); }},
            {"array_bool_or", [](Translator& self, const ConstraintItem& c) { self.conjunction(c, false); }},
            {"bool_and", [](Translator& self, const ConstraintItem& c) { self.pairConjunction(c, true); }},
            {"bool_or", [](Translator& self, const ConstraintItem& c) { self.pairConjunction(c, false); }},
            {"set_in", [](Translator& self, const ConstraintItem& c) {
                 self.expectArguments(c, 2);
                 // Writes no relation: the variable's domain itself shrinks, and constraints
                 // translated after this one see the narrower domain. A constant outside the set
                 // makes the model unsatisfiable.
                 self.restrict(self.term(c.arguments[0]), self.setValue(c.arguments[1], "set_in"), c.line);
             }},
        };
        const auto handler = kHandlers.find(constraint.name);
        // An unknown constraint cannot be skipped: the problem would then accept solutions that
        // the model forbids.
        if (handler == kHandlers.end()) refuse(constraint.line, "constraint " + constraint.name + " is not supported.");
        handler->second(*this, constraint);
    }

    // a + sign*b = c
    void sumOf(const ConstraintItem& c, int sign) {
        expectArguments(c, 3);
        LinearRelation relation;
        relation.add(1, term(c.arguments[0]));
        relation.add(sign, term(c.arguments[1]));
        relation.add(-1, term(c.arguments[2]));
        addLinear(c, relation);
    }

    // a + b = 1
    void complement(const ConstraintItem& c) {
        expectArguments(c, 2);
        LinearRelation relation;
        relation.add(1, term(c.arguments[0]));
        relation.add(1, term(c.arguments[1]));
        // For 0/1 terms x + y - 1 = 0 makes one the opposite of the other, which is both bool_not
        // and the two-argument bool_xor.
        relation.constant -= 1;
        addLinear(c, relation);
    }

    // At least one a is true or one b false: 1 - sum(a) - sum(1 - b) <= 0.
    void clause(const ConstraintItem& c) {
        expectArguments(c, 2);
        const std::vector<Term> positive = terms(c.arguments[0]);
        const std::vector<Term> negative = terms(c.arguments[1]);
        LinearRelation relation;
        relation.comparison = Comparison::LessEqual;
        // Each negated literal contributes 1 - b, and its 1 is taken into the constant. With a =
        // [x] and b = [y, z] the relation is -x + y + z - 1 <= 0, which fails only for x = 0 and y
        // = z = 1.
        relation.constant = 1 - static_cast<std::int64_t>(negative.size());
        for (const Term& a : positive) relation.add(-1, a);
        for (const Term& b : negative) relation.add(1, b);
        addLinear(c, relation);
    }

    // r is the conjunction (or disjunction) of the list: r <= each (each <= r), and
    // sum - r <= n - 1 (r <= sum).
    void reifiedList(const ConstraintItem& c, const std::vector<Term>& list, const Term& r, bool conjunction) {
        // For a conjunction, r = 1 forces each member to 1; for a disjunction, one member at 1
        // forces r to 1. Each member needs a relation of its own for this.
        for (const Term& a : list) {
            addLinear(c, conjunction ? difference(r, a, Comparison::LessEqual) : difference(a, r, Comparison::LessEqual));
        }
        LinearRelation relation;
        relation.comparison = Comparison::LessEqual;
        for (const Term& a : list) relation.add(conjunction ? 1 : -1, a);
        relation.add(conjunction ? -1 : 1, r);
        relation.constant = conjunction ? -(static_cast<std::int64_t>(list.size()) - 1) : 0;
        addLinear(c, relation);
    }

    void conjunction(const ConstraintItem& c, bool isAnd) {
        expectArguments(c, 2);
        reifiedList(c, terms(c.arguments[0]), term(c.arguments[1]), isAnd);
    }

    // The two operands become a list of two, so this form and the array form share one
    // translation.
    void pairConjunction(const ConstraintItem& c, bool isAnd) {
        expectArguments(c, 3);
        reifiedList(c, {term(c.arguments[0]), term(c.arguments[1])}, term(c.arguments[2]), isAnd);
    }

    // ---- Solve item ----

    void readSolve() {
        const SolveItem& solve = model_.solve;
        goal_ = solve.goal;
        if (solve.objective) {
            objective_ = term(*solve.objective);
            checkObjective(solve);
        }
        // The annotations are read in the order written, which decides both the order of the
        // searched variables and which search sets the hints.
        for (const Expr& annotation : solve.annotations) readSearch(annotation);
    }

    void checkObjective(const SolveItem& solve) const {
        if (!objective_.isVariable() && (objective_.constant < kLowest || objective_.constant > kHighest)) {
            refuse(solve.line, "the objective " + std::to_string(objective_.constant) + " is beyond 32 bits.");
        }
    }

    // Collects advice for the search. Annotations it does not recognise are ignored rather than
    // refused, because they change how solutions are looked for and not which ones exist.
    void readSearch(const Expr& annotation) {
        if (annotation.kind != Expr::Kind::Call) return;
        if (annotation.text == "seq_search" && annotation.items.size() == 1 && annotation.items[0].kind == Expr::Kind::Array) {
            // Nested sequences are flattened by recursion, so inner searches add their variables
            // in the order they would run.
            for (const Expr& inner : annotation.items[0].items) readSearch(inner);
            return;
        }
        // The length test protects the reads of items 1 and 2 below.
        if ((annotation.text != "int_search" && annotation.text != "bool_search") || annotation.items.size() < 3) return;
        for (const Term& t : terms(annotation.items[0])) {
            // Constants in the list have nothing to search. A variable may be added more than
            // once; finish() keeps its first place.
            if (t.isVariable()) searched_.push_back(t.variable);
        }
        // Only the first search sets the choices, as the hints hold one pair for the whole
        // problem. Later searches have still added their variables to the order above.
        if (searchSeen_) return;
        searchSeen_ = true;
        const std::string& variables = annotation.items[1].text;
        const std::string& values = annotation.items[2].text;
        // A choice with no match here leaves the default hint in place.
        if (variables == "input_order") hints_.variables = VariableChoice::InputOrder;
        if (variables == "first_fail") hints_.variables = VariableChoice::FirstFail;
        if (values == "indomain_min") hints_.values = ValueChoice::Min;
        if (values == "indomain_max") hints_.values = ValueChoice::Max;
    }

    // ---- The result ----

    TranslatedModel finish() {
        // The searched variables first, in the annotation's order, so that the input order is
        // the one the model asks for; then the others as declared.
        std::vector<int> order;
        // Maps the old number of a variable to its new one, with -1 for not yet placed. With three
        // variables and searches over 2, 0, 2 the order is 2, 0, 1, so variable 2 becomes 0, 0
        // becomes 1 and 1 becomes 2.
        std::vector<int> position(pending_.size(), -1);
        auto place = [&](int variable) {
            if (position[static_cast<std::size_t>(variable)] >= 0) return;
            position[static_cast<std::size_t>(variable)] = static_cast<int>(order.size());
            order.push_back(variable);
        };
        for (int variable : searched_) place(variable);
        // Runs over every variable; those already placed by a search are passed over, so each
        // appears exactly once.
        for (std::size_t k = 0; k < pending_.size(); ++k) place(static_cast<int>(k));
        // Only stored Terms need the new numbers. The relations refer to variables by name and are
        // unaffected by the order.
        auto remap = [&](Term& t) {
            if (t.isVariable()) t.variable = position[static_cast<std::size_t>(t.variable)];
        };

        TranslatedModel result;
        // Read from model_vars_ and not from pending_, whose domains lack what set_in has narrowed
        // since the naming.
        for (int variable : order) result.variables.push_back(model_vars_[static_cast<std::size_t>(variable)]);
        result.relations = std::move(relations_);
        result.notes = std::move(notes_);
        result.unsatisfiable = unsatisfiable_;
        result.goal = goal_;
        result.objective = objective_;
        remap(result.objective);
        result.outputs = std::move(outputs_);
        for (OutputItem& item : result.outputs) {
            for (Term& element : item.elements) remap(element);
        }
        result.hints = hints_;
        // A declaration or a set_in may have emptied a domain without calling never(), so the flag
        // is completed here.
        for (const TaviVariable& variable : result.variables) {
            if (variable.domain.empty()) result.unsatisfiable = true;
        }
        // The language asks for a variable and a relation at least.
        if (result.variables.empty()) result.variables.push_back({names_.takeIntroduced(), {{0, 0}}});
        const std::string& first = result.variables.front().name;
        // A relation such as x<x is false for every value, so the problem text itself has no
        // solution and does not depend on the flag being read.
        if (result.unsatisfiable && !result.notes.empty()) result.relations.push_back(first + "<" + first);
        // The opposite case: x=x is true for every value and satisfies the language without
        // restricting anything.
        if (result.relations.empty()) result.relations.push_back(first + "=" + first);
        return result;
    }

    const Model& model_;
    std::unordered_map<std::string, Symbol> symbols_;
    std::vector<PendingVariable> pending_;
    // Parallel to pending_, with the same numbering. It stays empty until nameVariables() fills
    // it, and restrict() uses that to tell which of the two holds the current domains.
    std::vector<TaviVariable> model_vars_;
    // Kept in declaration order because symbols_ has no order of its own, and the order of the
    // arrays decides which of them names a shared element.
    std::vector<std::string> arrays_;
    std::vector<OutputItem> outputs_;
    std::vector<std::string> relations_;
    std::vector<std::string> notes_;
    bool unsatisfiable_ = false;
    NameBook names_;
    Goal goal_ = Goal::Satisfy;
    Term objective_;
    std::vector<int> searched_;
    bool searchSeen_ = false;
    SearchHints hints_;
};

}  // namespace

// Each variable takes a line such as x::[1..5], and each note a line led by a semicolon ahead of
// the relations. The extra relations come last and are not stored, so one translation can be
// written out repeatedly with different additions.
std::string TranslatedModel::problemText(const std::vector<std::string>& extraRelations) const {
    std::string text = "Variables:\n";
    for (const TaviVariable& variable : variables) text += variable.name + "::" + domainText(variable.domain) + "\n";
    text += "Constraints:\n";
    for (const std::string& note : notes) text += "; " + note + "\n";
    for (const std::string& relation : relations) text += relation + "\n";
    for (const std::string& relation : extraRelations) text += relation + "\n";
    return text;
}

// Each call makes its own Translator, because run() leaves one emptied.
TranslatedModel translateFlatZinc(const Model& model) { return Translator(model).run(); }

// The parsed model is a temporary that lives until the whole expression ends, so the translator's
// reference to it holds throughout. An error from either stage passes straight to the caller.
TranslatedModel readFlatZinc(std::string_view text) { return translateFlatZinc(parseFlatZinc(text)); }

}  // namespace flatzinc
