/*
 * Puts itself in place as the shared log helper's delegate for its lifetime and stores the
 * messages, events and errors it is handed in three lists. One mutex guards the lists, since
 * writers may be on other threads than the test that reads them.
 */
#pragma once

#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Logging/QBLogHelperDelegate.h>
#include <QBCore/Platform/QBError.h>

#include <QList>
#include <QStringList>
#include <QVariantMap>

#include <mutex>

namespace MorrowTest {

// The plain log lines and the events written while it lives, from any thread.
class LogCapture : public QBLogHelperDelegate {
public:
    LogCapture()
        : m_previous(QBLogHelper::sharedInstance().delegate())
    {
        // The mutex and the lists exist by now, so calls may come in from here on. Captures that
        // overlap must end in reverse order, as each puts back the delegate it found.
        QBLogHelper::sharedInstance().setDelegate(this);
    }
    ~LogCapture() override { QBLogHelper::sharedInstance().setDelegate(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool logMessageType(QBLogHelper&, quint64, const QString& message) override
    {
        std::lock_guard guard(m_mutex);
        m_messages.append(message);
        return true;
    }
    bool logEvent(QBLogHelper&, const QString& event, const std::optional<QVariantMap>& details) override
    {
        std::lock_guard guard(m_mutex);
        // Missing details are stored as an empty map, so a test cannot tell the two apart.
        m_events.append({event, details.value_or(QVariantMap())});
        return true;
    }
    bool logError(QBLogHelper&, const QBError& error, const std::optional<QVariantMap>& details) override
    {
        std::lock_guard guard(m_mutex);
        m_errors.append({error.domain(), details.value_or(QVariantMap())});
        return true;
    }
    // The error reports (slow operations among them): their domains and details.
    QList<std::pair<QString, QVariantMap>> errors() const
    {
        // The caller gets a copy made under the lock and can go through it while logging
        // continues.
        std::lock_guard guard(m_mutex);
        return m_errors;
    }
    // The analytics events logged, with their details.
    QList<std::pair<QString, QVariantMap>> events() const
    {
        std::lock_guard guard(m_mutex);
        return m_events;
    }
    QStringList messages() const
    {
        std::lock_guard guard(m_mutex);
        return m_messages;
    }
    // Counts whole messages equal to the given one, not parts of them. messages() takes the lock,
    // so it must not be held here.
    qsizetype count(const QString& message) const { return messages().count(message); }

private:
    QBLogHelperDelegate* m_previous;
    mutable std::mutex m_mutex;
    QStringList m_messages;
    QList<std::pair<QString, QVariantMap>> m_events;
    QList<std::pair<QString, QVariantMap>> m_errors;
};

} // namespace MorrowTest
