/*
 * Turns a constraint's relation into a postfix program and evaluates it, either over bound values
 * or over intervals of the slots' domains. add() takes the steps from the flat relation or the
 * expression tree, rewrites loads as ranks among the constraint's own slots, and lets shapeOf()
 * find or build the shape shared by constraints with the same program. A new shape is scanned for
 * stack depth and possible errors, then for a linear form. The constraint itself keeps a pointer
 * to the shape and to its packed terms and slots. checkWrapAround() must find the constraint exact
 * before mayHold() or the linear form is relied on.
 */
#include "search/compiled_constraint.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "model/arithmetic.h"
#include "model/constraint.h"
#include "model/csp_exception.h"
#include "model/expression.h"
#include "model/flat_relation.h"

namespace {

// Held in 64 bits so that interval ends, computed in 64 bits, can be compared with them and
// clamped to them without a conversion.
constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();
// Linear coefficients beyond this are not worth the care they would need.
constexpr std::int64_t kMaxCoefficient = std::int64_t{1} << 32;

}  // namespace

// add() clears these lists rather than replacing them, so their capacity carries over to the next
// constraint. Nothing in a compiled constraint points into them: shapes copy the program, and
// room() holds the terms and slots.
class CompiledConstraints::Scratch {
public:
    std::vector<Instruction> program;
    std::vector<Slot> named;
    // Indexed by a name's position in the constraint's variableNames(), which is what a flat Name
    // step carries as its operand.
    std::vector<Slot> slotOfName;
    std::vector<Term> terms;
    // Empty stands for no unknown operator; shapeOf() turns that into a null pointer in the shape.
    std::string unknownOperator;
};

CompiledConstraints::CompiledConstraints() : scratch_(std::make_unique<Scratch>()) {}
// Defined here because destroying the unique_ptr needs the complete Scratch, which the header only
// declares.
CompiledConstraints::~CompiledConstraints() = default;

// Must not be called after finish(), which destroys the scratch lists used here. As an example,
// take x < y with x on slot 7 and y on slot 3. The program is first Load 7, Load 3, Less; named
// becomes {3, 7}, and the loads become 1 and 0. The shape's terms are (0, -1) and (1, 1), which
// are stored for this constraint as (3, -1) and (7, 1).
std::uint32_t CompiledConstraints::add(const Constraint& constraint, const SlotTable& slots) {
    Scratch& scratch = *scratch_;
    std::vector<Instruction>& program = scratch.program;
    std::vector<Slot>& named = scratch.named;
    program.clear();
    named.clear();
    scratch.unknownOperator.clear();
    if (constraint.flat()) {
        compileFlat(constraint, slots, program, scratch.slotOfName);
    } else {
        compileTree(constraint.relation(), slots, program, scratch.unknownOperator);
    }
    for (const Instruction& instruction : program) {
        if (instruction.code == Code::Load) named.push_back(static_cast<Slot>(instruction.operand));
    }
    // Sorting serves twice: the binary search below needs it, and slots() promises ascending
    // order. Removing duplicates gives a slot named several times a single rank.
    std::sort(named.begin(), named.end());
    named.erase(std::unique(named.begin(), named.end()), named.end());
    // Loads name slots by their index among the constraint's: the shape is then the same for
    // every constraint of the same form.
    for (Instruction& instruction : program) {
        if (instruction.code == Code::Load) {
            instruction.operand = static_cast<std::int32_t>(
                std::lower_bound(named.begin(), named.end(), static_cast<Slot>(instruction.operand)) - named.begin());
        }
    }
    // The shape has to be known before room is asked for, because its linear form decides how many
    // terms are stored. A constraint without a linear form has none and stores just its slots.
    const Shape& shape = shapeOf(program, scratch.unknownOperator, static_cast<std::uint32_t>(named.size()));
    const std::size_t termBytes = shape.terms.size() * sizeof(Term);
    static_assert(alignof(Term) >= alignof(Slot), "the slots must stay aligned after the terms");
    std::byte* data = room(termBytes + named.size() * sizeof(Slot));
    scratch.terms.clear();
    for (const Term& t : shape.terms) scratch.terms.push_back(Term{named[t.slot], t.coefficient});
    // An empty part has no data to copy from (and memcpy must not be given a null source).
    if (termBytes != 0) std::memcpy(data, scratch.terms.data(), termBytes);
    // slotData() finds the slots by skipping termCount_ terms, so they must follow the terms
    // without a gap.
    if (!named.empty()) std::memcpy(data + termBytes, named.data(), named.size() * sizeof(Slot));
    compiled_.push_back(CompiledConstraint(shape, data));
    return static_cast<std::uint32_t>(compiled_.size() - 1);
}

