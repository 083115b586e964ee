#pragma once

#include "MorrowHelpersExport.h"
#include <MorrowHelpers/Controls/Sidebar/SidebarState.h>

#include <QBCore/Platform/QBDispatch.h>

#include <QDateTime>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class QBUserDefaults;

// The column visibility of a sidebar split view.
enum class SidebarColumnVisibility { all, doubleColumn, detailOnly, automatic };

// The process-wide store of every sidebar's state (column visibility and
// sidebar width per state key): restored from user defaults when a split
// view is built, saved shortly after each change, and announced by
// "SidebarStateDidChange". Main thread only.
class MORROWHELPERS_EXPORT SidebarStateManager {
public:
    // Over the given defaults (the standard ones for the shared manager).
    explicit SidebarStateManager(QBUserDefaults& defaults);
    ~SidebarStateManager();
    SidebarStateManager(const SidebarStateManager&) = delete;
    SidebarStateManager& operator=(const SidebarStateManager&) = delete;

    static SidebarStateManager& shared();

    static QString sidebarStateDidChangeNotification() { return QStringLiteral("SidebarStateDidChange"); }
    static QString oldStateKey() { return QStringLiteral("oldState"); }
    static QString newStateKey() { return QStringLiteral("newState"); }
    static QString stateKeyKey() { return QStringLiteral("stateKey"); }
    static QString isInitialKey() { return QStringLiteral("isInitial"); }
    static constexpr double defaultWidth = 250;

    // Any visibility but the three stored ones becomes "all".
    static QString visibilityString(SidebarColumnVisibility visibility);
    // Any string but the three stored ones becomes all columns.
    static SidebarColumnVisibility visibility(const QString& string);

    SidebarState loadInitialStateFor(const QString& stateKey);
    void updateStateFor(const QString& stateKey, const QString& visibility, double width, bool isInitial);
    SidebarState currentStateFor(const QString& stateKey);
    bool isSidebarCollapsedFor(const QString& stateKey) { return currentStateFor(stateKey).isCollapsed(); }
    double sidebarWidthFor(const QString& stateKey) { return currentStateFor(stateKey).width(); }
    QString visibilityFor(const QString& stateKey) { return currentStateFor(stateKey).visibility(); }
    QHash<QString, SidebarState> allStates() const;

    // The printed form of a width, as "250.0".
    static QString widthText(double width);

private:
    struct InternalSidebarState {
        QString visibility;
        double width = 0;
        QDateTime lastUpdated;
    };

    SidebarState snapshot(const QString& stateKey, const InternalSidebarState& state) const;
    void post(const QString& stateKey, bool isInitial, const SidebarState& newState, const std::optional<SidebarState>& oldState);
    static void printLine(const QString& line);

    QBUserDefaults& m_defaults;
    QHash<QString, InternalSidebarState> m_stateRegistry;
    QHash<QString, QBDispatch::TimerPtr> m_saveWorkItems;
    QHash<QString, QBDispatch::TimerPtr> m_notificationWorkItems;
    // Tasks hold this weakly and do nothing once the manager is gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
