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
#include <unordered_map>
#include <vector>

#include "search/slot_table.h"

class Constraint;
class Exp;


// A closed range of 64-bit values, for reasoning over domains' bounds.
struct Bounds {
    std::int64_t low;
    std::int64_t high;
};

// A slot's range of values, low > high when empty: what the bounds reasoning starts from, held
// for every slot through the search in half the bytes of Bounds.
struct SlotWindow {
    std::int32_t low;
    std::int32_t high;
};

class CompiledConstraints;

class CompiledConstraint {
public:
    // Made by CompiledConstraints, which holds what it points to.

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
    void checkWrapAround(const SlotWindow* slotBounds, std::vector<Bounds>& stack);
    // The expression computes exactly, without wrapping, over every tuple of the domains.
    bool exact() const { return exact_; }
    // Could the relation hold for some tuple inside the boxes? False only when it surely
    // cannot. Requires exact().
    bool mayHold(const SlotWindow* slotBounds, std::vector<Bounds>& stack) const;

    // ---- Linear form: sum of coefficient * slot + constant, compared with 0 ----
    enum class Relation : std::uint8_t { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };
    struct Term {
        Slot slot;
        std::int64_t coefficient;
    };
    // Valid when isLinear() and exact(): no product of two variables, no division.
    bool isLinear() const { return linear_; }
    std::span<const Term> terms() const { return {termData(), termCount_}; }
    std::int64_t constant() const { return shape_->constant; }
    // Every partial sum of the linear form fits in 64 bits for 32-bit values.
    bool fitsIn64Bits() const { return fitsIn64Bits_; }
    Relation relation() const { return relation_; }

private:
    friend class CompiledConstraints;

    enum class Code : std::uint8_t {
        Constant, Load, Add, Subtract, Multiply, Divide,
        Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, Unknown
    };
    struct Instruction {
        Code code;
        std::int32_t operand;  // the constant, or the index of the slot among slots()
    };
    // What constraints of the same form over other names share: a chain of millions of
    // x!=y constraints holds one. Loads and terms name slots by their index among slots(), so
    // the shape does not depend on which names they are.
    struct Shape {
        std::vector<Instruction> program;
        std::vector<Term> terms;  // each slot the index among slots()
        std::int64_t constant = 0;
        std::uint32_t stackDepth = 0;
        std::uint32_t slotCount = 0;
        std::unique_ptr<std::string> unknownOperator;  // the text of the first unknown operator, if any
        bool canFail = false;
        bool linear = false;
        bool fitsIn64Bits = false;
        Relation relation = Relation::Equal;
    };

    CompiledConstraint(const Shape& shape, const std::byte* data)
        : shape_(&shape), data_(data), termCount_(static_cast<std::uint32_t>(shape.terms.size())),
          slotCount_(shape.slotCount), canFail_(shape.canFail), linear_(shape.linear), fitsIn64Bits_(shape.fitsIn64Bits),
          relation_(shape.relation) {}

    static Code codeOf(std::uint8_t op);  // of an OpExp::Operator
    Bounds boundsOf(const SlotWindow* slotBounds, bool* inRange, std::vector<Bounds>& stack) const;

    const Term* termData() const { return reinterpret_cast<const Term*>(data_); }
    const Slot* slotData() const { return reinterpret_cast<const Slot*>(data_ + termCount_ * sizeof(Term)); }

    const Shape* shape_;
    const std::byte* data_;  // the terms with the constraint's own slots, then the slots
    std::uint32_t termCount_;
    std::uint32_t slotCount_;
    bool exact_ = false;
    // The shape's, copied into the padding: the passes ask for them at every revision.
    bool canFail_;
    bool linear_;
    bool fitsIn64Bits_;
    Relation relation_;
};

// The compiled constraints of a problem: the shapes they share, and for each its own slots and
// terms, packed into large blocks (one allocation for thousands of constraints instead of one
// each).
class CompiledConstraints {
public:
    // The working lists of the compiler, kept from one constraint to the next.
    class Scratch;

    CompiledConstraints();
    CompiledConstraints(const CompiledConstraints&) = delete;
    CompiledConstraints& operator=(const CompiledConstraints&) = delete;
    ~CompiledConstraints();

    void reserve(std::size_t count) { compiled_.reserve(count); }
    // Compiles constraint after those added before; returns its index.
    std::uint32_t add(const Constraint& constraint, const SlotTable& slots);
    // No more constraints come: the lists used to find identical shapes go.
    void finish();

    std::size_t size() const { return compiled_.size(); }
    const CompiledConstraint& operator[](std::size_t index) const { return compiled_[index]; }
    CompiledConstraint& operator[](std::size_t index) { return compiled_[index]; }
    auto begin() const { return compiled_.begin(); }
    auto end() const { return compiled_.end(); }
    CompiledConstraint& back() { return compiled_.back(); }

private:
    using Code = CompiledConstraint::Code;
    using Instruction = CompiledConstraint::Instruction;
    using Shape = CompiledConstraint::Shape;
    using Term = CompiledConstraint::Term;

    static void compileTree(const Exp& root, const SlotTable& slots, std::vector<Instruction>& program,
                            std::string& unknownOperator);
    static void compileFlat(const Constraint& constraint, const SlotTable& slots, std::vector<Instruction>& program,
                            std::vector<Slot>& slotOfName);
    static void scanProgram(Shape& shape);
    static void extractLinearForm(Shape& shape);
    const Shape& shapeOf(std::vector<Instruction>& program, std::string& unknownOperator, std::uint32_t slotCount);
    std::byte* room(std::size_t bytes);

    std::vector<CompiledConstraint> compiled_;
    std::vector<std::unique_ptr<Shape>> shapes_;
    std::unordered_multimap<std::uint64_t, std::uint32_t> shapeByHash_;  // while adding
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::byte* block_ = nullptr;  // the block being filled
    std::size_t blockUsed_ = 0;
    std::unique_ptr<Scratch> scratch_;
};