void CompiledConstraints::finish() {
    // The shapes themselves stay in shapes_, since the compiled constraints point to them.
    shapeByHash_ = {};
    scratch_.reset();
}

std::byte* CompiledConstraints::room(std::size_t bytes) {
    // Blocks of a fixed size hold thousands of constraints each; a constraint larger than a
    // block gets one of its own. Nothing moves once placed.
    constexpr std::size_t kBlockBytes = std::size_t{1} << 16;
    // Rounding each size up to a multiple of Term's alignment keeps the next piece aligned too:
    // with an alignment of 8, a request for 20 bytes takes 24.
    bytes = (bytes + alignof(Term) - 1) / alignof(Term) * alignof(Term);
    // A relation over constants alone, such as 1 = 1, has neither terms nor slots. Its null data
    // is never read, because both of its counts are zero.
    if (bytes == 0) return nullptr;
    if (bytes > kBlockBytes) {
        // block_ and blockUsed_ are left alone, so the block being filled goes on being filled
        // after an oversized constraint.
        blocks_.push_back(std::make_unique<std::byte[]>(bytes));
        return blocks_.back().get();
    }
    if (block_ == nullptr || blockUsed_ + bytes > kBlockBytes) {
        blocks_.push_back(std::make_unique<std::byte[]>(kBlockBytes));
        block_ = blocks_.back().get();
        blockUsed_ = 0;
    }
    std::byte* at = block_ + blockUsed_;
    blockUsed_ += bytes;
    return at;
}

// Returns a reference that stays valid as more shapes come: shapes_ holds pointers, so growing it
// moves the pointers and not the shapes.
const CompiledConstraint::Shape& CompiledConstraints::shapeOf(std::vector<Instruction>& program,
                                                              std::string& unknownOperator, std::uint32_t slotCount) {
    std::uint64_t hash = 1469598103934665603ULL;
    for (const Instruction& instruction : program) {
        hash = (hash ^ static_cast<std::uint64_t>(instruction.code)) * 1099511628211ULL;
        hash = (hash ^ static_cast<std::uint32_t>(instruction.operand)) * 1099511628211ULL;
    }
    // Equal hashes only nominate candidates; the programs are compared in full. The hash leaves
    // out the unknown operator's text, so that is compared separately, as it appears in the error
    // message. slotCount needs no comparison: loads hold ranks from 0 up without gaps, so equal
    // programs name equally many slots.
    const auto [first, last] = shapeByHash_.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        const Shape& shape = *shapes_[it->second];
        const bool sameUnknown = shape.unknownOperator ? *shape.unknownOperator == unknownOperator : unknownOperator.empty();
        if (sameUnknown && shape.program.size() == program.size() &&
            std::equal(program.begin(), program.end(), shape.program.begin(), [](const Instruction& x, const Instruction& y) {
                return x.code == y.code && x.operand == y.operand;
            })) {
            return shape;
        }
    }
    auto shape = std::make_unique<Shape>();
    shape->program = program;
    shape->slotCount = slotCount;
    if (!unknownOperator.empty()) shape->unknownOperator = std::make_unique<std::string>(unknownOperator);
    // The scan comes first because extractLinearForm() reads canFail.
    scanProgram(*shape);
    extractLinearForm(*shape);
    shapeByHash_.emplace(hash, static_cast<std::uint32_t>(shapes_.size()));
    shapes_.push_back(std::move(shape));
    return *shapes_.back();
}

