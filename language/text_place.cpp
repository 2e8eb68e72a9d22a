/*
 * Turns a byte span into a line and column by counting the line feeds before it, after clamping it
 * to the text.
 */
#include "language/text_place.h"

#include <algorithm>

TextPlace placeInText(std::string_view text, TextSpan span) {
    TextPlace place;
    place.offset = std::min(span.offset, text.size());
    place.length = std::min(span.length, text.size() - place.offset);
    const std::string_view before = text.substr(0, place.offset);
    place.line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lineFeed = before.rfind('\n');
    // In "ab\ncd", offset 4 follows the line feed at 2, so the column is 1 + 4 - 3 = 2.
    place.column = 1 + place.offset - (lineFeed == std::string_view::npos ? 0 : lineFeed + 1);
    return place;
}
