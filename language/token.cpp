#include "language/token.h"

IntToken IntToken::outOfRange(std::string digits) {
    // Only 2147483648 has a 32-bit reading (as the smallest integer, after a minus sign).
    IntToken token(digits == "2147483648" ? INT32_MIN : 0);
    token.outOfRange_ = true;
    token.digits_ = std::move(digits);
    return token;
}

std::string IntToken::toString() const { return outOfRange_ ? digits_ : std::to_string(value_); }
