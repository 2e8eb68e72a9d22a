/*
 * Gives every variable its starting key, then answers each choice from the order's best entry
 * instead of scanning; with no key the order stays null and the choice is null too.
 */
#include "search/kept_ordering.h"

KeptOrdering::KeptOrdering(std::optional<VariableOrderKey> key, const VariableSlots& slots,
                           const ConstraintIndex& constraints)
    : slots_(slots) {
    if (!key) return;
    key_ = *key;
    const bool counts = key_ == VariableOrderKey::FewestConstraints || key_ == VariableOrderKey::MostConstraints;
    if (counts) {
        staticKeys_.resize(slots_.variableCount());
        for (std::uint32_t p = 0; p < slots_.variableCount(); ++p) {
            const auto count = static_cast<std::int64_t>(constraints.onSlot(slots_.slotOf(p)).size());
            // Negated because the smallest key is chosen: 7 constraints give -7, which comes
            // before the -3 of a variable with 3.
            staticKeys_[p] = key_ == VariableOrderKey::FewestConstraints ? count : -count;
        }
    }
    order_ = std::make_unique<VariableOrder>(slots_.variableCount());
    for (std::uint32_t p = 0; p < slots_.variableCount(); ++p) order_->update(p, keyOf(slots_.variableAt(p)));
}

Variable* KeptOrdering::choice() const {
    const std::int64_t best = order_ ? order_->best() : -1;
    return best < 0 ? nullptr : &slots_.variableAt(static_cast<std::uint32_t>(best));
}
