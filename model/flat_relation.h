#pragma once
// A relation stored flat: its nodes in post-order (left operand, right operand, operator), the
// order in which the tree is evaluated, eight bytes a node, with names as positions in its
// name list. A tree of heap nodes costs several times as much (x!=1+y*0 is seven nodes), and
// problems can hold millions of relations.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/expression.h"
#include "model/expression_value.h"
#include "model/name_list.h"

class Environment;

struct RelationStep {
    enum class Kind : std::uint8_t { Number, Truth, Name, Operator };
    Kind kind;
    OpExp::Operator code;  // for an operator
    std::int32_t operand;  // the number, the truth (1 or 0), or the name's position
};

// A relation in flat form as views of the storage that keeps it (a constraint's).
struct FlatRelation {
    std::span<const RelationStep> steps;
    NameList names;
};

// The flat form as flatten makes it, owned: the steps and the packed name list (NameList::pack).
struct FlatForm {
    std::vector<RelationStep> steps;
    std::string packedNames;
};

// The flat form of a tree made only of the nodes the language builds, with known operators;
// nothing for any other tree.
std::optional<FlatForm> flatten(const Exp& root);

// The value, exactly as evaluating the tree it came from: left before right, the same errors.
ExpValue evaluateFlat(const FlatRelation& relation, const Environment& env);

// The text of the tree it came from.
std::string flatToString(const FlatRelation& relation);

// The tree it came from.
std::unique_ptr<Exp> flatToTree(const FlatRelation& relation);
