/*
 * Shows a window that solves one problem with each of several search strategies and sets the
 * results side by side in a table and a chart. A comparison starts in compare(), which reads the
 * text, resets the rows and hands the problem to the worker. The worker's signals then move each
 * row from waiting to running to ended, or to skipped if the comparison finishes first. The rows
 * in m_rows are the one source for the table, the chart and the copied or saved text, so a handler
 * changes them before it redraws. Between those signals a timer writes the running row's live
 * counts straight into the table cells.
 */
#include "app/compare/compare_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QLocale>
#include <QSaveFile>
#include <QShortcut>
#include <QDoubleSpinBox>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/compare/compare_chart.h"
#include "app/documents/window_sizes.h"
#include "app/compare/comparison_worker.h"
#include "app/common/presenter.h"
#include "app/common/reader_numbers.h"
#include "app/common/strings.h"
#include "commands/problem_reading.h"
#include "model/csp.h"
#include "search/search_statistics.h"

namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
// The core's messages are bytes of the problem's Latin-1 text.
QString latin1(const std::string& bytes) { return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())); }

// The table's title of a count of the search.
QString statisticTitle(std::string_view name) {
    // A name without a title here falls through and is shown as it is, so a field added to
    // kStatisticFields still gets a column.
    if (name == "nodes") return QStringLiteral("Nodi");
    if (name == "failures") return QStringLiteral("Fallimenti");
    if (name == "checks") return QStringLiteral("Verifiche");
    if (name == "removals") return QStringLiteral("Rimozioni");
    if (name == "depth") return QStringLiteral("Profondità massima");
    return fromUtf8(name);
}

// The order here must match the cells rowCells() builds, since showRow() pairs them by index: two
// labels, solutions, one column per statistic, seconds, outcome. With five statistics that makes 2
// + 1 + 5 + 1 + 1 = 10 columns.
std::vector<TextTable::Column> columns() {
    std::vector<TextTable::Column> titles{{"Metodo", false}, {"Algoritmo", false}, {"Soluzioni", true}};
    for (const StatisticField& field : kStatisticFields) titles.push_back({statisticTitle(field.name).toStdString(), true});
    titles.push_back({"Tempo di ricerca (s)", true});
    titles.push_back({"Esito", false});
    return titles;
}

// The two label columns, 0 and 1, come before the results.
constexpr int kFirstResultColumn = 2;

// Line breaks in an error become spaces, so the message stays on one line of its table row.
QString outcomeText(const ComparisonRow& row) {
    switch (row.status) {
        case RunStatus::Done: return QStringLiteral("completata");
        case RunStatus::SolvingError: return latin1(row.errorText).replace(u'\n', u' ');
        case RunStatus::TimeLimit: return QStringLiteral("limite di tempo raggiunto");
        case RunStatus::Stopped: break;
    }
    return QStringLiteral("interrotta: conteggi parziali");
}

// A stopped run's counts are those it reached, as after a time limit: kept, not blanked.
std::vector<std::string> countedCells(const ComparisonRow& row) {
    // Only the copy's status is altered; the row held by the window stays Stopped, which showRow()
    // and outcomeText() depend on.
    if (row.status != RunStatus::Stopped) return resultCells(row);
    ComparisonRow reached = row;
    reached.status = RunStatus::TimeLimit;
    return resultCells(reached);
}

using reader_numbers::count;
// Six decimals reach down to one microsecond, the unit in which the live elapsed time is counted.
QString seconds(double value) { return reader_numbers::fixed(value, 6); }

// Cells for the columns from kFirstResultColumn up to, but not including, the outcome. Live and
// final counts both pass through here, so a row keeps its number format when its run ends.
std::vector<QString> shownCounts(std::int64_t solutions, const SearchStatistics& statistics, double searchSeconds) {
    std::vector<QString> cells{count(static_cast<std::uint64_t>(solutions))};
    for (const StatisticField& field : kStatisticFields) cells.push_back(count(statistics.*field.value));
    cells.push_back(seconds(searchSeconds));
    return cells;
}

// A count of -1 asks for every solution.
QString solutionsWanted(std::int32_t count) {
    return count == -1 ? QStringLiteral("Tutte") : QString::number(count);
}

}  // namespace