// Maps case by case, so the two enumerations need not list their operators in the same order. It
// takes a plain byte because the header does not declare OpExp.
CompiledConstraint::Code CompiledConstraint::codeOf(std::uint8_t op) {
    switch (static_cast<OpExp::Operator>(op)) {
    case OpExp::Operator::Add: return Code::Add;
    case OpExp::Operator::Subtract: return Code::Subtract;
    case OpExp::Operator::Multiply: return Code::Multiply;
    case OpExp::Operator::Divide: return Code::Divide;
    case OpExp::Operator::Equal: return Code::Equal;
    case OpExp::Operator::NotEqual: return Code::NotEqual;
    case OpExp::Operator::Less: return Code::Less;
    case OpExp::Operator::Greater: return Code::Greater;
    case OpExp::Operator::LessEqual: return Code::LessEqual;
    case OpExp::Operator::GreaterEqual: return Code::GreaterEqual;
    case OpExp::Operator::Unknown: break;
    }
    return Code::Unknown;
}

void CompiledConstraints::compileFlat(const Constraint& constraint, const SlotTable& slots,
                                      std::vector<Instruction>& program, std::vector<Slot>& slotOfName) {
    // The flat steps are already in evaluation order; names become the slots they have here.
    slotOfName.clear();
    for (std::string_view name : constraint.variableNames()) slotOfName.push_back(slots.at(name));
    using Kind = RelationStep::Kind;
    const std::span<const RelationStep> steps = constraint.flat()->steps;  // into the constraint's own block
    for (const RelationStep& step : steps) {
        switch (step.kind) {
        case Kind::Number:
        case Kind::Truth: program.push_back({Code::Constant, step.operand}); break;
        case Kind::Name:
            program.push_back({Code::Load, static_cast<std::int32_t>(slotOfName[static_cast<std::size_t>(step.operand)])});
            break;
        case Kind::Operator: program.push_back({CompiledConstraint::codeOf(static_cast<std::uint8_t>(step.code)), 0}); break;
        }
    }
}

// Uses a list of its own instead of recursion, so a deeply nested expression cannot exhaust the
// call stack. An operator is visited twice: first to schedule its operands, then, once they have
// been emitted, to emit itself. For x - 2 * y the program is Load x, Constant 2, Load y, Multiply,
// Subtract.
void CompiledConstraints::compileTree(const Exp& root, const SlotTable& slots, std::vector<Instruction>& program,
                                      std::string& unknownOperator) {
    // Post-order, left operand first: the order in which the tree itself is evaluated.
    struct Step {
        const Exp* node;
        bool operandsDone;
    };
    std::vector<Step> steps{{&root, false}};
    while (!steps.empty()) {
        const Step step = steps.back();
        steps.pop_back();
        const Exp& node = *step.node;
        switch (node.kind()) {
        case Exp::Kind::Operator: {
            const auto& op = static_cast<const OpExp&>(node);
            if (!step.operandsDone) {
                steps.push_back({&node, true});
                // The right operand is pushed before the left because the last one pushed is taken
                // first.
                steps.push_back({&op.right(), false});
                steps.push_back({&op.left(), false});
                break;
            }
            program.push_back({CompiledConstraint::codeOf(static_cast<std::uint8_t>(op.code())), 0});
            // holds() throws at the first Unknown instruction it reaches, so the text of a later
            // one could never be reported.
            if (op.code() == OpExp::Operator::Unknown && unknownOperator.empty()) unknownOperator = op.op();
            break;
        }
        case Exp::Kind::Identifier:
            program.push_back({Code::Load, static_cast<std::int32_t>(slots.at(static_cast<const IdentExp&>(node).name()))});
            break;
        case Exp::Kind::Integer: program.push_back({Code::Constant, static_cast<const IntExp&>(node).value()}); break;
        case Exp::Kind::Truth: program.push_back({Code::Constant, static_cast<const BoolExp&>(node).value() ? 1 : 0}); break;
        case Exp::Kind::Other:
            // No other leaf comes from problem text; evaluating one is left to the tree.
            program.push_back({Code::Unknown, -1});
            break;
        }
    }
}

