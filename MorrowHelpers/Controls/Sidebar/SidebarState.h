#pragma once

#include "MorrowHelpersExport.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>

// A snapshot of one sidebar's state, handed out by the manager and carried
// in its notifications.
class MORROWHELPERS_EXPORT SidebarState {
public:
    SidebarState() = default; // only for QVariant; never handed out empty
    SidebarState(const QString& visibility, double width, const QDateTime& lastUpdated, const QString& stateKey);

    QString visibility() const { return m_visibility; }
    double width() const { return m_width; }
    // True exactly for "detailOnly".
    bool isCollapsed() const { return m_isCollapsed; }
    QDateTime lastUpdated() const { return m_lastUpdated; }
    QString stateKey() const { return m_stateKey; }

    bool operator==(const SidebarState& other) const = default;

private:
    QString m_visibility;
    double m_width = 0;
    bool m_isCollapsed = false;
    QDateTime m_lastUpdated;
    QString m_stateKey;
};

Q_DECLARE_METATYPE(SidebarState)
