/*
 * Answers pruning and support questions by masking a domain's word with a precomputed row. Both
 * kinds of question reach a group's tables through tablesOfGroup, which reads one state byte:
 * below the threshold it counts revisions, and afterwards it says for good whether the group has
 * tables. considerTables moves that byte and merges the constraints' tables into rows indexed by
 * value minus window base. Where the tables cannot answer, pruning returns false with the domain
 * untouched, and supportsValue asks the tester instead.
 */
#include "search/support_pruning.h"

#include <algorithm>

#include "search/check_count.h"

TablePruning::TablePruning(bool usesTables, const VariableSlots& slots, const ConstraintIndex& constraints,
                           ConstraintGroups& groups, SupportTester& tester, DomainChanges& changes,
                           SearchStatistics& statistics)
    : slots_(slots), constraints_(constraints), groups_(groups), tester_(tester), changes_(changes),
      statistics_(statistics) {
    // Left null, tables_ turns both kinds of question away before tablesOfGroup is called; the
    // code behind that call dereferences it without a test.
    if (usesTables) tables_ = std::make_unique<SupportTables>(constraints_.all(), tester_.slotBounds());
}

TablePruning::~TablePruning() = default;

// Small enough to be inlined into every revision, which mostly finds the question settled.
const TablePruning::GroupTables* TablePruning::tablesOfGroup(std::uint32_t group) {
    // A group beyond the end of the array has not been seen yet, and any state up to
    // kRevisionsBeforeTable is still a count; both go on to considerTables.
    if (group < groupTabled_.size()) {
        const std::uint8_t state = groupTabled_[group];
        if (state == kTabled) return groupTables_[group].get();
        if (state == kNotTabled) return nullptr;
    }
    return considerTables(group);
}

bool TablePruning::tinyPair(const ConstraintGroups::Group& group) const {
    return group.slots.size() == 2 && tables_->wordsOf(group.slots[0]) == 1 && tables_->wordsOf(group.slots[1]) == 1;
}

