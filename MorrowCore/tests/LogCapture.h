/*
 * Records the messages, events and errors that the shared logger passes to its delegate, so that a
 * test can search them afterwards. The logger holds one delegate and the destructor clears it, so
 * captures must not overlap. Handlers and readers share one mutex, and readers return copies.
 */
#pragma once

#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Logging/QBLogHelperDelegate.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

#include <mutex>

// Installs itself as the logger's delegate and keeps what it is handed.
class LogCapture : public QBLogHelperDelegate {
public:
    struct Event {
        QString name;
        // Keeps an event without details apart from one with an empty map.
        std::optional<QVariantMap> details;
    };

    LogCapture()
    {
        // Stays false after destruction; the destructor resets the delegate alone.
        QBSetBeingUnitTested(false);
        QBLogHelper::sharedInstance().setDelegate(this);
    }
    ~LogCapture() override { QBLogHelper::sharedInstance().setDelegate(nullptr); }

    bool logMessageType(QBLogHelper&, quint64, const QString& message) override
    {
        // Log calls can come from several threads at once, as in code under test that starts its
        // own.
        std::lock_guard lock(m_mutex);
        m_messages << message;
        return true;
    }
    bool logEvent(QBLogHelper&, const QString& event, const std::optional<QVariantMap>& details) override
    {
        std::lock_guard lock(m_mutex);
        m_events.append({event, details});
        return true;
    }
    bool logError(QBLogHelper&, const QBError& error, const std::optional<QVariantMap>& details) override
    {
        std::lock_guard lock(m_mutex);
        m_errors.append({error, details});
        return true;
    }

    QStringList messages() const
    {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }
    bool hasMessage(const QString& text) const { return messages().contains(text); }
    bool hasMessageContaining(const QString& text) const
    {
        // Walks a copy taken by messages(). Holding the lock here as well would deadlock, because
        // the mutex is not recursive.
        for (const QString& message : messages()) {
            if (message.contains(text))
                return true;
        }
        return false;
    }
    QList<Event> events(const QString& name) const
    {
        std::lock_guard lock(m_mutex);
        // Matches come back in the order in which they were logged.
        QList<Event> found;
        for (const Event& event : m_events) {
            if (event.name == name)
                found.append(event);
        }
        return found;
    }
    QList<std::pair<QBError, std::optional<QVariantMap>>> errors() const
    {
        std::lock_guard lock(m_mutex);
        return m_errors;
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_messages.clear();
        m_events.clear();
        m_errors.clear();
    }

private:
    // Mutable so that the const readers can lock it.
    mutable std::mutex m_mutex;
    QStringList m_messages;
    QList<Event> m_events;
    QList<std::pair<QBError, std::optional<QVariantMap>>> m_errors;
};
