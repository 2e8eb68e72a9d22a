/*
 * Builds the Italian wording of a search tree window: fixed labels are returned as they stand, and
 * sentences with values are filled in from arguments that arrive as text or as numbers. Numbers go
 * through reader_numbers::count first, so they share one way of writing digits, and the short
 * count phrases are built once and reused inside the longer texts. Nothing here keeps state, so
 * the functions can be called in any order. Singular, plural and gender are settled here, which
 * leaves callers to pass plain values.
 */
#include "app/search_tree/search_tree_strings.h"

#include "app/common/reader_numbers.h"

namespace tree_strings {
namespace {

// Exactly 1 takes the singular and any other count, zero included, the plural: 1 gives "1 nodo", 0
// gives "0 nodi".
QString counted(std::uint64_t count, const char* one, const char* many) {
    // Both values go into one arg() call, which replaces the markers in a single pass, so a
    // percent sign inside one value is not taken for the marker of the next. The longer texts
    // below depend on the same thing.
    return QStringLiteral("%1 %2").arg(reader_numbers::count(count), QString::fromUtf8(count == 1 ? one : many));
}

}  // namespace

QString windowTitle(const QString& documentTitle) { return QStringLiteral("Albero di ricerca - %1").arg(documentTitle); }

QString restartText() { return QStringLiteral("Dall'inizio"); }
QString restartTip() { return QStringLiteral("Torna alla radice, per seguire la ricerca un nodo alla volta"); }
QString stepText() { return QStringLiteral("Passo"); }
QString stepTip() { return QStringLiteral("Fa avanzare la ricerca di un nodo"); }
QString runText() { return QStringLiteral("Esegui"); }
QString runTip() { return QStringLiteral("Fa avanzare la ricerca nodo per nodo fino alla fine; di nuovo, la ferma"); }
// The ampersand marks V as the shortcut letter in a widget that reads mnemonics; one that doesn't
// would show it as a character.
QString speedText() { return QStringLiteral("&Velocità:"); }
QString speedTip() { return QStringLiteral("Nodi mostrati al secondo mentre Esegui procede"); }
QString fitText() { return QStringLiteral("Adatta alla finestra"); }
QString fitTip() { return QStringLiteral("Mostra tutto l'albero nella finestra"); }
QString compareText() { return QStringLiteral("Confronta..."); }
QString compareTip() { return QStringLiteral("Disegna accanto l'albero della ricerca con altre impostazioni"); }
QString closeSecondText() { return QStringLiteral("Chiudi confronto"); }
QString closeSecondTip() { return QStringLiteral("Toglie l'albero disegnato accanto"); }
QString exportPngText() { return QStringLiteral("Esporta PNG..."); }
QString exportPngTip() { return QStringLiteral("Salva il disegno come immagine PNG"); }
QString exportSvgText() { return QStringLiteral("Esporta SVG..."); }
QString exportSvgTip() { return QStringLiteral("Salva il disegno come disegno vettoriale SVG"); }

QString nodes(std::uint64_t count) { return counted(count, "nodo", "nodi"); }
QString solutions(std::uint64_t count) { return counted(count, "soluzione", "soluzioni"); }
QString failures(std::uint64_t count) { return counted(count, "fallimento", "fallimenti"); }

// Settings is free text, so it must stay in the same arg() call as the counts: chained calls would
// let a "%2" within it swallow the node count. With 12 nodes, 1 solution and 5 failures the text
// ends "12 nodi, 1 soluzione, 5 fallimenti".
QString paneHeader(const QString& settings, std::uint64_t nodeCount, std::uint64_t solutionCount,
                   std::uint64_t failureCount) {
    return QStringLiteral("%1: %2, %3, %4")
        .arg(settings, nodes(nodeCount), solutions(solutionCount), failures(failureCount));
}

QString stepPosition(std::uint64_t shown, std::uint64_t total) {
    return QStringLiteral("Nodo %1 di %2").arg(reader_numbers::count(shown), reader_numbers::count(total));
}

// Takes the bound itself, not the number of nodes recorded, unlike the two notes that follow.
QString stoppedAtNodeBound(std::uint64_t bound) {
    return QStringLiteral("Registrazione interrotta a %1 nodi: la ricerca non è proseguita oltre.").arg(reader_numbers::count(bound));
}

QString stoppedAtRemovalBound(std::uint64_t nodes) {
    return QStringLiteral("Registrazione interrotta a %1 nodi: troppi valori rimossi da conservare.").arg(reader_numbers::count(nodes));
}

// The parameter hides the function of the same name, hence the qualified call below. Going through
// that function also gives the singular for a single node.
QString stoppedByUser(std::uint64_t nodes) {
    return QStringLiteral("Ricerca interrotta a %1: albero parziale.")
        .arg(tree_strings::nodes(nodes));
}

QString legendInner() { return QStringLiteral("nodo interno"); }
QString legendSolution() { return QStringLiteral("soluzione"); }
QString legendLimit() { return QStringLiteral("soluzione che chiude la ricerca (limite)"); }
QString legendFailure() { return QStringLiteral("fallimento"); }
QString legendUnexplored() { return QStringLiteral("inesplorato"); }
QString legendCollapsed() { return QStringLiteral("sottoalbero chiuso: clic per aprire"); }
// The same entry without the invitation to click, for output that can't react to a mouse.
QString legendCollapsedInPicture() { return QStringLiteral("sottoalbero chiuso"); }

QString stepsText() { return QStringLiteral("Propagazione passo passo"); }
QString stepsTip() {
    return QStringLiteral("Mostra passo per passo la propagazione che ha seguito l'assegnazione di questo nodo");
}

QString stepsWindowTitle(const QString& assignment, const QString& documentTitle) {
    return QStringLiteral("Propagazione passo passo - %1 - %2").arg(assignment, documentTitle);
}

QString panelHint() { return QStringLiteral("Fare clic su un nodo per vederne il percorso e i domini."); }
QString rootHeading() { return QStringLiteral("Radice"); }
// The index is shown as given, with no shift to counting from one; the root has a heading of its
// own.
QString nodeHeading(std::uint32_t index) { return QStringLiteral("Nodo %1").arg(reader_numbers::count(index)); }
QString outcomeInner() { return QStringLiteral("Nodo interno."); }
QString outcomeSolution() { return QStringLiteral("Soluzione."); }
QString outcomeLimit() {
    return QStringLiteral("Soluzione: raggiunto il numero di soluzioni cercate, la ricerca finisce qui.");
}
QString outcomeCheckFailed(const QString& constraint) {
    return QStringLiteral("Fallimento: il vincolo %1 non è soddisfatto.").arg(constraint);
}
QString outcomeWipeOut(const QString& variable) {
    return QStringLiteral("Fallimento: la propagazione ha svuotato il dominio di %1.").arg(variable);
}
QString outcomeOpen() { return QStringLiteral("Inesplorato: la ricerca si è fermata prima di concluderlo."); }
// The values come last, after a colon, so a long list doesn't split the sentence.
QString outcomePending(const QString& values) {
    return QStringLiteral("Inesplorato: valori mai provati, la ricerca si è fermata prima: %1.").arg(values);
}
QString rootFailedCheck(const QString& constraint) {
    return QStringLiteral("La ricerca fallisce subito: il vincolo %1 non è soddisfatto.").arg(constraint);
}
QString rootWipeOut(const QString& variable) {
    return QStringLiteral("La ricerca fallisce subito: il dominio di %1 è vuoto.").arg(variable);
}
QString pathHeading() { return QStringLiteral("Percorso dalla radice"); }
QString emptyPath() { return QStringLiteral("nessuna assegnazione"); }
QString domainsHeading() {
    return QStringLiteral("Domini dopo la propagazione (barrati i valori tolti da questo nodo)");
}
QString rootDomainsHeading() {
    return QStringLiteral("Domini dopo la propagazione iniziale (barrati i valori che ha tolto)");
}
QString pendingDomainsHeading() { return QStringLiteral("Domini dove la ricerca ha lasciato questi valori"); }
QString moreVariables(std::uint64_t count) { return QStringLiteral("... e altre %1 variabili").arg(reader_numbers::count(count)); }

QString afterAssignment(const QString& assignment) { return QStringLiteral("dopo %1").arg(assignment); }
QString beforeSearch() { return QStringLiteral("prima della ricerca"); }
// The values arrive already written out, such as "2..3", so their number can't be read from them
// and the caller passes it as several. With "2..3", true, "a<b" and "dopo q6=2" the result is
// "2..3 tolti da a<b dopo q6=2"; with several false the participle becomes "tolto".
QString removedBy(const QString& values, bool several, const QString& constraint, const QString& trigger) {
    return QStringLiteral("%1 %2 da %3 %4").arg(values, several ? QStringLiteral("tolti") : QStringLiteral("tolto"),
                                                constraint, trigger);
}
// The wording for a removal with no constraint to name; the participle agrees with several as in
// removedBy.
QString removedByPropagation(const QString& values, bool several, const QString& trigger) {
    return QStringLiteral("%1 %2 dalla propagazione %3")
        .arg(values, several ? QStringLiteral("tolti") : QStringLiteral("tolto"), trigger);
}
QString together(const QStringList& constraints) {
    // An empty list gives an empty string and a single constraint comes back unchanged, without
    // "insieme". This also keeps back() below from being reached on an empty list.
    if (constraints.size() < 2) return constraints.join(QString());
    // Commas join everything but the last item, which follows "e": a, b and c give "a, b e c
    // insieme".
    return QStringLiteral("%1 e %2 insieme").arg(constraints.mid(0, constraints.size() - 1).join(QStringLiteral(", ")),
                                                 constraints.back());
}
// The sentence names the variable first while the parameters start with the constraint. Both are
// QString, so the compiler won't notice if a caller swaps them.
QString emptiedBy(const QString& constraint, const QString& variable) {
    return QStringLiteral("L'ultimo valore di %1 è stato tolto da %2.").arg(variable, constraint);
}
QString emptyingChain(const QString& variable) {
    return QStringLiteral("Come si è svuotato il dominio di %1, in ordine:").arg(variable);
}
QString constraintsAlongPath() {
    return QStringLiteral("Vincoli che hanno tolto valori lungo il percorso (clic per evidenziarli):");
}
QString removedAlongPathBy(const QString& constraint) {
    return QStringLiteral("Valori tolti da %1 lungo il percorso:").arg(constraint);
}
QString removedNothingAlongPath(const QString& constraint) {
    return QStringLiteral("%1 non ha tolto valori lungo il percorso.").arg(constraint);
}
// The trigger is a finished phrase such as "dopo q6=2", so it follows the values with just a
// space.
QString removedAt(const QString& variable, const QString& values, const QString& trigger) {
    return QStringLiteral("%1: %2 %3").arg(variable, values, trigger);
}
// One removal is written as a word, without a digit; other counts take the plural with the number,
// as in "... e altre 5 rimozioni".
QString moreRemovals(std::uint64_t count) {
    return count == 1 ? QStringLiteral("... e un'altra rimozione")
                      : QStringLiteral("... e altre %1 rimozioni").arg(reader_numbers::count(count));
}
// Kept apart from moreRemovals because the noun is masculine, which changes both the article and
// "altri".
QString moreConstraints(std::uint64_t count) {
    return count == 1 ? QStringLiteral("... e un altro vincolo")
                      : QStringLiteral("... e altri %1 vincoli").arg(reader_numbers::count(count));
}

}  // namespace tree_strings
