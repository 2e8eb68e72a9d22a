#pragma once
// One relation of a problem with the set of variable names it mentions.

#include <memory>
#include <set>
#include <string>

#include "model/expression.h"

class Environment;

class Constraint {
public:
    // Takes the relation; collects its identifier names once.
    explicit Constraint(std::unique_ptr<Exp> relation);
    Constraint(const Constraint& other);
    Constraint& operator=(const Constraint&) = delete;

    std::string toString() const { return relation_->toString(); }
    // Does the relation hold under env? Passes on evaluation errors (unbound name, division by zero).
    bool isSatisfied(const Environment& env) const;

    const Exp& relation() const { return *relation_; }
    // Ascending byte order.
    const std::set<std::string>& variableNames() const { return variableNames_; }

private:
    std::unique_ptr<Exp> relation_;
    std::set<std::string> variableNames_;
};
