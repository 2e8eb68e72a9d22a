/*
 * Runs a comparison on a separate thread and passes each event back to the object's thread as a
 * queued call, which emits the signal there. The two threads share the atomic stop flag and the
 * progress counts; m_running and m_generation have no lock, so start and stop belong on the
 * object's thread.
 */
#include "app/compare/comparison_worker.h"

#include <QMetaObject>
#include <exception>

ComparisonWorker::ComparisonWorker(QObject* parent)
    : QObject(parent), m_progress(std::make_unique<SearchProgress>()) {}

ComparisonWorker::~ComparisonWorker() {
    // Without the request, join would wait for the whole search to end.
    m_stopRequest = true;
    join();
}

void ComparisonWorker::join() {
    if (m_thread.joinable()) m_thread.join();
}

void ComparisonWorker::stop() {
    if (m_running) m_stopRequest = true;
}

void ComparisonWorker::start(std::unique_ptr<const CSP> problem, const SolveSettings& settings,
                             std::optional<std::chrono::steady_clock::duration> timeLimit) {
    m_stopRequest = true;
    join();
    m_stopRequest = false;
    m_running = true;
    // Reports of the old comparison may still be queued after join. The new number turns them into
    // nothing; a late finish would otherwise clear m_running and join the new thread.
    const int generation = ++m_generation;

    // Each report runs later on this object's thread, and only if no newer comparison began.
    auto report = [this, generation](auto action) {
        QMetaObject::invokeMethod(
            this, [this, generation, action] { if (generation == m_generation) action(); }, Qt::QueuedConnection);
    };
    m_thread = std::thread([this, problem = std::move(problem), settings, timeLimit, report] {
        ComparisonControl control;
        control.timeLimit = timeLimit;
        control.stopRequest = &m_stopRequest;
        control.progress = m_progress.get();
        std::size_t current = 0;
        control.runStarted = [&](std::size_t index) {
            current = index;
            report([this, index] { emit runStarted(static_cast<int>(index)); });
        };
        control.runEnded = [&](const ComparisonRow& row) {
            // The index is copied now, since the next run may change current before the queued
            // call is made.
            report([this, index = current, row] { emit runEnded(static_cast<int>(index), row); });
        };
        try {
            ComparisonOutcome outcome = runComparison(*problem, settings, control);
            report([this, outcome = std::move(outcome)] {
                m_running = false;
                // Posting this report is the last thing the thread does, so the wait is short.
                join();
                emit finished(outcome);
            });
        } catch (const std::exception& error) {
            report([this, reason = QString::fromLocal8Bit(error.what())] {
                m_running = false;
                join();
                emit failed(reason);
            });
        }
    });
}
