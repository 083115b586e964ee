#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Grid/QBEnumEditorEntry.h>

#include <QList>
#include <QString>

// The enumeration type of a column, as the grid's pick-list editor shows it.
class MORROWCORE_EXPORT QBEnumHelper {
public:
    QString enumTitle() const { return m_enumTitle; }
    void setEnumTitle(const QString& value) { m_enumTitle = value; }
    // In the connector's order.
    QList<QBEnumEditorEntry> entries() const { return m_entries; }
    void setEntries(const QList<QBEnumEditorEntry>& value) { m_entries = value; }

private:
    QString m_enumTitle = QStringLiteral("");
    QList<QBEnumEditorEntry> m_entries;
};
