/*
 * Builds the Italian wording for the graph window and the step view, one QString per call, with no
 * state kept between calls. Counts pass through one helper, so that numbers look alike in the
 * sentences. Two kinds of text come out: plain ones for titles, buttons and tooltips, which take
 * their arguments as they are, and ones for the step panel. That panel is set as HTML, so names,
 * constraints and values are escaped here before they go into the sentence.
 */
#include "app/graph/graph_strings.h"

#include <QFileInfo>

#include "app/common/reader_numbers.h"

namespace graph_strings {
namespace {

// A short name for the shared formatter; a change of number format belongs there, not in these
// texts.
QString count(std::size_t n) { return reader_numbers::count(n); }

}  // namespace

QString windowTitle(const QString& documentTitle) { return QStringLiteral("Grafo dei vincoli - %1").arg(documentTitle); }
QString stepsWindowTitle(const QString& documentTitle) {
    return QStringLiteral("Consistenza passo passo - %1").arg(documentTitle);
}

QString layingOut(std::size_t nodes, std::size_t edges) {
    return QStringLiteral("Disposizione del grafo in corso (%1 nodi, %2 archi)...").arg(count(nodes), count(edges));
}

// The four counts are strings handed to one arg call, which fills %1 to %4 in a single pass. The
// limits come from the caller, so the sentence stays right when they change.
QString tooLarge(std::size_t nodes, std::size_t edges, std::size_t maxNodes, std::size_t maxEdges) {
    return QStringLiteral("Il grafo è troppo grande per essere disegnato: %1 nodi e %2 archi, "
                          "al massimo %3 nodi e %4 archi.")
        .arg(count(nodes), count(edges), count(maxNodes), count(maxEdges));
}

QString layoutFailed(const QString& reason) {
    return QStringLiteral("Non è stato possibile disporre il grafo: %1.").arg(reason);
}

QString noVariables() { return QStringLiteral("Il problema non ha variabili: il grafo è vuoto."); }

QString zoomInText() { return QStringLiteral("Ingrandisci"); }
QString zoomInTip() { return QStringLiteral("Ingrandisce il disegno"); }
QString zoomOutText() { return QStringLiteral("Riduci"); }
QString zoomOutTip() { return QStringLiteral("Riduce il disegno"); }
QString fitText() { return QStringLiteral("Adatta alla finestra"); }
QString fitTip() { return QStringLiteral("Mostra tutto il grafo nella finestra"); }
QString exportPngText() { return QStringLiteral("Esporta PNG..."); }
QString exportPngTip() { return QStringLiteral("Salva il grafo come immagine PNG"); }
QString exportSvgText() { return QStringLiteral("Esporta SVG..."); }
QString exportSvgTip() { return QStringLiteral("Salva il grafo come disegno vettoriale SVG"); }

// Only the last suffix is dropped: prova.v2.tavi with svg true gives prova.v2 grafo.svg.
QString exportName(const QString& documentTitle, bool svg) {
    // "q6 grafo.png" for q6.tavi: the source's extension is no part of the picture's name.
    const QString base = QFileInfo(documentTitle).completeBaseName();
    // A title such as .tavi has nothing before its last dot, so its base is empty; the whole title
    // then stands in, giving .tavi grafo.png instead of a name that starts with a blank.
    return (base.isEmpty() ? documentTitle : base) + QStringLiteral(" grafo") +
           (svg ? QStringLiteral(".svg") : QStringLiteral(".png"));
}

QString restartText() { return QStringLiteral("Dall'inizio"); }
QString restartTip() { return QStringLiteral("Torna all'inizio, con tutti i vincoli nella coda"); }
QString restartTipWithoutQueue() { return QStringLiteral("Torna all'inizio della propagazione"); }
QString stepText() { return QStringLiteral("Passo"); }
QString stepTip() { return QStringLiteral("Esegue la revisione successiva"); }
QString runText() { return QStringLiteral("Esegui"); }
QString runTip() { return QStringLiteral("Esegue le revisioni una dopo l'altra fino alla fine; di nuovo, si ferma"); }
// The ampersand makes V the label's mnemonic, which moves to the speed box because the step window
// sets that box as the label's buddy.
QString speedText() { return QStringLiteral("&Velocità:"); }
QString speedTip() { return QStringLiteral("Revisioni mostrate al secondo mentre Esegui procede"); }
QString speedSuffix() { return QStringLiteral(" passi/s"); }
QString openReducedText() { return QStringLiteral("Apri il problema ridotto"); }
QString openReducedTip() {
    return QStringLiteral("Apre il problema ridotto in un nuovo documento, come Applica Consistenza");
}
QString queueHeading() { return QStringLiteral("Coda delle revisioni"); }
QString stepHeading() { return QStringLiteral("Passo corrente"); }
QString emptyQueue() { return QStringLiteral("(vuota)"); }
QString position(std::size_t step, std::size_t steps) {
    return QStringLiteral("Passo %1 di %2").arg(count(step), count(steps));
}
QString atStart(std::size_t constraints) {
    return QStringLiteral("All'inizio tutti i vincoli (%1) sono nella coda. Passo esegue la prima revisione.")
        .arg(count(constraints));
}
QString atStartWithoutQueue() {
    return QStringLiteral("All'inizio i domini sono quelli da cui parte la propagazione. Passo esegue la prima "
                          "revisione.");
}
// Both arguments go into one arg call: with two chained calls, a %2 inside the variable's name
// would be replaced by the constraint.
QString revision(const QString& variable, const QString& constraint) {
    return QStringLiteral("Revisione del dominio di <b>%1</b> rispetto al vincolo <b>%2</b>.")
        .arg(variable.toHtmlEscaped(), constraint.toHtmlEscaped());
}
// There is no tag here, yet the text ends up in the same HTML panel, so the values are escaped
// too.
QString removes(const QString& values) {
    return QStringLiteral("Valori senza supporto, tolti: %1").arg(values.toHtmlEscaped());
}
QString removesNothing() { return QStringLiteral("Ogni valore ha un supporto: nessun valore tolto."); }
QString requeues(const QString& constraints) {
    return QStringLiteral("Rimessi nella coda: %1").arg(constraints.toHtmlEscaped());
}
// ofOneNode changes only the conclusion: in a search another node may still lead to a solution, so
// an emptied domain speaks for that node alone; otherwise it means that the problem has none.
QString emptied(const QString& variable, const QString& constraint, bool ofOneNode) {
    return QStringLiteral("<span style=\"color:#c62828\">Il dominio di <b>%1</b> è vuoto, svuotato dal vincolo "
                          "<b>%2</b>: %3.</span>")
        .arg(variable.toHtmlEscaped(), constraint.toHtmlEscaped(),
             ofOneNode ? QStringLiteral("questo nodo fallisce") : QStringLiteral("il problema non ha soluzioni"));
}
QString checkFailed(const QString& constraint) {
    return QStringLiteral("<span style=\"color:#c62828\">Il vincolo <b>%1</b> non è soddisfatto.</span>")
        .arg(constraint.toHtmlEscaped());
}
QString removedWithoutRevision(const QString& variable, const QString& values) {
    return QStringLiteral("Tolti dal dominio di <b>%1</b>: %2").arg(variable.toHtmlEscaped(), values.toHtmlEscaped());
}
// Plain text with nothing but counts put in; the step window escapes the whole sentence itself.
QString finished(std::size_t revisions, std::size_t removed) {
    return QStringLiteral("Fine: la coda è vuota. %1 revisioni, %2 valori tolti.").arg(count(revisions), count(removed));
}
QString finishedWithoutQueue(std::size_t revisions, std::size_t removed) {
    return QStringLiteral("Fine: %1 revisioni, %2 valori tolti.").arg(count(revisions), count(removed));
}
// variables is one string, the names already joined by the caller. The conclusion starts with a
// capital, unlike in emptied, because here it is a sentence of its own.
QString finishedEmpty(const QString& variables, bool ofOneNode) {
    return QStringLiteral("<span style=\"color:#c62828\">Domini vuoti: %1. %2.</span>")
        .arg(variables.toHtmlEscaped(),
             ofOneNode ? QStringLiteral("Questo nodo fallisce") : QStringLiteral("Il problema non ha soluzioni"));
}

QString openedAs(const QString& documentTitle) {
    return QStringLiteral("Il problema ridotto è aperto nel documento <b>%1</b>.").arg(documentTitle.toHtmlEscaped());
}

// steps is how many steps the trace kept, which can be fewer than the propagation made.
QString truncated(std::size_t steps) {
    return QStringLiteral("Registrati solo i primi %1 passi: i domini mostrati qui sono quelli finali.").arg(count(steps));
}

}  // namespace graph_strings
