#pragma once
// The one list of the search strategies a user can choose: each method, propagation
// algorithm and ordering heuristic with its command-line names, the label the settings
// dialog shows, the factory of its strategy object and what the search needs to know of it.
// The command line, the settings dialog, the command logic and the tests all iterate these
// tables, so a new algorithm is one class and one row here.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

class CSP;
class SearchEngine;
struct SearchControl;
class PropagationAlgorithm;
class VariableHeuristic;
class ValueHeuristic;

// The values are the settings' indices: the positions of the rows below and of the items
// in the settings dialog's lists.
enum class SearchMethod : std::int32_t { Propagation = 0, Backtracking = 1 };
enum class PropagationChoice : std::int32_t { ForwardChecking = 0, PartialLookAhead, FullLookAhead, ArcConsistency };
enum class VariableOrdering : std::int32_t { FirstFail = 0, DefaultOrder, LeastConstraining, MostConstraining };
enum class ValueOrdering : std::int32_t { Growing = 0, Decreasing };

// Runs a search over a problem whose strategy fields are set, under the caller's control.
using SearchFunction = void (*)(CSP& problem, SearchControl& control);
// What a search with propagation does once over the whole problem before it starts.
using PrePass = void (*)(SearchEngine& engine);
// What a variable ordering minimises, so that the search engine can keep its choice ready;
// ties always go to the variable declared first.
enum class VariableOrderKey { DomainSize, Declaration, FewestConstraints, MostConstraints };

struct MethodRow {
    SearchMethod choice;
    std::string_view name;       // the command line's value
    std::string_view shortName;  // a second accepted value; empty for none
    std::string_view label;      // the settings dialog's item
    SearchFunction run;
    bool usesPropagation;  // the propagation algorithm takes part (and is named with the method)
};

struct PropagationRow {
    PropagationChoice choice;
    std::string_view name;
    std::string_view shortName;
    std::string_view label;
    std::unique_ptr<PropagationAlgorithm> (*make)();
    PrePass prePass;
};

struct VariableOrderingRow {
    VariableOrdering choice;
    std::string_view name;
    std::string_view shortName;
    std::string_view label;
    std::unique_ptr<VariableHeuristic> (*make)();
    VariableOrderKey orderKey;
};

struct ValueOrderingRow {
    ValueOrdering choice;
    std::string_view name;
    std::string_view shortName;
    std::string_view label;
    std::unique_ptr<ValueHeuristic> (*make)();
};

// Each table in settings-index order.
std::span<const MethodRow> searchMethods();
std::span<const PropagationRow> propagationAlgorithms();
std::span<const VariableOrderingRow> variableOrderings();
std::span<const ValueOrderingRow> valueOrderings();

// The row of a choice; a value outside the table falls back to the first row, as the
// settings dialog's lists do.
template <class Row, class Choice>
const Row& rowOf(std::span<const Row> rows, Choice choice) {
    for (const Row& row : rows) {
        if (row.choice == choice) return row;
    }
    return rows.front();
}

// The choice a command-line value names (its name or its short name), if any.
template <class Row>
std::optional<decltype(Row::choice)> choiceNamed(std::span<const Row> rows, std::string_view value) {
    for (const Row& row : rows) {
        if (row.name == value || (!row.shortName.empty() && row.shortName == value)) return row.choice;
    }
    return std::nullopt;
}

// The settings index of a choice: the position of its row (0 for a value outside the table, as
// rowOf falls back to the first row).
template <class Row, class Choice>
std::int32_t indexOf(std::span<const Row> rows, Choice choice) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].choice == choice) return static_cast<std::int32_t>(i);
    }
    return 0;
}

// The choice at a settings index, when one is there.
template <class Row>
std::optional<decltype(Row::choice)> choiceAt(std::span<const Row> rows, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) return std::nullopt;
    return rows[static_cast<std::size_t>(index)].choice;
}

// What the search needs of the strategy objects a problem points to: the pre-pass of its
// propagation algorithm (node consistency for one outside the catalog), and the key of its
// variable ordering (none for one outside the catalog, which the search then asks).
PrePass prePassOf(const PropagationAlgorithm& algorithm);
std::optional<VariableOrderKey> orderKeyOf(const VariableHeuristic* heuristic);
