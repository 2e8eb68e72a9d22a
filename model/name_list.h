#pragma once
// The distinct variable names of a relation in ascending byte order, packed one after the
// other, each preceded by its length: a view of bytes its owner keeps (a constraint keeps them
// in the block that holds its relation), where a set of strings costs a tree node per name.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <set>
#include <span>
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
    // packed: as pack makes it; must outlive the list.
    explicit NameList(std::string_view packed) : begin_(packed.data()), end_(packed.data() + packed.size()) {}
    // The bytes of a list of names (distinct, ascending).
    static std::string pack(const std::set<std::string>& names);
    static std::string pack(std::span<const std::string_view> names);

    Iterator begin() const { return Iterator(begin_); }
    Iterator end() const { return Iterator(end_); }
    std::size_t size() const;  // counted: lists are short, and a count would cost eight bytes each
    bool empty() const { return begin_ == end_; }
    bool contains(std::string_view name) const;
    std::size_t count(std::string_view name) const { return contains(name) ? 1 : 0; }
    bool operator==(const NameList& other) const { return packed() == other.packed(); }
    bool operator==(const std::set<std::string>& names) const;

private:
    std::string_view packed() const { return std::string_view(begin_, static_cast<std::size_t>(end_ - begin_)); }

    const char* begin_ = nullptr;
    const char* end_ = nullptr;
};