CompareWindow::CompareWindow(Presenter& presenter, QWidget* parent)
    : QWidget(parent, Qt::Window), m_presenter(presenter), m_worker(new ComparisonWorker(this)),
      m_subject(new QLabel(this)), m_table(new QTableWidget(this)), m_chart(new CompareChart(this)),
      m_warning(new QLabel(this)), m_compareButton(new QPushButton(QStringLiteral("Confronta"), this)),
      m_stopButton(new QPushButton(QStringLiteral("Interrompi"), this)),
      m_copyButton(new QPushButton(QStringLiteral("Copia"), this)),
      m_saveButton(new QPushButton(QStringLiteral("Salva…"), this)), m_timeLimit(new QDoubleSpinBox(this)),
      m_liveTimer(new QTimer(this)) {
    setWindowTitle(QStringLiteral("Confronto degli algoritmi"));
    setObjectName(QStringLiteral("compare"));

    // A row's position in m_rows is also its table row and the index the worker's signals carry,
    // so the order must not change after this.
    for (const ComparedStrategy& strategy : comparedStrategies()) m_rows.push_back({strategy, RowState::Waiting, {}});
    const std::vector<TextTable::Column> titles = columns();
    m_table->setRowCount(static_cast<int>(m_rows.size()));
    m_table->setColumnCount(static_cast<int>(titles.size()));
    QStringList headers;
    for (const TextTable::Column& column : titles) headers << QString::fromStdString(column.title);
    m_table->setHorizontalHeaderLabels(headers);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setFocusPolicy(Qt::NoFocus);
    // The general mode has to come first: it applies to all columns and would undo the stretch
    // given to the last one, the outcome.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(m_table->columnCount() - 1, QHeaderView::Stretch);
    // Every cell gets its item here, once. showRow() and showLiveCounts() use m_table->item()
    // without a null check, so this must run before either of them.
    for (int column = 0; column < m_table->columnCount(); ++column) {
        for (int row = 0; row < m_table->rowCount(); ++row) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignVCenter | (titles[column].numeric ? Qt::AlignRight : Qt::AlignLeft));
            m_table->setItem(row, column, item);
        }
    }
    for (int row = 0; row < m_table->rowCount(); ++row) showRow(row);
    fitTableHeight();
    // A narrow window scrolls the table sideways; its rows stay in view above the bar.
    connect(m_table->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &CompareWindow::fitTableHeight);

    m_warning->setText(QStringLiteral(
        "Attenzione: i metodi non hanno trovato tutti lo stesso insieme di soluzioni. Con le stesse euristiche e "
        "tutte le soluzioni richieste devono trovare le stesse: è un errore del programma."));
    m_warning->setWordWrap(true);
    m_warning->setStyleSheet(QStringLiteral("color: #b00020; font-weight: bold;"));
    m_warning->hide();

    auto* buttons = new QHBoxLayout;
    m_compareButton->setToolTip(QStringLiteral("Confronta gli algoritmi sul documento attivo"));
    auto* close = new QPushButton(QStringLiteral("Chiudi"), this);
    buttons->addWidget(m_compareButton);
    buttons->addWidget(m_stopButton);
    // Each run on its own ends there, with the counts it reached; 0 lets it run to the end.
    m_timeLimit->setObjectName(QStringLiteral("timeLimit"));
    // The limit is in seconds, up to one day. Zero is the minimum, and a spin box shows its
    // special text, "nessuno", in place of the minimum.
    m_timeLimit->setRange(0, 24 * 3600);
    m_timeLimit->setDecimals(1);
    m_timeLimit->setLocale(reader_numbers::locale());
    m_timeLimit->setSuffix(QStringLiteral(" s"));
    m_timeLimit->setSpecialValueText(QStringLiteral("nessuno"));
    m_timeLimit->setAccelerated(true);
    auto* limitLabel = new QLabel(QStringLiteral("&Limite di tempo per esecuzione:"), this);
    // The buddy makes the label's mnemonic, Alt+L, move the focus to the limit field.
    limitLabel->setBuddy(m_timeLimit);
    buttons->addSpacing(12);
    buttons->addWidget(limitLabel);
    buttons->addWidget(m_timeLimit);
    buttons->addStretch(1);
    buttons->addWidget(m_copyButton);
    buttons->addWidget(m_saveButton);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_subject);
    layout->addWidget(m_table);
    layout->addWidget(m_warning);
    // The table's height is fixed, so the stretch factor gives the window's spare height to the
    // chart.
    layout->addWidget(m_chart, 1);
    layout->addLayout(buttons);

    connect(m_compareButton, &QPushButton::clicked, this, &CompareWindow::compareRequested);
    connect(m_stopButton, &QPushButton::clicked, this, &CompareWindow::stop);
    connect(m_copyButton, &QPushButton::clicked, this, &CompareWindow::copyTable);
    connect(m_saveButton, &QPushButton::clicked, this, &CompareWindow::saveTable);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Escape interrupts the comparison and leaves the window open with the counts reached so far.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &CompareWindow::stop);
    connect(m_worker, &ComparisonWorker::runStarted, this, &CompareWindow::onRunStarted);
    connect(m_worker, &ComparisonWorker::runEnded, this, &CompareWindow::onRunEnded);
    connect(m_worker, &ComparisonWorker::finished, this, &CompareWindow::onFinished);
    connect(m_worker, &ComparisonWorker::failed, this, &CompareWindow::onFailed);
    // The counts of a long run, a few times a second, so that the row shows it is alive.
    m_liveTimer->setInterval(250);
    connect(m_liveTimer, &QTimer::timeout, this, &CompareWindow::showLiveCounts);

    window_sizes::manage(*this, QStringLiteral("Confronto"), {0.85, 0.85}, {1080, 660});
    updateButtons();
}

