/*
 * Keeps the toolbar's visibility and display mode in user defaults and announces changes to them.
 * Getters read the defaults afresh under a shared lock, while the setters funnel into write(),
 * which stores under an exclusive lock and then queues the notification. Missing or unusable
 * stored values read as visible, with icons and text.
 */
#include "SQLiteToolbarPreferences.h"

#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBUserDefaults.h>

#include <mutex>

std::optional<SQLiteToolbarDisplayMode> SQLiteToolbarDisplayModeFromRaw(qint64 raw)
{
    // Checked before the cast, because casting 7 would succeed and yield a mode that matches no
    // enumerator.
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return SQLiteToolbarDisplayMode(raw);
}

QString SQLiteToolbarDisplayModeMenuTitle(SQLiteToolbarDisplayMode mode)
{
    switch (mode) {
    case SQLiteToolbarDisplayMode::iconsOnly:
        return QStringLiteral("Icons Only");
    case SQLiteToolbarDisplayMode::textOnly:
        return QStringLiteral("Text Only");
    case SQLiteToolbarDisplayMode::iconsAndText:
        break;
    }
    return QStringLiteral("Icons and Text");
}

double SQLiteToolbarDisplayModeSegmentWidth(SQLiteToolbarDisplayMode mode)
{
    switch (mode) {
    case SQLiteToolbarDisplayMode::iconsOnly:
        return 50;
    case SQLiteToolbarDisplayMode::textOnly:
        return 70;
    case SQLiteToolbarDisplayMode::iconsAndText:
        break;
    }
    return 80;
}

SQLiteToolbarPreferences::SQLiteToolbarPreferences()
    : SQLiteToolbarPreferences(QBUserDefaults::standardUserDefaults(), QBNotificationCenter::defaultCenter())
{
}

SQLiteToolbarPreferences::SQLiteToolbarPreferences(QBUserDefaults& userDefaults, QBNotificationCenter& notificationCenter)
    : m_userDefaults(userDefaults)
    , m_notificationCenter(notificationCenter)
{
    m_userDefaults.registerDefaults({{kToolbarVisibleKey, true}, {kDisplayModeKey, 0}});
}

SQLiteToolbarPreferences& SQLiteToolbarPreferences::shared()
{
    // Built on first use; C++ guarantees that concurrent first calls construct it just once.
    static SQLiteToolbarPreferences preferences;
    return preferences;
}

bool SQLiteToolbarPreferences::toolbarVisible() const
{
    std::shared_lock lock(m_isolation);
    const QVariant value = m_userDefaults.objectForKey(kToolbarVisibleKey);
    return value.isValid() ? value.toBool() : true;
}

SQLiteToolbarDisplayMode SQLiteToolbarPreferences::displayMode() const
{
    std::shared_lock lock(m_isolation);
    const QVariant value = m_userDefaults.objectForKey(kDisplayModeKey);
    bool ok = false;
    const qint64 raw = value.toLongLong(&ok);
    // Text that is no number fails the conversion here, and a number such as 5 is turned down by
    // the range check below; both end as icons and text.
    if (!value.isValid() || !ok)
        return SQLiteToolbarDisplayMode::iconsAndText;
    return SQLiteToolbarDisplayModeFromRaw(raw).value_or(SQLiteToolbarDisplayMode::iconsAndText);
}

bool SQLiteToolbarPreferences::showLabels() const
{
    return displayMode() != SQLiteToolbarDisplayMode::iconsOnly;
}

// An empty optional leaves its key untouched. With toggle set, the toolbarVisible argument is
// replaced by the opposite of the stored value.
void SQLiteToolbarPreferences::write(std::optional<bool> toolbarVisible, std::optional<SQLiteToolbarDisplayMode> displayMode,
                                     bool toggle)
{
    {
        std::unique_lock lock(m_isolation);
        // Reading and inverting under one exclusive lock keeps two concurrent toggles from
        // starting at the same value and cancelling into one. The key is read directly because
        // toolbarVisible() would lock m_isolation again, and a shared_mutex is not recursive.
        if (toggle) {
            const QVariant stored = m_userDefaults.objectForKey(kToolbarVisibleKey);
            toolbarVisible = !(stored.isValid() ? stored.toBool() : true);
        }
        if (toolbarVisible)
            m_userDefaults.setBool(*toolbarVisible, kToolbarVisibleKey);
        if (displayMode)
            m_userDefaults.setInteger(qint64(*displayMode), kDisplayModeKey);
        m_userDefaults.synchronize();
    }
    // The lock is already released, so observers can call the getters. The lambda captures the
    // center and not this object, so the center has to live until the queued block runs. The post
    // also happens when the stored values did not change.
    QBNotificationCenter* center = &m_notificationCenter;
    QBDispatch::mainQueue()->async([center] { center->post(kChangedNotification); });
}

void SQLiteToolbarPreferences::setToolbarVisible(bool visible)
{
    write(visible, std::nullopt, false);
}

void SQLiteToolbarPreferences::setDisplayMode(SQLiteToolbarDisplayMode mode)
{
    write(std::nullopt, mode, false);
}

void SQLiteToolbarPreferences::setShowLabels(bool show)
{
    // Turning labels on only moves away from icons only, so a text-only toolbar stays text-only.
    if (!show)
        setDisplayMode(SQLiteToolbarDisplayMode::iconsOnly);
    else if (displayMode() == SQLiteToolbarDisplayMode::iconsOnly)
        setDisplayMode(SQLiteToolbarDisplayMode::iconsAndText);
}

void SQLiteToolbarPreferences::resetToDefaults()
{
    // Both keys go into one write, so observers get one notification instead of two.
    write(true, SQLiteToolbarDisplayMode::iconsAndText, false);
}

void SQLiteToolbarPreferences::toggleToolbarVisible()
{
    write(std::nullopt, std::nullopt, true);
}

void SQLiteToolbarPreferences::update(std::optional<bool> toolbarVisible, std::optional<SQLiteToolbarDisplayMode> displayMode)
{
    write(toolbarVisible, displayMode, false);
}