// Follows the stack's height without evaluating: a constant or load adds an entry, and a binary
// operator replaces two with one. For x - 2 * y the height goes 1, 2, 3, 2, 1, so the depth is 3.
void CompiledConstraints::scanProgram(Shape& shape) {
    const std::vector<Instruction>& program = shape.program;
    std::size_t depth = 0;
    std::size_t deepest = 0;
    for (const Instruction& instruction : program) {
        switch (instruction.code) {
        case Code::Constant:
        case Code::Load: deepest = std::max(deepest, ++depth); break;
        case Code::Divide: shape.canFail = true; --depth; break;
        case Code::Unknown: shape.canFail = true; --depth; break;  // an unknown operator: its evaluation throws
        default: --depth; break;
        }
    }
    shape.stackDepth = static_cast<std::uint32_t>(deepest);
}

bool CompiledConstraint::holds(const std::int32_t* values, std::vector<std::int32_t>& stack) const {
    const Shape& shape = *shape_;
    // The caller's stack grows but never shrinks here, so after the largest constraint has been
    // seen no call allocates. What it holds on entry does not matter.
    if (stack.size() < shape.stackDepth + 1) stack.resize(shape.stackDepth + 1);
    std::int32_t* top = stack.data();  // one past the top value
    const Slot* const slots = slotData();
    for (const Instruction& instruction : shape.program) {
        switch (instruction.code) {
        case Code::Constant: *top++ = instruction.operand; continue;
        // Two lookups: the operand is a rank among this constraint's slots, and the slot found
        // there indexes values, which covers the whole problem.
        case Code::Load: *top++ = values[slots[instruction.operand]]; continue;
        case Code::Unknown:
            throw VarException(!shape.unknownOperator ? "Expression has no value."
                                                       : "Unknown operator " + *shape.unknownOperator + ".");
        default: break;
        }
        // The right operand is on top. Popping it and writing the result over the left one leaves
        // the stack one entry shorter.
        const std::int32_t b = *--top;
        const std::int32_t a = top[-1];
        std::int32_t& result = top[-1];
        switch (instruction.code) {
        case Code::Add: result = arithmetic::add(a, b); break;
        case Code::Subtract: result = arithmetic::subtract(a, b); break;
        case Code::Multiply: result = arithmetic::multiply(a, b); break;
        case Code::Divide:
            if (b == 0) throw VarException("Division by zero error.");
            result = arithmetic::divide(a, b);
            break;
        case Code::Equal: result = a == b; break;
        case Code::NotEqual: result = a != b; break;
        case Code::Less: result = a < b; break;
        case Code::Greater: result = a > b; break;
        case Code::LessEqual: result = a <= b; break;
        case Code::GreaterEqual: result = a >= b; break;
        default: break;
        }
    }
    // Comparisons leave 0 or 1, but any nonzero number counts as true, so a root that is not a
    // comparison also has a truth value.
    return top[-1] != 0;
}

namespace {

// Relies on Code listing the relations next to each other, from Equal to GreaterEqual. The
// arguments are bytes because Code is private to CompiledConstraint and cannot be named here.
bool isRelational(std::uint8_t code, std::uint8_t first, std::uint8_t last) { return code >= first && code <= last; }

}  // namespace

