/*
 * Formats numbers in a fixed Italian locale, independent of the system's.
 */
#include "app/common/reader_numbers.h"

namespace reader_numbers {

const QLocale& locale() {
    static const QLocale italian(QLocale::Italian, QLocale::Italy);
    return italian;
}

QString count(std::uint64_t value) { return locale().toString(static_cast<qulonglong>(value)); }

QString fixed(double value, int decimals) { return locale().toString(value, 'f', decimals); }

// Fifteen digits hide binary rounding: 0.1 + 0.2 reads "0,3".
QString seconds(double value) { return locale().toString(value, 'g', 15); }

}  // namespace reader_numbers
