#pragma once

#include "MorrowSQLiteMacOSExport.h"

#include <QString>

#include <optional>
#include <shared_mutex>

class QBNotificationCenter;
class QBUserDefaults;

// The look of the document toolbar's segment control.
enum class SQLiteToolbarDisplayMode : int { iconsAndText = 0, iconsOnly = 1, textOnly = 2 };

// No value for a raw value outside 0 to 2.
MORROWSQLITEMACOS_EXPORT std::optional<SQLiteToolbarDisplayMode> SQLiteToolbarDisplayModeFromRaw(qint64 raw);
MORROWSQLITEMACOS_EXPORT QString SQLiteToolbarDisplayModeMenuTitle(SQLiteToolbarDisplayMode mode);
// 80, 50 or 70 points.
MORROWSQLITEMACOS_EXPORT double SQLiteToolbarDisplayModeSegmentWidth(SQLiteToolbarDisplayMode mode);

// Whether the document toolbar shows and how its segments look, kept
// process-wide in user defaults. Reads may come from any thread; a write is
// complete when its setter returns, so a getter right after it reads the new
// value. The change notification always arrives on the main thread.
class MORROWSQLITEMACOS_EXPORT SQLiteToolbarPreferences {
public:
    static inline const QString kToolbarVisibleKey = QStringLiteral("SQLiteToolbarPreferences.toolbarVisible");
    static inline const QString kDisplayModeKey = QStringLiteral("SQLiteToolbarPreferences.displayMode");
    static inline const QString kChangedNotification = QStringLiteral("SQLiteToolbarPreferencesChanged");

    SQLiteToolbarPreferences();
    SQLiteToolbarPreferences(QBUserDefaults& userDefaults, QBNotificationCenter& notificationCenter);
    SQLiteToolbarPreferences(const SQLiteToolbarPreferences&) = delete;
    SQLiteToolbarPreferences& operator=(const SQLiteToolbarPreferences&) = delete;

    static SQLiteToolbarPreferences& shared();

    bool toolbarVisible() const;
    void setToolbarVisible(bool visible);
    SQLiteToolbarDisplayMode displayMode() const;
    void setDisplayMode(SQLiteToolbarDisplayMode mode);
    bool showLabels() const;
    void setShowLabels(bool show);
    void resetToDefaults();
    void toggleToolbarVisible();
    // Stores each value given, as one write.
    void update(std::optional<bool> toolbarVisible, std::optional<SQLiteToolbarDisplayMode> displayMode);

private:
    void write(std::optional<bool> toolbarVisible, std::optional<SQLiteToolbarDisplayMode> displayMode, bool toggle);

    QBUserDefaults& m_userDefaults;
    QBNotificationCenter& m_notificationCenter;
    mutable std::shared_mutex m_isolation;
};