// Needs a program whose root is a relation and that cannot fail, as both callers see to or
// require. Each occurrence of a slot is treated as independent, so the result may be wider than
// the true range: x - x with x in 0..1 gives -1..1.
Bounds CompiledConstraint::boundsOf(const SlotWindow* slotBounds, bool* inRange, std::vector<Bounds>& boundsStack) const {
    // Interval evaluation of everything below the root relation; the root's two operands are
    // left on the stack and combined into the bounds of left - right.
    boundsStack.clear();
    // Clamping also protects the 64-bit arithmetic: with operands kept within 32 bits, a product
    // is at most 2^62 in size.
    auto clampToRange = [&](Bounds b) {
        if (b.low < kMin32 || b.high > kMax32) {
            if (inRange != nullptr) *inRange = false;
            b.low = std::clamp(b.low, kMin32, kMax32);
            b.high = std::clamp(b.high, kMin32, kMax32);
        }
        return b;
    };
    const std::vector<Instruction>& program = shape_->program;
    const Slot* const slots = slotData();
    const std::size_t count = program.size() - 1;
    for (std::size_t k = 0; k < count; ++k) {
        const Instruction& instruction = program[k];
        switch (instruction.code) {
        case Code::Constant: boundsStack.push_back({instruction.operand, instruction.operand}); continue;
        case Code::Load: {
            const SlotWindow window = slotBounds[slots[instruction.operand]];
            boundsStack.push_back({window.low, window.high});
            continue;
        }
        default: break;
        }
        const Bounds b = boundsStack.back();
        boundsStack.pop_back();
        const Bounds a = boundsStack.back();
        Bounds r{};
        switch (instruction.code) {
        case Code::Add: r = {a.low + b.low, a.high + b.high}; break;
        // The lowest difference takes the right operand at its highest: 1..5 minus 2..3 gives
        // -2..3.
        case Code::Subtract: r = {a.low - b.high, a.high - b.low}; break;
        case Code::Multiply: {
            // With negative values any pair of ends may give the extreme. For -2..3 times -5..4
            // the products are 10, -8, -15 and 12, so the range is -15..12.
            const std::int64_t p[] = {a.low * b.low, a.low * b.high, a.high * b.low, a.high * b.high};
            r = {*std::min_element(p, p + 4), *std::max_element(p, p + 4)};
            break;
        }
        default: r = {0, 1}; break;  // a comparison used as an operand
        }
        boundsStack.back() = clampToRange(r);
    }
    const Bounds right = boundsStack.back();
    const Bounds left = boundsStack[boundsStack.size() - 2];
    // Not clamped, because the relation compares its operands and never computes their difference
    // in 32 bits.
    return {left.low - right.high, left.high - right.low};
}

void CompiledConstraint::checkWrapAround(const SlotWindow* slotBounds, std::vector<Bounds>& stack) {
    // Set first so that each early return leaves the constraint marked as not exact, which rules
    // out the bounds reasoning and the linear form.
    exact_ = false;
    const auto root = static_cast<std::uint8_t>(shape_->program.back().code);
    if (canFail_ || !isRelational(root, static_cast<std::uint8_t>(Code::Equal), static_cast<std::uint8_t>(Code::GreaterEqual))) {
        return;
    }
    for (Slot slot : slots()) {
        if (slotBounds[slot].low > slotBounds[slot].high) return;  // an empty domain: nothing to reason about
    }
    bool inRange = true;
    boundsOf(slotBounds, &inRange, stack);
    // This errs on the side of false, since the intervals may be wider than what the tuples reach.
    // x - x + 2147483647 with x in 0..1 never wraps, yet its upper bound comes out as 2147483648.
    exact_ = inRange;
}

// Tests whether some value in the range of left - right satisfies the relation to 0. With x in
// 1..3 and y in 3..5 the range is -4..0: x < y and x = y may hold, x > y cannot. True is no
// promise that a tuple exists.
bool CompiledConstraint::mayHold(const SlotWindow* slotBounds, std::vector<Bounds>& stack) const {
    const Bounds d = boundsOf(slotBounds, nullptr, stack);
    switch (relation_) {
    case Relation::Equal: return d.low <= 0 && 0 <= d.high;
    // Rejected just when both sides are pinned to the same value.
    case Relation::NotEqual: return !(d.low == 0 && d.high == 0);
    case Relation::Less: return d.low < 0;
    case Relation::Greater: return d.high > 0;
    case Relation::LessEqual: return d.low <= 0;
    case Relation::GreaterEqual: return d.high >= 0;
    }
    return true;
}

