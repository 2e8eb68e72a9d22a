#pragma once
// Which value of the chosen variable the search tries next.

#include <cstdint>

#include "model/domain.h"

class ValueHeuristic {
public:
    // A member of domain; the domain's VarException when it is empty.
    virtual std::int32_t selectValue(const Domain& domain) const = 0;
    virtual ~ValueHeuristic() = default;
};

class GrowingOrderHeuristic final : public ValueHeuristic {
public:
    std::int32_t selectValue(const Domain& domain) const override { return domain.minValue(); }
};

class DecreasingOrderHeuristic final : public ValueHeuristic {
public:
    std::int32_t selectValue(const Domain& domain) const override { return domain.maxValue(); }
};
