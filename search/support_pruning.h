#pragma once
// Forward checking and support tests by support tables (search/support_table.h), for groups
// over two names with small domains: a few word operations instead of an evaluation per value,
// with the same values removed, the same answers and the same checks counted
// (search/check_count.h). A group gets its tables only once it has been revised often enough.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/variable.h"
#include "search/constraint_groups.h"
#include "search/constraint_index.h"
#include "search/domain_changes.h"
#include "search/search_statistics.h"
#include "search/support_table.h"
#include "search/support_tester.h"
#include "search/variable_slots.h"
#include "search/check_count.h"

class TablePruning {
public:
    // usesTables: false leaves every question to the plain paths.
    TablePruning(bool usesTables, const VariableSlots& slots, const ConstraintIndex& constraints,
                 ConstraintGroups& groups, SupportTester& tester, DomainChanges& changes, SearchStatistics& statistics);
    ~TablePruning();

    // The same as forward checking target against the group's constraints with the slot given
    // taking value, when every constraint of the group has a table and target's domain is
    // small. False, with nothing done, otherwise.
    // The common case (a tabled pair's merged row over one word, a compact target) is inlined
    // into forward checking's walk over the links; the rest goes out of line.
    bool pruneByTables(std::uint32_t group, Slot given, std::int32_t value, Variable& target);
    // The support test of the group with the slot bound taking value and nothing else bound, by
    // the tables where it can.
    bool supportsValue(std::uint32_t group, Slot bound, std::int32_t value);

private:
    // A group is tabled only once its constraints have been revised this often together: a
    // search that meets a constraint once or twice (the first solution of a long chain) would
    // spend more on the table than it saves, while a pair named by dozens pays for its tables
    // within a few. The states of groupTabled_ past the count of revisions follow.
    static constexpr std::uint8_t kRevisionsBeforeTable = 64;
    static constexpr std::uint8_t kTabled = kRevisionsBeforeTable + 1;
    static constexpr std::uint8_t kNotTabled = kRevisionsBeforeTable + 2;
    // A problem of few groups (a small graph's colouring) has its pairs over one-word windows
    // tabled at their first revision: their tables are a few words each, all of them together a
    // few hundred kilobytes at most, and a short search would otherwise spend much of its time
    // in the revisions before. A long chain keeps the wait: a table for each of its millions of
    // constraints would cost more memory than the constraints.
    static constexpr std::size_t kMostGroupsTabledAtOnce = 1024;
    bool tinyPair(const ConstraintGroups::Group& group) const;

    bool pruneByTablesOutOfLine(std::uint32_t group, Slot given, std::int32_t value, Variable& target);

    // The tables of a group's constraints in order, and what support tests over them need.
    // Constraints over which the values still standing in a pruning stay the same: each costs
    // the checks of those values.
    struct Run {
        std::uint32_t length;  // constraints
        Word standing;         // the values the constraints before the run leave
    };
    struct GroupTables {
        // Each constraint's table, in order; empty when a pair named by many constraints keeps
        // only the merged rows below.
        std::vector<const SupportTable*> tables;
        std::size_t constraints = 0;
        bool linear = false;  // every constraint linear and exact: tests take the linear shortcut
        bool exact = false;   // every constraint computes exactly: an enumeration evaluates only a success
        Slot slots[2] = {0, 0};
        // By the bound slot (0: the first): its window, and for each of its values the values of
        // the other slot that satisfy every constraint, and the checks the linear shortcut counts.
        std::int64_t base[2] = {0, 0};
        std::int64_t width[2] = {0, 0};
        std::size_t words[2] = {0, 0};
        std::vector<Word> rows[2];
        std::vector<std::uint32_t> checks[2];
        // Where the other slot's window is one word: for each value the runs of the group's
        // constraints, so that a pruning by the merged row counts the checks of the constraints
        // taken one by one.
        std::vector<std::uint32_t> runStart[2];  // by value: into runs, one more at the end
        std::vector<Run> runs[2];
    };
    // The checks forward checking by the constraints one by one counts, from the runs of the
    // bound slot's value at offset; before: the target's values, kept: those the merged row keeps.
    std::uint64_t checksOfPruning(const GroupTables& tables, int side, std::size_t offset, Word before,
                                  Word kept) const;
    // The group's tables, when the group names two slots and every constraint has one; null
    // otherwise.
    const GroupTables* tablesOfGroup(std::uint32_t group);
    // Counts a revision of a group not yet settled, and makes its tables once it has had enough.
    const GroupTables* considerTables(std::uint32_t group);

    const VariableSlots& slots_;
    const ConstraintIndex& constraints_;
    ConstraintGroups& groups_;
    SupportTester& tester_;
    DomainChanges& changes_;
    SearchStatistics& statistics_;
    std::unique_ptr<SupportTables> tables_;  // null when tables are not used
    bool fewGroups_ = false;                 // the problem's groups are tabled at once where tiny
    std::vector<std::uint8_t> groupTabled_;  // by group: revisions so far, then whether it has tables
    std::vector<std::unique_ptr<GroupTables>> groupTables_;  // by group: null until tabled
    std::vector<Word> bitsBefore_;
    std::vector<Word> bitsAfter_;
};

inline bool TablePruning::pruneByTables(std::uint32_t group, Slot given, std::int32_t value, Variable& target) {
    // The same conditions and the same work as the out-of-line path's first case, read from the
    // group's tables alone: a tabled group's state no longer moves, so skipping the path counts
    // no revision differently.
    if (group < groupTabled_.size() && groupTabled_[group] == kTabled) {
        const GroupTables& tables = *groupTables_[group];
        const int side = given == tables.slots[0] ? 0 : 1;
        CompoundDomain& domain = target.domain();
        const auto offset = static_cast<std::uint64_t>(std::int64_t{value} - tables.base[side]);
        const std::uint32_t position = target.position();
        // The target is the variable the other slot's name designates: one load.
        if (tables.words[side] == 1 && offset < static_cast<std::uint64_t>(tables.width[side]) && domain.isCompact() &&
            domain.base() == tables.base[1 - side] && slots_.firstOf(tables.slots[1 - side]) == position) {
            const Word before = domain.bits();
            const Word kept = before & tables.rows[side][offset];
            statistics_.checks += checksOfPruning(tables, side, offset, before, kept);
            changes_.keepWord(target, static_cast<std::int32_t>(tables.base[1 - side]), kept);
            return true;
        }
    }
    return pruneByTablesOutOfLine(group, given, value, target);
}

// Inlined into every pruning by a merged row.
inline std::uint64_t TablePruning::checksOfPruning(const GroupTables& tables, int side, std::size_t offset, Word before,
                                                   Word kept) const {
    // Values only go: once the merged row keeps some, every constraint met some.
    if (tables.linear && kept != 0) return tables.constraints;
    std::uint64_t checks = 0;
    const std::vector<Run>& runs = tables.runs[side];
    const std::uint32_t end = tables.runStart[side][offset + 1];
    for (std::uint32_t r = tables.runStart[side][offset]; r < end; ++r) {
        const Word standing = before & runs[r].standing;
        if (standing == 0) break;  // nothing left to remove, nor to count
        checks += runs[r].length * check_count::ofTablePruningStep(tables.linear, standing);
    }
    return checks;
}
