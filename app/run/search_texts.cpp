#include "app/run/search_texts.h"

#include "app/common/reader_numbers.h"

namespace search_texts {
namespace {

QString label(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

QString methodOf(const SolveSettings& settings) {
    const MethodRow& row = rowOf(searchMethods(), settings.methodIndex);
    const QString method = label(row.label);
    if (!row.usesPropagation) return method;
    return method + QStringLiteral(", ") + label(rowOf(propagationAlgorithms(), settings.propagationIndex).label);
}

QString reduction() {
    return QStringLiteral("Applica Consistenza (") +
           label(rowOf(propagationAlgorithms(), PropagationChoice::ArcConsistency).label) + QStringLiteral(")");
}

QString counts(const SearchStatistics& statistics) {
    return QStringLiteral("nodi %1, fallimenti %2, verifiche %3, rimozioni %4")
        .arg(statistics.nodes)
        .arg(statistics.failures)
        .arg(statistics.checks)
        .arg(statistics.removals);
}

QString seconds(double seconds) { return QString::asprintf("%.15g", seconds); }

QString solveSummary(const SolveOutcome& outcome) {
    // For the status bar, to be read: grouped thousands and a decimal comma, unlike the dialog's boxes.
    using reader_numbers::count;
    const QString found = outcome.count == 1 ? QStringLiteral("1 soluzione")
                                             : QStringLiteral("%1 soluzioni").arg(count(static_cast<std::uint64_t>(outcome.count)));
    const SearchStatistics& statistics = outcome.statistics;
    return found + QStringLiteral(" in ") + reader_numbers::seconds(outcome.seconds) + QStringLiteral(" s \u2014 ") +
           QStringLiteral("nodi %1, fallimenti %2, verifiche %3, rimozioni %4")
               .arg(count(statistics.nodes), count(statistics.failures), count(statistics.checks), count(statistics.removals));
}

QString interrupted() {
    return QStringLiteral("Ricerca interrotta: sono elencate le soluzioni trovate fino all'interruzione.");
}

QString reductionInterrupted() {
    return QStringLiteral("Applicazione della consistenza interrotta: nessun documento aperto.");
}

}  // namespace search_texts
