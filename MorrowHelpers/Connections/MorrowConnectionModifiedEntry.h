#pragma once

#include "MorrowHelpersExport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// Which application last changed the connection-groups document, and when.
// Both fields are texts that may be null; the date is never parsed here.
class MORROWHELPERS_EXPORT MorrowConnectionModifiedEntry {
public:
    MorrowConnectionModifiedEntry() = default;

    const QString& modifiedByProductId() const { return m_modifiedByProductId; }
    void setModifiedByProductId(const QString& value) { m_modifiedByProductId = value; }
    const QString& modifiedDate() const { return m_modifiedDate; }
    void setModifiedDate(const QString& value) { m_modifiedDate = value; }

    // The records of a JSON text holding an array of objects; anything else gives none.
    static QList<MorrowConnectionModifiedEntry> entriesFromJsonString(const QString& text);
    // One record per object, in order; elements that are not objects are skipped.
    static QList<MorrowConnectionModifiedEntry> entriesFromJsonArray(const QJsonArray& array);
    // One dictionary per record that has an identifier, in the records' order,
    // carrying over the other keys of the existing dictionary of that application.
    static QJsonArray jsonObjectForUpdatedModifications(const QList<MorrowConnectionModifiedEntry>& entries,
                                                        const QJsonArray& existingJsonArray);
    // Writes the fields into the dictionary; a null field removes its key.
    static void updateConnectionModifiedEntry(const MorrowConnectionModifiedEntry& entry, QJsonObject& dictionary);

private:
    QString m_modifiedByProductId;
    QString m_modifiedDate;
};