void CompiledConstraints::extractLinearForm(Shape& shape) {
    using Relation = CompiledConstraint::Relation;
    const std::vector<Instruction>& program = shape.program;
    std::vector<Term>& terms = shape.terms;
    // The relation is recorded before any return for a form that is not linear, because mayHold()
    // needs it for those constraints too.
    switch (program.back().code) {
    case Code::Equal: shape.relation = Relation::Equal; break;
    case Code::NotEqual: shape.relation = Relation::NotEqual; break;
    case Code::Less: shape.relation = Relation::Less; break;
    case Code::Greater: shape.relation = Relation::Greater; break;
    case Code::LessEqual: shape.relation = Relation::LessEqual; break;
    case Code::GreaterEqual: shape.relation = Relation::GreaterEqual; break;
    default: return;  // not a relation: nothing to reason about
    }
    // From here on, a return leaves linear false and terms empty, so add() stores no terms for the
    // constraint.
    if (shape.canFail) return;

    // Symbolic evaluation: each stack entry is a sum of terms plus a constant.
    struct Form {
        std::vector<Term> terms;
        std::int64_t constant = 0;
    };
    // For 2 * x - 3 = y + x the two entries left at the end are 2x - 3 and y + x. Subtracting and
    // gathering gives x - y - 3, compared with 0.
    std::vector<Form> stack;
    auto tooLarge = [](std::int64_t v) { return v > kMaxCoefficient || v < -kMaxCoefficient; };
    for (std::size_t k = 0; k + 1 < program.size(); ++k) {
        const Instruction& instruction = program[k];
        if (instruction.code == Code::Constant) {
            stack.push_back(Form{{}, instruction.operand});
            continue;
        }
        if (instruction.code == Code::Load) {
            stack.push_back(Form{{Term{static_cast<Slot>(instruction.operand), 1}}, 0});
            continue;
        }
        Form b = std::move(stack.back());
        stack.pop_back();
        Form& a = stack.back();
        // Each new or changed coefficient is checked as it is made: a sum of a million terms
        // must not be rescanned at every step.
        if (instruction.code == Code::Add || instruction.code == Code::Subtract) {
            const std::int64_t sign = instruction.code == Code::Add ? 1 : -1;
            for (const Term& t : b.terms) {
                if (tooLarge(t.coefficient)) return;
                a.terms.push_back(Term{t.slot, sign * t.coefficient});
            }
            a.constant += sign * b.constant;
        } else if (instruction.code == Code::Multiply && (a.terms.empty() || b.terms.empty())) {
            // Either side may be the constant one. When both are, a's constant is the factor, and
            // the product formed in b is moved into a.
            Form& variablePart = a.terms.empty() ? b : a;
            const std::int64_t factor = a.terms.empty() ? a.constant : b.constant;
            for (Term& t : variablePart.terms) {
                // Coefficient and factor may each be as large as 2^32, so their product can exceed
                // 64 bits before its size could be tested.
                if (__builtin_mul_overflow(t.coefficient, factor, &t.coefficient) || tooLarge(t.coefficient)) return;
            }
            if (__builtin_mul_overflow(variablePart.constant, factor, &variablePart.constant)) return;
            if (&variablePart != &a) a = std::move(variablePart);
        } else {
            return;  // a product of variables, or a comparison inside an operand
        }
        if (tooLarge(a.constant)) return;
    }
    // left - right, with the terms of each slot gathered into one.
    Form right = std::move(stack.back());
    stack.pop_back();
    Form& left = stack.back();
    for (const Term& t : right.terms) left.terms.push_back(Term{t.slot, -t.coefficient});
    left.constant -= right.constant;
    // Sorting brings the terms of a slot together for the merge below, and leaves the result in
    // ascending slot order.
    std::sort(left.terms.begin(), left.terms.end(), [](const Term& x, const Term& y) { return x.slot < y.slot; });
    for (const Term& t : left.terms) {
        if (!terms.empty() && terms.back().slot == t.slot) {
            terms.back().coefficient += t.coefficient;
        } else {
            terms.push_back(t);
        }
        if (tooLarge(terms.back().coefficient)) {
            terms.clear();
            return;
        }
    }
    // A slot that cancels out, as in x - x = 0, is dropped here but is still listed by slots(), so
    // terms() may name fewer slots.
    terms.erase(std::remove_if(terms.begin(), terms.end(), [](const Term& t) { return t.coefficient == 0; }),
                 terms.end());
    shape.constant = left.constant;
    shape.linear = true;
    // |coefficient| <= 2^30 and |value| <= 2^31 give terms below 2^61: three of them and a
    // constant below 2^33 stay below 2^63.
    shape.fitsIn64Bits = terms.size() <= 3 && shape.constant <= (std::int64_t{1} << 33) &&
                         shape.constant >= -(std::int64_t{1} << 33);
    for (const Term& t : terms) {
        if (t.coefficient > (std::int64_t{1} << 30) || t.coefficient < -(std::int64_t{1} << 30)) shape.fitsIn64Bits = false;
    }
}
