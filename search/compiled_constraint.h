#pragma once
// A constraint compiled for the search engine: its relation as a postfix program over
// name slots, evaluated into a reused stack without allocating, plus what the support tests
// may assume about it.
//
// Slots number the distinct variable names in ascending byte order, so a list of slots in
// ascending order is a list of names in ascending order.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "search/slot_table.h"

class Constraint;
class Exp;


// A closed range of 64-bit values, for reasoning over domains' bounds.
struct Bounds {
    std::int64_t low;
    std::int64_t high;
};

class CompiledConstraint {
public:
    class Scratch;
    // scratch: the working lists of the compiler, kept by the caller from one constraint to the
    // next (no thread-local ones: each would cost every thread of a parallel search a
    // registration that, in a process out of memory, ends it).
    CompiledConstraint(const Constraint& constraint, const SlotTable& slots, Scratch& scratch);
    CompiledConstraint(const Constraint& constraint, const SlotTable& slots);

    // ---- Evaluation ----
    // The truth of the relation with every slot it names set in values. Throws VarException
    // "Division by zero error." exactly where evaluating the expression tree would.
    bool holds(const std::int32_t* values, std::vector<std::int32_t>& stack) const;

    // ---- Structure ----
    // The slots named, ascending.
    std::span<const Slot> slots() const { return {slotData(), slotCount_}; }
    // Evaluation can raise an error (a division): support tests must then enumerate exactly
    // as the plain definition does, so that the same tuples are evaluated in the same order.
    bool canFail() const { return canFail_; }

    // ---- Reasoning over bounds (only for constraints that cannot fail) ----
    // Decides, once for the domains the search starts from, whether any intermediate value can
    // leave the 32-bit range; domains only shrink afterwards, so the answer stays true. stack:
    // the caller's, reused, as for holds.
    void checkWrapAround(const Bounds* slotBounds, std::vector<Bounds>& stack);
    // The expression computes exactly, without wrapping, over every tuple of the domains.
    bool exact() const { return exact_; }
    // Could the relation hold for some tuple inside the boxes? False only when it surely
    // cannot. Requires exact().
    bool mayHold(const Bounds* slotBounds, std::vector<Bounds>& stack) const;

    // ---- Linear form: sum of coefficient * slot + constant, compared with 0 ----
    enum class Relation : std::uint8_t { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };
    struct Term {
        Slot slot;
        std::int64_t coefficient;
    };
    // Valid when isLinear() and exact(): no product of two variables, no division.
    bool isLinear() const { return linear_; }
    std::span<const Term> terms() const { return {termData(), termCount_}; }
    std::int64_t constant() const { return constant_; }
    // Every partial sum of the linear form fits in 64 bits for 32-bit values.
    bool fitsIn64Bits() const { return fitsIn64Bits_; }
    Relation relation() const { return relation_; }

private:
    enum class Code : std::uint8_t {
        Constant, Load, Add, Subtract, Multiply, Divide,
        Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, Unknown
    };
    struct Instruction {
        Code code;
        std::int32_t operand;  // the constant, or the slot
    };

    // Millions of constraints can be compiled at once: the program, the linear terms and the
    // slots share one exact allocation instead of three growing vectors.
    static Code codeOf(std::uint8_t op);  // of an OpExp::Operator
    void compileTree(const Exp& root, const SlotTable& slots, std::vector<Instruction>& program);
    static void compileFlat(const Constraint& constraint, const SlotTable& slots, std::vector<Instruction>& program,
                            std::vector<Slot>& slotOfName);
    void scanProgram(const std::vector<Instruction>& program);
    void extractLinearForm(const std::vector<Instruction>& program, std::vector<Term>& terms);
    void store(const std::vector<Instruction>& program, const std::vector<Term>& terms, const std::vector<Slot>& slots);
    Bounds boundsOf(const Bounds* slotBounds, bool* inRange, std::vector<Bounds>& stack) const;

    std::span<const Instruction> program() const {
        return {reinterpret_cast<const Instruction*>(storage_.get() + termCount_ * sizeof(Term)), programSize_};
    }
    const Term* termData() const { return reinterpret_cast<const Term*>(storage_.get()); }
    const Slot* slotData() const {
        return reinterpret_cast<const Slot*>(storage_.get() + termCount_ * sizeof(Term) + programSize_ * sizeof(Instruction));
    }

    std::unique_ptr<std::byte[]> storage_;  // the terms, then the program, then the slots
    std::uint32_t programSize_ = 0;
    std::uint32_t termCount_ = 0;
    std::uint32_t slotCount_ = 0;
    std::uint32_t stackDepth_ = 0;
    std::int64_t constant_ = 0;
    std::unique_ptr<std::string> unknownOperator_;  // the text of the first unknown operator, if any
    bool canFail_ = false;
    bool exact_ = false;
    bool linear_ = false;
    bool fitsIn64Bits_ = false;
    Relation relation_ = Relation::Equal;

public:
    class Scratch {
        friend class CompiledConstraint;
        std::vector<Instruction> program;
        std::vector<Term> terms;
        std::vector<Slot> named;
        std::vector<Slot> slotOfName;
    };
};
