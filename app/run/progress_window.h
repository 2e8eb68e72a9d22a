#pragma once
// "Ricerca in corso": the window a long solve or reduction shows over the main window, with
// the counts of the search refreshed a few times a second and the button that stops it.
// Escape and the window's close button stop it too.

#include <QDialog>
#include <QElapsedTimer>

#include "search/search_control.h"

class QLabel;
class QPushButton;
class QTimer;

class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    // what: the method and algorithm, as the window names them; started: when the command
    // began. progress is read, never written, and must outlive the window.
    ProgressWindow(QWidget* parent, const QString& what, const SearchProgress& progress, QElapsedTimer started);

    // The counts as the window shows them, for one snapshot and the seconds elapsed.
    struct Lines {
        QString elapsed, nodes, failures, solutions, rate;
    };
    static Lines linesFor(const SearchStatistics& counts, std::uint64_t solutions, double seconds);

signals:
    // The user asked to stop: once, whichever way.
    void stopRequested();

public slots:
    void refresh();

protected:
    void reject() override;

private:
    const SearchProgress& m_progress;
    QElapsedTimer m_clock;
    QTimer* m_timer;
    QLabel* m_elapsed;
    QLabel* m_nodes;
    QLabel* m_failures;
    QLabel* m_solutions;
    QLabel* m_rate;
    QPushButton* m_stop;
    bool m_stopping = false;
};