CompareWindow::~CompareWindow() = default;

// Fixes the height at exactly the header, all rows, the frame and, when the columns overflow, the
// sideways scroll bar. With a header of 24, 7 rows of 30 and a frame of 1 that is 24 + 210 + 2 =
// 236, or 250 once a bar of 14 appears. The vertical scroll bar is off, so a smaller height would
// put rows out of reach.
void CompareWindow::fitTableHeight() {
    const QScrollBar* sideways = m_table->horizontalScrollBar();
    m_table->setFixedHeight(m_table->horizontalHeader()->sizeHint().height() +
                            m_table->rowCount() * m_table->verticalHeader()->defaultSectionSize() +
                            (sideways->maximum() > 0 ? sideways->sizeHint().height() : 0) + 2 * m_table->frameWidth());
}

bool CompareWindow::isRunning() const { return m_worker->isRunning(); }

// Returns the place of the error when the text cannot be read, or nothing once the comparison has
// started. A reading error returns before any row is touched, so the results of an earlier
// comparison stay on view.
std::optional<TextPlace> CompareWindow::compare(const QString& documentTitle, const std::string& text,
                                                const SolveSettings& settings) {
    // Read here, once: the runs search copies of this problem.
    auto problem = std::make_unique<CSP>();
    if (const std::optional<ReadingError> error = readProblemText(*problem, text)) {
        // The window may not have been shown yet; the message then belongs to its parent.
        m_presenter.message(isVisible() ? static_cast<QWidget*>(this) : parentWidget(),
                            latin1(kReadingErrorHeading + error->message));
        return error->place;
    }
    m_documentTitle = documentTitle;
    // The four texts go into a single arg() call, which replaces all markers at once. With chained
    // calls, a document title containing "%2" would itself be filled in.
    m_subject->setText(QStringLiteral("Problema: %1 — euristica per le variabili: %2, per i valori: %3; "
                                      "soluzioni richieste: %4")
                           .arg(documentTitle,
                                fromUtf8(rowOf(variableOrderings(), settings.variableHeuristicIndex).label),
                                fromUtf8(rowOf(valueOrderings(), settings.valueHeuristicIndex).label),
                                solutionsWanted(settings.solutionCount)));
    // The old results must go before the redraws below, which read m_rows: showRow() then gives
    // blank counts and updateChart() an empty chart.
    for (Row& row : m_rows) {
        row.state = RowState::Waiting;
        row.result.reset();
    }
    m_running = -1;
    for (int row = 0; row < m_table->rowCount(); ++row) showRow(row);
    m_warning->hide();
    updateChart();
    // An unset limit lets each run go to its end. The explicit cast is needed because the field
    // holds fractional seconds, such as 2.5, while the clock normally counts whole ticks.
    std::optional<std::chrono::steady_clock::duration> limit;
    if (m_timeLimit->value() > 0) {
        limit = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(m_timeLimit->value()));
    }
    // The worker takes over the problem here. updateButtons() has to follow, because it asks the
    // worker whether it is running.
    m_worker->start(std::move(problem), settings, limit);
    m_liveTimer->start();
    updateButtons();
    show();
    raise();
    activateWindow();
    return std::nullopt;
}

// Nothing in the window changes here; the rows and buttons are settled when the worker's signals
// arrive.
void CompareWindow::stop() { m_worker->stop(); }

