#include "search/support_pruning.h"

#include <algorithm>

#include "search/check_count.h"

namespace {

// A group is tabled only once it has been revised this often: a search that meets a constraint
// once or twice (the first solution of a long chain) would spend more on the table than it saves.
constexpr std::uint8_t kRevisionsBeforeTable = 64;
constexpr std::uint8_t kTabled = kRevisionsBeforeTable + 1;
constexpr std::uint8_t kNotTabled = kRevisionsBeforeTable + 2;

}  // namespace

TablePruning::TablePruning(bool usesTables, const VariableSlots& slots, const ConstraintIndex& constraints,
                           ConstraintGroups& groups, SupportTester& tester, DomainChanges& changes,
                           SearchStatistics& statistics)
    : slots_(slots), constraints_(constraints), groups_(groups), tester_(tester), changes_(changes),
      statistics_(statistics) {
    if (usesTables) tables_ = std::make_unique<SupportTables>(constraints_.all(), slots_.windows());
}

TablePruning::~TablePruning() = default;

// Small enough to be inlined into every revision, which mostly finds the question settled.
const TablePruning::GroupTables* TablePruning::tablesOfGroup(std::uint32_t group) {
    if (group < groupTabled_.size()) {
        const std::uint8_t state = groupTabled_[group];
        if (state == kTabled) return groupTables_[group].get();
        if (state == kNotTabled) return nullptr;
    }
    return considerTables(group);
}

const TablePruning::GroupTables* TablePruning::considerTables(std::uint32_t group) {
    if (groupTabled_.size() <= group) {
        groupTabled_.resize(groups_.count(), 0);
        groupTables_.resize(groups_.count());
    }
    std::uint8_t& state = groupTabled_[group];
    if (++state < kRevisionsBeforeTable) return nullptr;
    state = kNotTabled;
    const ConstraintGroups::Group& g = groups_.group(group);
    // A pair named by many constraints keeps its intervals: a table per constraint would cost
    // more memory than the constraints themselves, for a revision that the linear reasoning
    // already makes cheap.
    constexpr std::size_t kMostTabledConstraints = 16;
    if (g.slots.size() != 2 || g.constraints.size() > kMostTabledConstraints) return nullptr;
    // Made only for the groups that get tables: most groups never do.
    groupTables_[group] = std::make_unique<GroupTables>();
    GroupTables& tables = *groupTables_[group];
    for (std::uint32_t c : g.constraints) {
        const SupportTable* table = tables_->of(c);
        if (table == nullptr) {
            groupTables_[group].reset();
            return nullptr;
        }
        tables.tables.push_back(table);
    }
    tables.linear = g.allLinear;
    tables.exact = std::all_of(g.constraints.begin(), g.constraints.end(),
                               [&](std::uint32_t c) { return constraints_.compiled(c).exact(); });
    for (int side = 0; side < 2; ++side) {
        const Slot bound = g.slots[side];
        const Slot free = g.slots[1 - side];
        tables.slots[side] = bound;
        tables.base[side] = tables_->baseOf(bound);
        tables.width[side] = static_cast<std::int64_t>(tables_->widthOf(bound));
        tables.words[side] = tables_->wordsOf(free);
        std::vector<Word>& rows = tables.rows[side];
        rows.assign(static_cast<std::size_t>(tables.width[side]) * tables.words[side], ~Word{0});
        if (tables.linear) tables.checks[side].resize(static_cast<std::size_t>(tables.width[side]));
        for (std::int64_t k = 0; k < tables.width[side]; ++k) {
            const auto value = static_cast<std::int32_t>(tables.base[side] + k);
            Word* row = rows.data() + static_cast<std::size_t>(k) * tables.words[side];
            for (const SupportTable* table : tables.tables) {
                const std::span<const Word> part = table->row(bound, value);
                for (std::size_t w = 0; w < tables.words[side]; ++w) row[w] &= part[w];
            }
            if (tables.linear) {
                tester_.place(bound, value);
                tables.checks[side][static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(tester_.linearChecks(g, free));
            }
        }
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
        if (bound != free && offset >= 0 && offset < tables->width[side] && tables->words[side] == 1 &&
            domain.isCompact() && domain.base() == tables_->baseOf(free)) {
            tester_.countTest();
            const bool supported = (tables->rows[side][static_cast<std::size_t>(offset)] & domain.bits()) != 0;
            if (!domain.isEmpty()) {
                const std::uint32_t linearChecks = tables->linear ? tables->checks[side][static_cast<std::size_t>(offset)] : 0;
                statistics_.checks += check_count::ofTableSupport(tables->linear, linearChecks, supported, tables->tables.size());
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

bool TablePruning::pruneByTables(std::uint32_t group, Slot given, std::int32_t value, Variable& target) {
    if (tables_ == nullptr) return false;
    const Slot slot = slots_.slotOf(target.position());
    const std::size_t words = tables_->wordsOf(slot);
    if (words == 0 || slot == given || !slots_.designates(target.position())) return false;
    const GroupTables* groupTables = tablesOfGroup(group);
    if (groupTables == nullptr || !groupTables->tables.front()->covers(given, value)) return false;
    const std::vector<const SupportTable*>& tables = groupTables->tables;
    const bool linear = groupTables->linear;
    const std::int32_t base = tables_->baseOf(slot);
    CompoundDomain& domain = target.domain();

    if (domain.isCompact() && words == 1 && domain.base() == base) {
        Word kept = domain.bits();
        for (const SupportTable* table : tables) {
            if (kept == 0) break;  // nothing left to remove, nor to count
            statistics_.checks += check_count::ofTablePruningStep(linear, kept);
            kept &= table->row(given, value)[0];
        }
        changes_.keepWord(target, base, kept);
        return true;
    }

    bitsBefore_.resize(words);
    bitsAfter_.resize(words);
    domainBits(domain, base, bitsBefore_);
    std::copy(bitsBefore_.begin(), bitsBefore_.end(), bitsAfter_.begin());
    const std::span<Word> kept(bitsAfter_.data(), words);
    for (const SupportTable* table : tables) {
        statistics_.checks += check_count::ofTablePruningStep(linear, std::span<const Word>(kept));
        const std::span<const Word> row = table->row(given, value);
        for (std::size_t w = 0; w < words; ++w) kept[w] &= row[w];
    }
    changes_.keepBits(target, base, std::span<const Word>(bitsBefore_.data(), words), kept);
    return true;
}
