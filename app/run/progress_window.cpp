/*
 * Shows the running counts of a search by polling a shared SearchProgress on a timer. Each tick,
 * refresh() takes the counts and the time elapsed, has linesFor() turn them into text and fills
 * the labels. Every way of dismissing the dialog goes through reject(), which asks for a stop but
 * leaves the window open; its owner destroys it when the search is over.
 */
#include "app/run/progress_window.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/common/dialog_frame.h"
#include "app/common/reader_numbers.h"

namespace {

// Four refreshes a second.
constexpr int kRefreshMilliseconds = 250;

QString count(std::uint64_t value) { return reader_numbers::count(value); }

}  // namespace

ProgressWindow::ProgressWindow(QWidget* parent, const QString& what, const SearchProgress& progress,
                               QElapsedTimer started)
    : QDialog(parent, kDialogFrame),
      m_progress(progress),
      m_clock(started) {
    // The clock copied above was started with the command, so the time shown includes the delay
    // before the window appeared.
    setWindowTitle(QStringLiteral("Ricerca in corso"));
    auto* layout = new QVBoxLayout(this);
    // The dialog keeps to the size its layout asks for: the user cannot resize it, and it adapts
    // when a text gets longer.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* form = new QFormLayout;
    auto* method = new QLabel(what, this);
    form->addRow(QStringLiteral("Metodo:"), method);
    m_elapsed = new QLabel(this);
    form->addRow(QStringLiteral("Tempo trascorso:"), m_elapsed);
    m_nodes = new QLabel(this);
    form->addRow(QStringLiteral("Nodi:"), m_nodes);
    m_failures = new QLabel(this);
    form->addRow(QStringLiteral("Fallimenti:"), m_failures);
    m_solutions = new QLabel(this);
    form->addRow(QStringLiteral("Soluzioni trovate:"), m_solutions);
    m_rate = new QLabel(this);
    form->addRow(QStringLiteral("Nodi al secondo:"), m_rate);
    m_elapsed->setObjectName(QStringLiteral("elapsed"));
    m_nodes->setObjectName(QStringLiteral("nodes"));
    m_failures->setObjectName(QStringLiteral("failures"));
    m_solutions->setObjectName(QStringLiteral("solutions"));
    m_rate->setObjectName(QStringLiteral("rate"));
    for (QLabel* value : {m_elapsed, m_nodes, m_failures, m_solutions, m_rate}) {
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Room for long numbers from the start, so the window does not widen as the counts grow.
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("0000000000000")));
    }
    layout->addLayout(form);

    m_stop = new QPushButton(QStringLiteral("Interrompi"), this);
    m_stop->setDefault(true);
    layout->addWidget(m_stop, 0, Qt::AlignHCenter);
    // QDialog sends Escape and the close button to reject() too, so all three share one path.
    connect(m_stop, &QPushButton::clicked, this, &ProgressWindow::reject);

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &ProgressWindow::refresh);
    m_timer->start(kRefreshMilliseconds);
    // Fills the labels at once; the first tick comes a quarter of a second later.
    refresh();
}

ProgressWindow::Lines ProgressWindow::linesFor(const SearchStatistics& counts, std::uint64_t solutions, double seconds) {
    Lines lines;
    lines.elapsed = reader_numbers::fixed(seconds, 1) + QStringLiteral(" s");
    lines.nodes = count(counts.nodes);
    lines.failures = count(counts.failures);
    lines.solutions = count(solutions);
    // The rate is the average since the start, cut to a whole number: 10 nodes in 3 seconds show
    // 3. At zero seconds there is nothing to divide by, and a dash stands in.
    lines.rate = seconds > 0 ? count(static_cast<std::uint64_t>(static_cast<double>(counts.nodes) / seconds))
                             : QStringLiteral("-");
    return lines;
}

void ProgressWindow::refresh() {
    const double seconds = static_cast<double>(m_clock.elapsed()) / 1000.0;
    // Relaxed order is enough for a number that is only displayed; the solutions may be from a
    // slightly different moment than the other counts.
    const Lines lines =
        linesFor(m_progress.statistics(), m_progress.solutions.load(std::memory_order_relaxed), seconds);
    m_elapsed->setText(lines.elapsed);
    m_nodes->setText(lines.nodes);
    m_failures->setText(lines.failures);
    m_solutions->setText(lines.solutions);
    m_rate->setText(lines.rate);
}

// QDialog::reject() is deliberately not called, as it would hide the window.
void ProgressWindow::reject() {
    // The window stays until the search has stopped; the command closes it then.
    if (m_stopping) return;
    // Set before the signal goes out, so a second Escape or close returns above and stopRequested
    // is sent once.
    m_stopping = true;
    m_stop->setEnabled(false);
    m_stop->setText(QStringLiteral("Interruzione in corso..."));
    emit stopRequested();
}
