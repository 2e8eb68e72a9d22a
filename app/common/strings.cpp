/*
 * Supplies the Italian texts the workbench shows. Fixed texts sit in one map keyed by command or
 * resource number and are read through load; a command's string holds a longer prompt and a short
 * tip with a line feed between them, which part separates. The other functions compose messages
 * around the values passed in. The map is built on first use and never changed afterwards, so no
 * call has to come before another.
 */
#include "app/common/strings.h"

#include "app/common/reader_numbers.h"

#include <map>

#include "app/common/command_ids.h"

namespace strings {
namespace {

const std::map<int, const char*>& table() {
    using namespace cmd;
    // Built in a lambda so that the recent-file rows can be added by a loop while the finished map
    // is const. The rows point to string literals, which last as long as the program. A number
    // listed twice would silently keep its first text.
    static const std::map<int, const char*> rows = [] {
        std::map<int, const char*> fixed = {
            {IDR_MAINFRAME, "Tavi"},
            {IDR_TAVITYPE, "\nTavi\nTavi\n\n\nTavi.Document\nTavi Document"},
            {ID_SETTINGS, "Mostra la finestra di dialogo delle impostazioni\nImpostazioni"},
            {ID_SOLVE, "Risolve il problema corrente\nRisolvi"},
            {ID_COMPARE_ALGORITHMS,
             "Risolve il problema corrente con ogni metodo e algoritmo e ne confronta il lavoro\nConfronta algoritmi"},
            {ID_APPLY_CONSISTENCY,
             "Crea un nuovo problema ottenuto applicando l'arc-consistenza\nApplica arc-consistenza"},
            {ID_SEARCH_TREE,
             "Disegna l'albero della ricerca sul problema corrente, fino a 200000 nodi\nAlbero di ricerca"},
            {ID_CONSTRAINT_GRAPH,
             "Disegna il grafo dei vincoli del problema corrente, con i domini delle variabili\nGrafo dei vincoli"},
            {ID_CONSISTENCY_STEPS,
             "Mostra sul grafo dei vincoli l'arc-consistenza una revisione alla volta\nApplica Consistenza passo passo"},
            {ID_PARALLEL_SEARCH,
             "Cerca tutte le soluzioni, o più d'una, con un thread per core: stesse soluzioni, nello "
             "stesso ordine\nRicerca su tutti i core"},
            {AFX_IDS_APP_TITLE, "Tavi"},
            {AFX_IDS_IDLEMESSAGE, "Pronto"},
            {ID_INDICATOR_EXT, "EST"},
            {ID_INDICATOR_CAPS, "MA"},
            {ID_INDICATOR_NUM, "NUM"},
            {ID_INDICATOR_SCRL, "BS"},
            {ID_INDICATOR_OVR, "SSC"},
            {ID_INDICATOR_REC, "REG"},

            {ID_FILE_NEW, "Crea un nuovo documento\nNuovo"},
            {ID_FILE_OPEN, "Apre un documento esistente\nApri"},
            {ID_FILE_CLOSE, "Chiude il documento attivo\nChiudi"},
            {ID_FILE_SAVE, "Salva il documento attivo\nSalva"},
            {ID_FILE_SAVE_AS, "Salva il documento attivo con un nuovo nome\nSalva con nome"},
            {ID_FILE_PAGE_SETUP, "Modifica le opzioni di impaginazione\nImposta pagina"},
            {ID_FILE_PRINT_SETUP, "Modifica la stampante e le opzioni di stampa\nImposta stampante"},
            {ID_FILE_PRINT, "Stampa il documento attivo\nStampa"},
            {ID_FILE_PRINT_PREVIEW, "Visualizza le pagine intere\nAnteprima di stampa"},

            {ID_EDIT_CLEAR, "Cancella la selezione\nCancella"},
            {ID_EDIT_CLEAR_ALL, "Cancella tutto\nCancella tutto"},
            {ID_EDIT_COPY, "Copia la selezione e la inserisce negli Appunti\nCopia"},
            {ID_EDIT_CUT, "Taglia la selezione e la inserisce negli Appunti\nTaglia"},
            {ID_EDIT_FIND, "Trova il testo specificato\nTrova"},
            {ID_EDIT_PASTE, "Inserisce il contenuto degli Appunti\nIncolla"},
            {ID_EDIT_REPEAT, "Ripete l'ultima azione\nRipeti"},
            {ID_EDIT_REPLACE, "Sostituisce il testo specificato con un testo diverso\nSostituisci"},
            {ID_EDIT_SELECT_ALL, "Seleziona l'intero documento\nSeleziona tutto"},
            {ID_EDIT_UNDO, "Annulla l'ultima azione\nAnnulla"},
            {ID_EDIT_REDO, "Ripete l'ultima azione annullata\nRipristina"},

            {ID_WINDOW_NEW, "Apre un'altra finestra per il documento attivo\nNuova finestra"},
            {ID_WINDOW_ARRANGE, "Dispone le icone nella parte inferiore della finestra\nDisponi icone"},
            {ID_WINDOW_CASCADE, "Dispone le finestre sovrapponendole\nSovrapponi finestre"},
            {ID_WINDOW_TILE_HORZ, "Dispone le finestre affiancandole senza sovrapposizioni\nAffianca finestre"},
            {ID_WINDOW_TILE_VERT, "Dispone le finestre affiancandole senza sovrapposizioni\nAffianca finestre"},
            {ID_WINDOW_SPLIT, "Divide la finestra attiva in riquadri\nDividi"},

            {ID_APP_ABOUT, "Visualizza le informazioni sul programma, il numero di versione e il copyright\nInformazioni su"},
            {ID_APP_EXIT, "Esce dall'applicazione e chiede di salvare i documenti\nEsci"},
            {ID_NEXT_PANE, "Passa al riquadro successivo della finestra\nRiquadro successivo"},
            {ID_PREV_PANE, "Torna al riquadro precedente della finestra\nRiquadro precedente"},

            {ID_VIEW_TOOLBAR, "Mostra o nasconde la barra degli strumenti\nMostra/Nascondi barra degli strumenti"},
            {ID_VIEW_STATUS_BAR, "Mostra o nasconde la barra di stato\nMostra/Nascondi barra di stato"},
            {ID_VIEW_LINE_NUMBERS, "Mostra o nasconde i numeri di riga accanto al testo\nMostra/Nascondi numeri di riga"},
            {ID_HELP_LANGUAGE,
             "Descrive il linguaggio dei problemi, con un esempio per ogni impostazione\nGuida al linguaggio"},
            {ID_FILE_EXAMPLES, "Apre un problema di esempio come nuovo documento\nEsempi"},
            {ID_FILE_IMPORT_MINIZINC,
             "Compila un modello MiniZinc con minizinc e lo apre come problema in un nuovo documento\nImporta modello MiniZinc"},
            {ID_FILE_EXPORT_MINIZINC,
             "Salva il problema come modello MiniZinc con le stesse soluzioni\nEsporta come MiniZinc"},
        };
        // The places of the recent-file list share one prompt.
        for (int place = 0; place < kRecentFileCount; ++place) fixed.emplace(ID_FILE_MRU_FILE1 + place, "Apre questo documento");
        // With four places, numbers 57616 to 57619 now have a text. It holds no line feed, so
        // commandTip is empty for them.
        return fixed;
    }();
    return rows;
}

// The part of a command string before or after its line feed.
QString part(int commandId, bool tip) {
    // An unknown number loads as an empty text, which gives an empty prompt and an empty tip.
    const QString text = load(commandId);
    const qsizetype lineFeed = text.indexOf(u'\n');
    if (lineFeed < 0) return tip ? QString() : text;
    // For ID_SOLVE the line feed is at index 28: the first 28 characters are the prompt, and the
    // tip "Risolvi" starts at 29. Only the first line feed divides, so any later one would stay in
    // the tip.
    return tip ? text.mid(lineFeed + 1) : text.left(lineFeed);
}

}  // namespace

// A missing number is no error: the caller gets an empty string. The literals are read as UTF-8,
// which the accented letters and the ellipsis rely on.
QString load(int id) {
    const auto found = table().find(id);
    return found == table().end() ? QString() : QString::fromUtf8(found->second);
}

QString commandPrompt(int commandId) { return part(commandId, false); }
QString commandTip(int commandId) { return part(commandId, true); }

QString appTitle() { return load(cmd::AFX_IDS_APP_TITLE); }

// The template string opens with a line feed, so field 0 is empty and field 1 is "Tavi". Fields
// are found by position: removing that leading line feed would shift them all.
QString documentBaseName() {
    // The second field of the document template string.
    return load(cmd::IDR_TAVITYPE).section(u'\n', 1, 1);
}

QString askToSave(const QString& documentTitle) {
    return QStringLiteral("Salvare le modifiche a %1?").arg(documentTitle);
}

// Both values go in with one arg call, so a path that itself contains "%2" stays as it is; with
// two chained calls the reason would be inserted into the path.
QString openFailed(const QString& path, const QString& reason) {
    return QStringLiteral("Impossibile aprire il file \"%1\".\n%2").arg(path, reason);
}

// The last sentence is a promise to the user: use this text only where a failed save has left the
// old file untouched.
QString saveFailed(const QString& path, const QString& reason) {
    return QStringLiteral("Impossibile salvare il file \"%1\".\n%2\nIl file su disco non è stato modificato.")
        .arg(path, reason);
}

QString integerExpected() { return QStringLiteral("Immettere un numero intero."); }

// Both bounds are themselves allowed values. Chaining arg is harmless here, since a number brings
// in no new place marker.
QString integerOutOfRange(int low, int high) {
    return QStringLiteral("Immettere un numero intero compreso tra %1 e %2.").arg(low).arg(high);
}

// The numbers are shown as given, with no offset: a line counted from 0 would read "Riga 0".
QString cursorPlace(int line, int column) { return QStringLiteral("Riga %1, colonna %2").arg(line).arg(column); }

// Only exactly 1 takes the singular; 0 takes the plural. One variable and 12000 constraints read
// "Problema corretto: 1 variabile, 12.000 vincoli". Counts must not be negative, as the cast to
// unsigned would turn them into huge numbers.
QString problemChecked(qsizetype variables, qsizetype constraints) {
    const QString variableWord = variables == 1 ? QStringLiteral("variabile") : QStringLiteral("variabili");
    const QString constraintWord = constraints == 1 ? QStringLiteral("vincolo") : QStringLiteral("vincoli");
    return QStringLiteral("Problema corretto: %1 %2, %3 %4")
        .arg(reader_numbers::count(static_cast<std::uint64_t>(variables)), variableWord,
             reader_numbers::count(static_cast<std::uint64_t>(constraints)), constraintWord);
}

// The message is appended, not passed through arg, so a percent sign quoted from the problem's
// text cannot be mistaken for a place marker.
QString readingErrorAt(int line, int column, const QString& message) {
    return cursorPlace(line, column) + QStringLiteral(": ") + message;
}

// The argument is the limit that was exceeded, not the length of the line found, since the text
// says "over". Its digits are not grouped, unlike the counts in problemChecked.
QString longLinesShownPlain(qsizetype longest) {
    return QStringLiteral("Righe di oltre %1 caratteri: mostrate senza colori").arg(longest);
}

QString textTooLongToCheck(qsizetype longest) {
    return QStringLiteral("Testo di oltre %1 caratteri: non verificato durante la scrittura (Risolvi lo legge per intero)")
        .arg(longest);
}

QString notFound(const QString& text) { return QStringLiteral("Impossibile trovare \"%1\".").arg(text); }

// A count of 0 falls to the plural form, "0 sostituzioni effettuate."
QString replaced(int count) {
    return count == 1 ? QStringLiteral("1 sostituzione effettuata.")
                      : QStringLiteral("%1 sostituzioni effettuate.").arg(count);
}

QString noExamples() { return QStringLiteral("Nessun esempio trovato"); }

QString solvingFailed(const QString& reason) {
    return QStringLiteral("Errore durante la risoluzione del programma:\n%1").arg(reason);
}

// Explains what changes on disk: in Latin-1 "è" is the single byte E8, in UTF-8 the two bytes C3
// A8. The question only makes sense once the text holds a character outside Latin-1, such as the
// euro sign.
QString askSaveAsUtf8(const QString& path) {
    return QStringLiteral("Il file \"%1\" contiene ora caratteri che la codifica Latin-1, in cui era scritto, "
                          "non può rappresentare.\nSalvarlo in UTF-8? Il testo resta lo stesso, ma i caratteri "
                          "già presenti oltre l'ASCII (le lettere accentate, per esempio) saranno scritti con byte "
                          "diversi, come li legge chi usa UTF-8.")
        .arg(path);
}

// Names the action itself, so the button can be understood without rereading the long question.
QString saveAsUtf8Button() { return QStringLiteral("Salva in UTF-8"); }

QString askOverwriteChanged(const QString& path) {
    return QStringLiteral("Il file \"%1\" è stato modificato da un altro programma dopo l'ultima apertura o "
                          "l'ultimo salvataggio.\nSovrascriverlo con il testo dell'editor? Le modifiche fatte "
                          "dall'altro programma andranno perse.")
        .arg(path);
}

// Describes a particular way of saving: the link itself is replaced by a regular file and its
// target stays as it was. Code that wrote through the link would make this text untrue.
QString askOverwriteLink(const QString& path, const QString& linkTarget) {
    return QStringLiteral("Il file \"%1\" è stato sostituito da un collegamento simbolico a \"%2\" dopo l'ultima "
                          "apertura o l'ultimo salvataggio.\nSovrascrivere il collegamento con il testo dell'editor? "
                          "Il collegamento diventerà un file normale; il file a cui punta non sarà modificato.")
        .arg(path, linkTarget);
}

// Worded to fit both overwrite questions, the changed file and the link.
QString overwriteButton() { return QStringLiteral("Sovrascrivi"); }

}  // namespace strings
