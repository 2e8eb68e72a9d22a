#pragma once
// Abstract set of 32-bit integers that a variable may still take, and its iterator.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

class DomainIterator {
public:
    virtual bool hasNext() const = 0;
    // The next member in ascending order; throws VarException "No Elements in Domain" at the end.
    virtual std::int32_t next() = 0;
    // Repositions after the domain changed under the walk (typically: the value just returned was removed).
    virtual void resync() = 0;
    virtual ~DomainIterator() = default;
};

class Domain {
public:
    virtual void addValue(std::int32_t value) = 0;
    virtual void addRange(std::int32_t low, std::int32_t high) = 0;
    virtual void removeValue(std::int32_t value) = 0;
    virtual void removeRange(std::int32_t low, std::int32_t high) = 0;
    virtual void reduceTo(std::int32_t value) = 0;
    virtual std::unique_ptr<DomainIterator> createIterator() const = 0;
    virtual bool contains(std::int32_t value) const = 0;
    virtual bool isEmpty() const = 0;
    // Both throw VarException "No elements in Domain" on an empty domain.
    virtual std::int32_t minValue() const = 0;
    virtual std::int32_t maxValue() const = 0;
    // Number of members, saturated at the largest 32-bit integer.
    virtual std::int32_t size() const = 0;
    // Diagnostic dump, one "[ low , high ]" line per interval.
    virtual void print(std::ostream& out) const = 0;
    void print() const;
    // Problem-language form, e.g. [1..3, 5].
    virtual std::string toString() const = 0;
    virtual ~Domain() = default;
};
