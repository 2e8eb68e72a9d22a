/*
 * Turns a domain into text for a node: marked() walks the domain's intervals and the struck ranges
 * in step, which must both ascend, and emits kept and struck pieces in order of value.
 */
#include "app/graph/domain_text.h"

#include <QStringList>

namespace domain_text {
namespace {

QString piece(std::int32_t low, std::int32_t high) {
    return low == high ? QString::number(low) : QStringLiteral("%1..%2").arg(low).arg(high);
}

}  // namespace

QString plain(const CompoundDomain& domain) { return QString::fromStdString(domain.toString()); }

QString marked(const CompoundDomain& domain, const std::vector<Interval>& struck) {
    QStringList pieces;
    std::size_t next = 0;  // the first struck range not wholly before the interval
    for (const Interval& interval : domain.intervals()) {
        // Start of what is still unprinted; 64 bits wide because high + 1 below would overflow at
        // the largest 32-bit value.
        std::int64_t from = interval.low;
        while (next < struck.size() && struck[next].high < interval.low) ++next;
        // Starts at next without moving it, since one struck range may reach into the following
        // interval too. For 1..5 with 2..3 struck, the pieces are 1, struck 2..3 and, after the
        // loop, 4..5.
        for (std::size_t s = next; s < struck.size() && struck[s].low <= interval.high; ++s) {
            const std::int64_t low = std::max<std::int64_t>(struck[s].low, interval.low);
            const std::int64_t high = std::min<std::int64_t>(struck[s].high, interval.high);
            if (low > from) pieces << piece(static_cast<std::int32_t>(from), static_cast<std::int32_t>(low - 1));
            pieces << QStringLiteral("<s style=\"color:#c62828\">%1</s>")
                          .arg(piece(static_cast<std::int32_t>(low), static_cast<std::int32_t>(high)));
            from = high + 1;
        }
        if (from <= interval.high) pieces << piece(static_cast<std::int32_t>(from), interval.high);
    }
    if (pieces.size() > kShownPieces) {
        pieces = pieces.mid(0, kShownPieces);
        pieces << QStringLiteral("...");
    }
    return QStringLiteral("[") + pieces.join(QStringLiteral(", ")) + QStringLiteral("]");
}

}  // namespace domain_text
