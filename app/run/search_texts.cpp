/*
 * Turns the settings, counts and results of a search into the Italian text shown about it. The
 * functions keep no state and change nothing: they take outcome values and return a finished
 * string. Algorithm names are read from the command layer's own tables, so the texts follow any
 * renaming there. Figures come in two styles, plain digits from counts and seconds, grouped ones
 * from solveSummary.
 */
#include "app/run/search_texts.h"

#include <QStringList>
#include <algorithm>

#include "app/common/reader_numbers.h"

namespace search_texts {
namespace {

QString label(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

QString methodOf(const SolveSettings& settings) {
    const MethodRow& row = rowOf(searchMethods(), settings.methodIndex);
    const QString method = label(row.label);
    // Without propagation the chosen propagation index has no bearing on the text, so it is not
    // even looked up.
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

// asprintf ignores the locale, so 0.004 keeps its decimal point here, where solveSummary writes
// 0,004.
QString seconds(double seconds) { return QString::asprintf("%.15g", seconds); }

QString solveSummary(const SolveOutcome& outcome) {
    // For the status bar, to be read: grouped thousands and a decimal comma, unlike the dialog's boxes.
    using reader_numbers::count;
    // Zero takes the plural as well: "0 soluzioni".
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

QString reductionFoundNoSolution(const std::vector<std::string>& emptied) {
    const QString heading = QStringLiteral("Nessuna soluzione: la consistenza ha svuotato ");
    if (emptied.size() == 1) return heading + QStringLiteral("il dominio di ") + label(emptied.front()) + u'.';
    // A long list would push everything else off the status bar: three names, then how many more.
    constexpr std::size_t kNamed = 3;
    QStringList names;
    for (std::size_t k = 0; k < std::min(emptied.size(), kNamed); ++k) names << label(emptied[k]);
    // Five emptied domains a to e leave more at 2 and give "a, b, c e di altre 2 variabili"; four
    // give "a, b, c e di un'altra variabile"; two leave it at 0 and give "a e b". An empty list
    // must not get here, since takeLast needs a name to take.
    const std::size_t more = emptied.size() - static_cast<std::size_t>(names.size());
    QString list;
    if (more == 0) {
        const QString last = names.takeLast();
        list = names.join(QStringLiteral(", ")) + QStringLiteral(" e ") + last;
    } else {
        list = names.join(QStringLiteral(", ")) +
               (more == 1 ? QStringLiteral(" e di un'altra variabile") : QStringLiteral(" e di altre %1 variabili").arg(more));
    }
    return heading + QStringLiteral("i domini di ") + list + u'.';
}

}  // namespace search_texts