const TablePruning::GroupTables* TablePruning::considerTables(std::uint32_t group) {
    // Grows to cover all present groups at once, with zero as "no revision yet". Tables already
    // made stay where they are on the heap, so pointers to them survive the resize.
    if (groupTabled_.size() <= group) {
        groupTabled_.resize(groups_.count(), 0);
        groupTables_.resize(groups_.count());
        fewGroups_ = groups_.count() <= kMostGroupsTabledAtOnce;
    }
    std::uint8_t& state = groupTabled_[group];
    // Jumping to the threshold lets a tiny pair pass both tests below on its first revision.
    if (++state == 1 && fewGroups_ && tinyPair(groups_.group(group))) state = kRevisionsBeforeTable;
    // The group's size is looked at every fourth revision only: most groups are never tabled.
    if (state < kRevisionsBeforeTable && state % 4 != 0) return nullptr;
    const ConstraintGroups::Group& g = groups_.group(group);
    // Revisions are weighed by the number of constraints: with 16 constraints the group passes at
    // its 4th revision (4 * 16 = 64), with three at its 24th (72, as the 20th gives only 60), with
    // one at its 64th.
    if (state * g.constraints.size() < kRevisionsBeforeTable) return nullptr;
    // Set before the remaining tests so that each early return below settles the group as
    // untabled; only the end of the method changes it to kTabled.
    state = kNotTabled;
    if (g.slots.size() != 2) return nullptr;
    // A pair named by many constraints keeps only the merged rows, and only over windows of one
    // word: a table per constraint would cost more memory than the constraints themselves.
    constexpr std::size_t kMostTabledConstraints = 16;
    const bool keepsEach = g.constraints.size() <= kMostTabledConstraints;
    if (!keepsEach && (tables_->wordsOf(g.slots[0]) != 1 || tables_->wordsOf(g.slots[1]) != 1)) return nullptr;
    std::vector<std::unique_ptr<SupportTable>> passing;  // the tables that are not kept
    std::vector<const SupportTable*> parts;
    for (std::uint32_t c : g.constraints) {
        if (keepsEach) {
            parts.push_back(tables_->of(c));
        } else {
            // The passing vector owns these tables until the method returns, and parts merely
            // points at them. That is why they are not copied into GroupTables::tables, which
            // stays empty for such a group.
            passing.push_back(tables_->passing(c));
            parts.push_back(passing.back().get());
        }
        // One constraint without a table rules out the whole group, since a merged row must stand
        // for all of them.
        if (parts.back() == nullptr) return nullptr;
    }
    // Made only for the groups that get tables: most groups never do.
    groupTables_[group] = std::make_unique<GroupTables>();
    GroupTables& tables = *groupTables_[group];
    if (keepsEach) tables.tables = parts;
    tables.constraints = parts.size();
    tables.linear = g.allLinear;
    tables.exact = std::all_of(g.constraints.begin(), g.constraints.end(),
                               [&](std::uint32_t c) { return constraints_.compiled(c).exact(); });
    // Both directions are built, as either slot may be the one given. The bound slot's values
    // index the rows, and the bits of a row are values of the free slot.
    for (int side = 0; side < 2; ++side) {
        const Slot bound = g.slots[side];
        const Slot free = g.slots[1 - side];
        tables.slots[side] = bound;
        tables.base[side] = tables_->baseOf(bound);
        tables.width[side] = static_cast<std::int64_t>(tables_->widthOf(bound));
        tables.words[side] = tables_->wordsOf(free);
        std::vector<Word>& rows = tables.rows[side];
        // All ones is the neutral start for the ANDs below. The rows lie one after another: with
        // width 3 and 2 words each, the row of k = 2 starts at word 4.
        rows.assign(static_cast<std::size_t>(tables.width[side]) * tables.words[side], ~Word{0});
        if (tables.linear) tables.checks[side].resize(static_cast<std::size_t>(tables.width[side]));
        const bool runs = tables.words[side] == 1;
        for (std::int64_t k = 0; k < tables.width[side]; ++k) {
            const auto value = static_cast<std::int32_t>(tables.base[side] + k);
            Word* row = rows.data() + static_cast<std::size_t>(k) * tables.words[side];
            if (runs) tables.runStart[side].push_back(static_cast<std::uint32_t>(tables.runs[side].size()));
            for (const SupportTable* table : parts) {
                if (runs) {
                    std::vector<Run>& list = tables.runs[side];
                    // The row is recorded before this constraint narrows it. If the first
                    // constraint leaves 0110 and the second removes nothing more, three
                    // constraints give the runs {1, all ones} and {2, 0110}. The size test keeps a
                    // run from joining one of the previous value.
                    if (list.size() > tables.runStart[side].back() && list.back().standing == row[0]) {
                        ++list.back().length;
                    } else {
                        list.push_back(Run{1, row[0]});
                    }
                }
                const std::span<const Word> part = table->row(bound, value);
                for (std::size_t w = 0; w < tables.words[side]; ++w) row[w] &= part[w];
            }
            // Worked out once per value here, so that supportsValue can add the count without
            // evaluating the constraints.
            if (tables.linear) {
                tester_.place(bound, value);
                tables.checks[side][static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(tester_.linearChecks(g, free));
            }
        }
        // Closes the last value's range: width 3 gives 4 entries, and checksOfPruning can read
        // offset + 1 for any offset in the window.
        if (runs) tables.runStart[side].push_back(static_cast<std::uint32_t>(tables.runs[side].size()));
    }
    state = kTabled;
    return &tables;
}

bool TablePruning::supportsValue(std::uint32_t group, Slot bound, std::int32_t value) {
    const GroupTables* tables = tables_ != nullptr ? tablesOfGroup(group) : nullptr;
    if (tables != nullptr && (tables->linear || tables->exact)) {
        const int side = bound == tables->slots[0] ? 0 : 1;
        const Slot free = tables->slots[1 - side];
        const CompoundDomain& domain = slots_.variableOfSlot(free).domain();
        const std::int64_t offset = std::int64_t{value} - tables->base[side];
        // The row and the domain's word can be ANDed only if both start at the same base value,
        // and the offset must be inside the window before it indexes rows. If a condition fails,
        // the tester answers below.
        if (bound != free && offset >= 0 && offset < tables->width[side] && tables->words[side] == 1 &&
            domain.isCompact() && domain.base() == tables_->baseOf(free)) {
            tester_.countTest();
            const bool supported = (tables->rows[side][static_cast<std::size_t>(offset)] & domain.bits()) != 0;
            // An empty domain adds no checks; the test itself has been counted above.
            if (!domain.isEmpty()) {
                const std::uint32_t linearChecks = tables->linear ? tables->checks[side][static_cast<std::size_t>(offset)] : 0;
                statistics_.checks += check_count::ofTableSupport(tables->linear, linearChecks, supported, tables->constraints);
            }
            return supported;
        }
    }
    // Unbinds also when the test throws: a later test must not meet this binding.
    struct Unbind {
        SupportTester& tester;
        ~Unbind() { tester.unbindAll(); }
    } unbind{tester_};
    tester_.bind(bound, value);
    return tester_.hasSupport(groups_.group(group));
}

bool TablePruning::pruneByTablesOutOfLine(std::uint32_t group, Slot given, std::int32_t value, Variable& target) {
    if (tables_ == nullptr) return false;
    const Slot slot = slots_.slotOf(target.position());
    const std::size_t words = tables_->wordsOf(slot);
    // These refusals come before tablesOfGroup, so they do not count as a revision of the group.
    if (words == 0 || slot == given || !slots_.designates(target.position())) return false;
    const GroupTables* groupTables = tablesOfGroup(group);
    if (groupTables == nullptr) return false;
    const int side = given == groupTables->slots[0] ? 0 : 1;
    const std::int64_t offset = std::int64_t{value} - groupTables->base[side];
    if (offset < 0 || offset >= groupTables->width[side]) return false;
    const std::int32_t base = tables_->baseOf(slot);
    CompoundDomain& domain = target.domain();

    if (domain.isCompact() && words == 1 && domain.base() == base) {
        // One merged row for all the group's constraints; their checks counted in bulk.
        const auto k = static_cast<std::size_t>(offset);
        const Word before = domain.bits();
        const Word kept = before & groupTables->rows[side][k];
        statistics_.checks += checksOfPruning(*groupTables, side, k, before, kept);
        changes_.keepWord(target, base, kept);
        return true;
    }

    const std::vector<const SupportTable*>& tables = groupTables->tables;
    if (tables.empty()) return false;  // only merged rows, over one word: the plain path
    const bool linear = groupTables->linear;
    // The buffers are members so that their memory is reused from call to call; their contents
    // mean nothing between calls.
    bitsBefore_.resize(words);
    bitsAfter_.resize(words);
    domainBits(domain, base, bitsBefore_);
    std::copy(bitsBefore_.begin(), bitsBefore_.end(), bitsAfter_.begin());
    const std::span<Word> kept(bitsAfter_.data(), words);
    for (const SupportTable* table : tables) {
        // Counted before the AND, because each constraint is charged for the values its
        // predecessors left standing. Counting afterwards would change the statistics though not
        // the values removed.
        statistics_.checks += check_count::ofTablePruningStep(linear, std::span<const Word>(kept));
        const std::span<const Word> row = table->row(given, value);
        for (std::size_t w = 0; w < words; ++w) kept[w] &= row[w];
    }
    changes_.keepBits(target, base, std::span<const Word>(bitsBefore_.data(), words), kept);
    return true;
}
