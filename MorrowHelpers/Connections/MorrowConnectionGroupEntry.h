#pragma once

#include "MorrowHelpersExport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// One connection of a connection group, and its position in the group.
class MORROWHELPERS_EXPORT MorrowConnectionGroupEntry {
public:
    MorrowConnectionGroupEntry() = default;

    const QString& connectionId() const { return m_connectionId; }
    void setConnectionId(const QString& value) { m_connectionId = value; }
    quint64 sortOrder() const { return m_sortOrder; }
    void setSortOrder(quint64 value) { m_sortOrder = value; }

    // The records of a JSON text holding an array of objects, sorted; anything else gives none.
    static QList<MorrowConnectionGroupEntry> entriesFromJsonString(const QString& text);
    // One record per object (elements that are not objects are skipped),
    // stably sorted by position.
    static QList<MorrowConnectionGroupEntry> entriesFromJsonArray(const QJsonArray& array);
    // Writes the fields into the dictionary; a null identifier removes its key.
    static void updateConnectionGroupEntry(const MorrowConnectionGroupEntry& entry, QJsonObject& dictionary);

    // "3 - abc": the position, then the identifier.
    QString debugDescription() const;

private:
    QString m_connectionId;
    quint64 m_sortOrder = 0;
};
