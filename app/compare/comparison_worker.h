#pragma once
// Runs a comparison of the algorithms on a thread of its own, so that the windows stay usable
// while it goes on, and reports each run on the user-interface thread as it starts and ends.

#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <optional>
#include <memory>
#include <string>
#include <thread>

#include "commands/compare_command.h"
#include "model/csp.h"

class ComparisonWorker : public QObject {
    Q_OBJECT
public:
    explicit ComparisonWorker(QObject* parent = nullptr);
    ~ComparisonWorker() override;  // stops a comparison still running and waits for its thread

    // Starts comparing; a comparison still running is stopped first, and nothing more is
    // reported of it.
    // Each run ends at timeLimit, if given, with the counts it reached.
    void start(std::unique_ptr<const CSP> problem, const SolveSettings& settings,
               std::optional<std::chrono::steady_clock::duration> timeLimit = std::nullopt);
    // Ends the current run and skips the rest; the signals still report how it ended.
    void stop();
    bool isRunning() const { return m_running; }

    // The counts of the run going on, as last published.
    const SearchProgress& progress() const { return *m_progress; }

signals:
    void runStarted(int index);
    void runEnded(int index, const ComparisonRow& row);
    // Every run has ended, or the stop request ended one.
    void finished(const ComparisonOutcome& outcome);
    // The comparison failed in a way the command logic does not report (memory exhausted).
    void failed(const QString& reason);

private:
    void join();

    std::thread m_thread;
    std::atomic<bool> m_stopRequest = false;
    std::unique_ptr<SearchProgress> m_progress;
    bool m_running = false;
    int m_generation = 0;  // tells the reports of an abandoned comparison from the current one's
};
