#pragma once

#include "QBSharedExport.h"

#include <QColor>
#include <QHash>
#include <QMutex>
#include <QString>

// The process-wide table from a saved connection's id to its colour, kept as
// "#rrggbb" (or "#rrggbbaa" when not opaque). Read from any thread; written
// on the main thread, which redraws every window when a colour changed.
class QBSHARED_EXPORT QBDBCTabColorHelper {
public:
    static QBDBCTabColorHelper& sharedInstance();

    // Invalid when the connection has no colour.
    QColor colorForId(const QString& connectionId) const;
    // An empty text removes the colour.
    void setHexColor(const QString& hex, const QString& connectionId);
    // An invalid colour removes it. Answers whether windows were redrawn.
    bool setColor(const QColor& color, const QString& connectionId);

private:
    QBDBCTabColorHelper() = default;

    mutable QMutex m_mutex;
    QHash<QString, QString> m_tabColorLookup;
};
