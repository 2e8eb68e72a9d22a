#include "app/editor/live_check.h"

#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <mutex>
#include <optional>

struct LiveCheck::Channel {
    std::mutex mutex;
    QPointer<LiveCheck> receiver;  // cleared, under the mutex, when the check goes
};

LiveCheck::LiveCheck(std::function<std::string()> text, QObject* parent)
    : QObject(parent), m_text(std::move(text)), m_channel(std::make_shared<Channel>()) {
    m_channel->receiver = this;
    m_timer.setSingleShot(true);
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_running) m_again = true;
        else start();
    });
}

LiveCheck::~LiveCheck() {
    const std::lock_guard lock(m_channel->mutex);
    m_channel->receiver = nullptr;
}

void LiveCheck::textChanged(qsizetype length) {
    ++m_generation;  // a reading under way is stale either way
    if (length > kLongestText) {
        m_timer.stop();
        m_again = false;
        emit skipped();
        return;
    }
    m_timer.start();
}

void LiveCheck::start() {
    m_running = true;
    const quint64 generation = m_generation;
    QThreadPool::globalInstance()->start([channel = m_channel, text = m_text(), generation] {
        std::optional<ReadingCheck> result;
        try {
            result = checkReading(text);
        } catch (...) {
            // Out of memory on a huge text: the check reports nothing, typing goes on.
        }
        const std::lock_guard lock(channel->mutex);
        if (!channel->receiver) return;
        // Queued to the check's own thread; dropped with the check should it go first.
        QMetaObject::invokeMethod(channel->receiver.data(), [receiver = channel->receiver, generation, result] {
            if (receiver) receiver->finished(generation, result ? &*result : nullptr);
        }, Qt::QueuedConnection);
    });
}

void LiveCheck::finished(quint64 generation, const ReadingCheck* result) {
    m_running = false;
    if (m_again) {
        m_again = false;
        start();
        return;
    }
    // A stale result waits for the reading that the newer edit has scheduled.
    if (result && generation == m_generation) emit checked(*result);
}
