#pragma once
// Numbers as the workbench's readers write them: the Italian grouping of thousands and the
// decimal comma ("69.450.430", "0,004"). For counts and times shown to be read; never for the
// texts of the solutions dialog, the problem's own values, or what is copied for other programs.

#include <QLocale>
#include <QString>
#include <cstdint>

namespace reader_numbers {

const QLocale& locale();
QString count(std::uint64_t value);
// value with the given number of decimals.
QString fixed(double value, int decimals);
// A time in seconds to as many digits as it has, up to fifteen ("0,004", "12,5").
QString seconds(double value);

}  // namespace reader_numbers
