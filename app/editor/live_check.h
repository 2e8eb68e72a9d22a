#pragma once
// The editor's live check: a short while after the last edit the text is read again, on a
// worker thread so that a long text never holds up typing, and the result is reported. Only
// the reading of the latest text is reported; a result that an edit made stale is dropped.

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "commands/problem_reading.h"

class LiveCheck : public QObject {
    Q_OBJECT
public:
    // text gives the problem text as the commands would read it, on the user-interface thread.
    explicit LiveCheck(std::function<std::string()> text, QObject* parent = nullptr);
    ~LiveCheck() override;

    // A text longer than this (in characters) is not read while the user types: reading it
    // whole after each pause would cost more than the check is worth.
    static constexpr qsizetype kLongestText = 2'000'000;

    // The text changed, to length characters: check it once it has been left alone for the
    // delay, or, when it is longer than kLongestText, report that it is not checked.
    void textChanged(qsizetype length);
    void setDelay(int milliseconds) { m_timer.setInterval(milliseconds); }
    int delay() const { return m_timer.interval(); }

signals:
    // The reading of the text as it stands now.
    void checked(const ReadingCheck& result);
    // The text as it stands now is too long to be checked.
    void skipped();

private:
    struct Channel;  // how a worker hands its result back, if the check still exists

    void start();
    void finished(quint64 generation, const ReadingCheck* result);

    std::function<std::string()> m_text;
    QTimer m_timer;
    quint64 m_generation = 0;  // counts the edits
    bool m_running = false;
    bool m_again = false;  // the delay ran out while a reading was under way
    std::shared_ptr<Channel> m_channel;
};