void CompareWindow::onRunStarted(int index) {
    m_running = index;
    m_rows[index].state = RowState::Running;
    showRow(index);
}

// State and result are both set before showRow(), because rowCells() dereferences the result of
// any row marked Ended.
void CompareWindow::onRunEnded(int index, const ComparisonRow& row) {
    m_rows[index].state = RowState::Ended;
    m_rows[index].result = row;
    // With no running row, a later timer tick cannot write live counts over the final ones.
    if (m_running == index) m_running = -1;
    showRow(index);
    updateChart();
}

// Closes the comparison however it ended. Every row that did not reach Ended becomes Skipped,
// including one still marked Running. updateButtons() relies on the worker no longer reporting
// itself as running at this point.
void CompareWindow::onFinished(const ComparisonOutcome& outcome) {
    m_liveTimer->stop();
    for (int index = 0; index < static_cast<int>(m_rows.size()); ++index) {
        if (m_rows[index].state == RowState::Ended) continue;
        m_rows[index].state = RowState::Skipped;
        showRow(index);
    }
    m_running = -1;
    m_warning->setVisible(outcome.agreement == Agreement::Disagree);
    updateButtons();
    if (outcome.status == CommandStatus::ReadingError) m_presenter.message(this, latin1(outcome.errorText));
}

// A default outcome is enough to reuse the closing steps of onFinished(): stop the timer, settle
// the rows and refresh the buttons. The message comes after them.
void CompareWindow::onFailed(const QString& reason) {
    onFinished(ComparisonOutcome{});
    m_presenter.message(this, strings::solvingFailed(reason));
}

// Only the texts of the result cells change, so the grey ink and the "in corso…" set by showRow()
// remain. Between two runs m_running is -1 and the tick does nothing.
void CompareWindow::showLiveCounts() {
    if (m_running < 0) return;
    const SearchProgress& progress = m_worker->progress();
    const SearchStatistics counts = progress.statistics();
    int column = kFirstResultColumn;
    // Relaxed loads suffice for display: each number is read on its own, and they need not belong
    // to the same instant. 2,500,000 microseconds become 2.5 seconds.
    const double elapsed = static_cast<double>(progress.elapsedMicroseconds.load(std::memory_order_relaxed)) / 1e6;
    const std::vector<QString> cells =
        shownCounts(static_cast<std::int64_t>(progress.solutions.load(std::memory_order_relaxed)), counts, elapsed);
    for (const QString& text : cells) m_table->item(m_running, column++)->setText(text);
}

// Builds a full row in column order. Form::Shown formats the numbers for reading on screen, while
// the other form takes the plain cells that copying and saving use.
std::vector<QString> CompareWindow::rowCells(const Row& row, Form form) const {
    std::vector<QString> cells{fromUtf8(row.strategy.methodLabel), fromUtf8(row.strategy.propagationLabel)};
    // The blanks hold the places of missing counts, so the outcome still falls in the last column
    // for a waiting, running, skipped or failed run. The plain cells are copied in by index, so
    // there must be no more of them than kResultCellCount.
    std::vector<QString> results(kResultCellCount);
    if (row.state == RowState::Ended && row.result->status != RunStatus::SolvingError) {
        if (form == Form::Shown) {
            results = shownCounts(row.result->solutions, row.result->statistics, row.result->searchSeconds);
        } else {
            const std::vector<std::string> plain = countedCells(*row.result);
            for (std::size_t i = 0; i < plain.size(); ++i) results[i] = QString::fromStdString(plain[i]);
        }
    }
    for (const QString& cell : results) cells.push_back(cell);
    switch (row.state) {
        case RowState::Waiting: cells.push_back(QStringLiteral("in attesa")); break;
        case RowState::Running: cells.push_back(QStringLiteral("in corso…")); break;
        case RowState::Skipped: cells.push_back(QStringLiteral("non eseguita")); break;
        case RowState::Ended: cells.push_back(outcomeText(*row.result)); break;
    }
    return cells;
}

