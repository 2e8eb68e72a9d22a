// Forward checking by support tables: the engine's side of search/support_table.h.

#include <algorithm>
#include <bit>

#include "model/csp.h"
#include "search/search_engine.h"
#include "search/search_observer.h"

namespace {

// Tells an observer of each value a word of bits removed, as runs of consecutive values.
void tellRemovedBits(SearchObserver& observer, Variable& variable, std::int64_t base, std::uint64_t removed) {
    while (removed != 0) {
        const int first = std::countr_zero(removed);
        const int length = std::countr_one(removed >> first);
        observer.onRemoval(variable, static_cast<std::int32_t>(base + first),
                           static_cast<std::int32_t>(base + first + length - 1));
        if (first + length >= 64) break;
        removed &= ~((length == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << length) - 1)) << first);
    }
}

}  // namespace

namespace {

// A group is tabled only once it has been revised this often: a search that meets a constraint
// once or twice (the first solution of a long chain) would spend more on the table than it saves.
constexpr std::uint8_t kRevisionsBeforeTable = 64;
constexpr std::uint8_t kTabled = kRevisionsBeforeTable + 1;
constexpr std::uint8_t kNotTabled = kRevisionsBeforeTable + 2;

}  // namespace

// Small enough to be inlined into every revision, which mostly finds the question settled.
const SearchEngine::GroupTables* SearchEngine::tablesOfGroup(std::uint32_t group) {
    if (group < groupTabled_.size()) {
        const std::uint8_t state = groupTabled_[group];
        if (state == kTabled) return groupTables_[group].get();
        if (state == kNotTabled) return nullptr;
    }
    return considerTables(group);
}

const SearchEngine::GroupTables* SearchEngine::considerTables(std::uint32_t group) {
    if (groupTabled_.size() <= group) {
        groupTabled_.resize(groups_.size(), 0);
        groupTables_.resize(groups_.size());
    }
    std::uint8_t& state = groupTabled_[group];
    if (++state < kRevisionsBeforeTable) return nullptr;
    state = kNotTabled;
    const Group& g = groups_[group];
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
                               [&](std::uint32_t c) { return compiled_[c].exact(); });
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
                values_[bound] = value;  // read by the linear form alone: no support test is under way
                tables.checks[side][static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(linearChecks(g, free));
            }
        }
    }
    state = kTabled;
    return &tables;
}

bool SearchEngine::supportsValue(std::uint32_t group, Slot bound, std::int32_t value) {
    const GroupTables* tables = tables_ != nullptr ? tablesOfGroup(group) : nullptr;
    if (tables != nullptr && (tables->linear || tables->exact)) {
        const int side = bound == tables->slots[0] ? 0 : 1;
        const Slot free = tables->slots[1 - side];
        const CompoundDomain& domain = variableOfSlot(free).domain();
        const std::int64_t offset = std::int64_t{value} - tables->base[side];
        if (bound != free && offset >= 0 && offset < tables->width[side] && tables->words[side] == 1 &&
            domain.isCompact() && domain.base() == tables_->baseOf(free)) {
            if (++pollCounter_ % 1024 == 0) pollStop();
            const bool supported = (tables->rows[side][static_cast<std::size_t>(offset)] & domain.bits()) != 0;
            if (!domain.isEmpty()) {
                // The linear shortcut counts what it looked at; an enumeration over constraints that
                // compute exactly evaluates only the tuple that succeeds, all of them.
                statistics().checks += tables->linear ? tables->checks[side][static_cast<std::size_t>(offset)]
                                       : supported    ? tables->tables.size()
                                                      : 0;
            }
            return supported;
        }
    }
    const BindingScope scope(*this);
    bind(bound, value);
    return hasSupport(groups_[group]);
}

std::uint64_t SearchEngine::keepBits(Variable& variable, std::int32_t base, std::span<const Word> before,
                                     std::span<const Word> kept) {
    const std::uint64_t removed = bitCount(before) - bitCount(kept);
    if (removed == 0) return 0;
    problem_.savedVariables.record(variable);
    bitIntervals(kept, base, keptIntervals_);
    variable.domain().restoreIntervals(keptIntervals_.data(), keptIntervals_.size());
    noteChange(variable);
    statistics().removals += removed;
    if (observer_ != nullptr) {
        for (std::size_t w = 0; w < kept.size(); ++w) {
            tellRemovedBits(*observer_, variable, std::int64_t{base} + 64 * static_cast<std::int64_t>(w), before[w] & ~kept[w]);
        }
    }
    return removed;
}

bool SearchEngine::pruneByTables(std::uint32_t group, Slot given, std::int32_t value, Variable& target) {
    if (tables_ == nullptr) return false;
    const Slot slot = slotOf(target.position());
    const std::size_t words = tables_->wordsOf(slot);
    if (words == 0 || slot == given || !designates(target.position())) return false;
    const GroupTables* groupTables = tablesOfGroup(group);
    if (groupTables == nullptr || !groupTables->tables.front()->covers(given, value)) return false;
    const std::vector<const SupportTable*>& tables = groupTables->tables;
    const bool linear = groupTables->linear;
    const std::int32_t base = tables_->baseOf(slot);
    CompoundDomain& domain = target.domain();

    if (domain.isCompact() && words == 1 && domain.base() == base) {
        const Word before = domain.bits();
        Word kept = before;
        for (const SupportTable* table : tables) {
            if (linear) {
                // The linear shortcut counts one check per constraint, and stops once the domain is empty.
                if (kept == 0) break;
                ++statistics().checks;
            } else {
                // Each value is tested against the constraints in order up to the first that fails.
                statistics().checks += static_cast<std::uint64_t>(::bitCount(kept));
            }
            kept &= table->row(given, value)[0];
        }
        if (kept != before) {
            problem_.savedVariables.record(target);
            domain.setBits(kept);
            noteChange(target);
            statistics().removals += static_cast<std::uint64_t>(::bitCount(before & ~kept));
            if (observer_ != nullptr) tellRemovedBits(*observer_, target, base, before & ~kept);
        }
        return true;
    }

    bitsBefore_.resize(words);
    bitsAfter_.resize(words);
    domainBits(domain, base, bitsBefore_);
    std::copy(bitsBefore_.begin(), bitsBefore_.end(), bitsAfter_.begin());
    const std::span<Word> kept(bitsAfter_.data(), words);
    for (const SupportTable* table : tables) {
        if (linear) {
            if (std::all_of(kept.begin(), kept.end(), [](Word w) { return w == 0; })) break;
            ++statistics().checks;
        } else {
            statistics().checks += bitCount(kept);
        }
        const std::span<const Word> row = table->row(given, value);
        for (std::size_t w = 0; w < words; ++w) kept[w] &= row[w];
    }
    keepBits(target, base, std::span<const Word>(bitsBefore_.data(), words), kept);
    return true;
}
