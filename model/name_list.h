#pragma once
// The distinct variable names of a relation in ascending byte order, packed into one string:
// each name is preceded by its length. Most constraints name a few short variables, and then
// the whole list fits inside the string object: no allocation of its own, where a set of
// strings costs a tree node per name.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

class NameList {
public:
    // A name of the list: a view of its bytes that also converts to a string where one is
    // wanted, so that code written for a set of strings reads the list as it is.
    class Name {
    public:
        explicit Name(std::string_view text) : text_(text) {}
        operator std::string_view() const { return text_; }
        operator std::string() const { return std::string(text_); }
        bool operator==(std::string_view other) const { return text_ == other; }

    private:
        std::string_view text_;
    };

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Name;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Name;

        Iterator() = default;
        Name operator*() const;
        Iterator& operator++();
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

        // At the length prefix of a name in a list's packed text (how the list makes its ends).
        explicit Iterator(const char* at) : at_(at) {}

    private:
        const char* at_ = nullptr;  // the length prefix of the current name
    };

    NameList() = default;
    explicit NameList(const std::set<std::string>& names);

    Iterator begin() const { return Iterator(packed_.data()); }
    Iterator end() const { return Iterator(packed_.data() + packed_.size()); }
    std::size_t size() const;  // counted: lists are short, and a count would cost eight bytes each
    bool empty() const { return packed_.empty(); }
    bool contains(std::string_view name) const;
    std::size_t count(std::string_view name) const { return contains(name) ? 1 : 0; }
    // The position of name in the list; size() when absent.
    std::size_t indexOf(std::string_view name) const;
    bool operator==(const NameList& other) const { return packed_ == other.packed_; }
    bool operator==(const std::set<std::string>& names) const;

private:
    std::string packed_;
};