// Redraws the whole row from m_rows, resetting ink, font, tooltip, span and alignment each time,
// because the same items serve one comparison after another.
void CompareWindow::showRow(int index) {
    const Row& row = m_rows[index];
    const std::vector<QString> cells = rowCells(row, Form::Shown);
    // The counts of a run going on are shown greyed until it ends; those of a stopped run in
    // italics, as partial.
    const QBrush ink = row.state == RowState::Running ? palette().brush(QPalette::Disabled, QPalette::Text)
                                                      : palette().brush(QPalette::Active, QPalette::Text);
    const bool partial = row.state == RowState::Ended && row.result->status == RunStatus::Stopped;
    for (int column = 0; column < static_cast<int>(cells.size()); ++column) {
        QTableWidgetItem* item = m_table->item(index, column);
        item->setText(cells[column]);
        item->setForeground(ink);
        // Leaves out the two labels at the start and the outcome at the end: with 10 cells,
        // columns 2 to 8 count.
        const bool counted = column >= kFirstResultColumn && column + 1 < static_cast<int>(cells.size());
        QFont font = m_table->font();
        font.setItalic(partial && counted);
        item->setFont(font);
        item->setToolTip(column + 1 == static_cast<int>(cells.size()) ? cells[column]
                         : partial && counted                      ? QStringLiteral("Conteggio fino all'interruzione")
                                                                   : QString());
    }
    // A failed run has no counts: its message takes their place, where it has room.
    const bool failed = row.state == RowState::Ended && row.result->status == RunStatus::SolvingError;
    // With 10 columns a failed run's message spans 10 - 2 = 8 of them, covering the outcome column
    // too. Any other row goes back to a span of 1.
    const int spanned = failed ? m_table->columnCount() - kFirstResultColumn : 1;
    // Qt warns when asked to set a span of a single cell, so the call is made only when the span
    // really changes.
    if (m_table->columnSpan(index, kFirstResultColumn) != spanned) m_table->setSpan(index, kFirstResultColumn, 1, spanned);
    QTableWidgetItem* first = m_table->item(index, kFirstResultColumn);
    first->setTextAlignment(Qt::AlignVCenter | (failed ? Qt::AlignLeft : Qt::AlignRight));
    // This must follow the loop above, which put a blank text in this cell.
    if (failed) {
        first->setText(cells.back());
        first->setToolTip(cells.back());
    }
}

// Bars follow the order of the rows. Runs that are not over or that failed are left out; one that
// reached its time limit is drawn with the counts it had, without a mark in its label.
void CompareWindow::updateChart() {
    std::vector<ChartBar> bars;
    for (const Row& row : m_rows) {
        if (row.state != RowState::Ended) continue;
        const ComparisonRow& result = *row.result;
        if (result.status == RunStatus::SolvingError) continue;
        QString label = fromUtf8(result.strategy.shortLabel());
        if (result.status == RunStatus::Stopped) label += QStringLiteral(" (interrotta)");
        bars.push_back({label, static_cast<double>(result.statistics.nodes), result.searchSeconds});
    }
    m_chart->setBars(bars);
}

void CompareWindow::updateButtons() {
    const bool running = m_worker->isRunning();
    m_stopButton->setEnabled(running);
    m_compareButton->setEnabled(!running);
}

// Built from m_rows and not from the table's cells, so a run still going has blank counts here
// even while live ones are on screen.
TextTable CompareWindow::shownTable() const {
    TextTable shown{columns(), {}};
    for (const Row& row : m_rows) {
        std::vector<std::string> cells;
        for (const QString& cell : rowCells(row, Form::Plain)) cells.push_back(cell.toStdString());
        shown.rows.push_back(std::move(cells));
    }
    return shown;
}

void CompareWindow::copyTable() { QApplication::clipboard()->setText(QString::fromStdString(tabSeparated(shownTable()))); }

void CompareWindow::saveTable() {
    // Only the last suffix is dropped: "regine.8.txt" proposes "regine.8 confronto.csv". An empty
    // title proposes "confronto.csv".
    const QString base = QFileInfo(m_documentTitle).completeBaseName();
    const QString proposed = (base.isEmpty() ? QStringLiteral("confronto") : base + QStringLiteral(" confronto")) +
                             QStringLiteral(".csv");
    const QString path = m_presenter.saveFileName(this, proposed);
    // An empty path means that no file was chosen.
    if (path.isEmpty()) return;
    const std::string text = commaSeparated(shownTable());
    // QSaveFile writes to a temporary file and replaces the target only in commit(). If opening or
    // writing fails, the chain stops before commit() and a file already at that path keeps its
    // contents.
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size()) &&
                         file.commit();
    if (!written) m_presenter.message(this, strings::saveFailed(path, file.errorString()));
}

void CompareWindow::closeEvent(QCloseEvent* event) {
    // Closing the window gives up the comparison; the window is kept for the next one.
    m_worker->stop();
    event->accept();
}
