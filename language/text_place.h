#pragma once
// A place in a problem text as people count it: lines end at line feeds (a carriage return is a
// blank, as the lexer sees it), lines and columns count from 1, columns in bytes.

#include <cstddef>
#include <string_view>

#include "model/csp_exception.h"

struct TextPlace {
    std::size_t offset = 0;  // bytes before the place
    std::size_t length = 0;  // bytes of the token there; 0 at the end of the text
    std::size_t line = 1;
    std::size_t column = 1;
    bool operator==(const TextPlace&) const = default;
};

// The line and column of span in text; a span beyond the text is taken at its end.
TextPlace placeInText(std::string_view text, TextSpan span);
