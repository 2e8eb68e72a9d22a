#pragma once
// Which value of the chosen variable the search tries next.

#include <cstdint>
#include <string>

#include "model/domain.h"

class ValueHeuristic {
public:
    // A member of domain; the domain's VarException when it is empty.
    virtual std::int32_t selectValue(const Domain& domain) const = 0;
    virtual ~ValueHeuristic() = default;

    const std::string& name() const { return name_; }

protected:
    explicit ValueHeuristic(std::string name) : name_(std::move(name)) {}

private:
    std::string name_;
};

class GrowingOrderHeuristic final : public ValueHeuristic {
public:
    GrowingOrderHeuristic() : ValueHeuristic("Growing Order Heuristic") {}
    std::int32_t selectValue(const Domain& domain) const override { return domain.minValue(); }
};

class DecreasingOrderHeuristic final : public ValueHeuristic {
public:
    DecreasingOrderHeuristic() : ValueHeuristic("Decreasing Order Heuristic") {}
    std::int32_t selectValue(const Domain& domain) const override { return domain.maxValue(); }
};
