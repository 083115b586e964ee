#pragma once

#include "MorrowCoreExport.h"

#include <QString>
#include <QStringList>

#include <memory>

class DatabaseResultSet;

// One database object offered for export: its type text (which picks the
// exporter), its name as shown, its path (the parts of the name, one part
// per level, as the catalogue gave them) and its place in the export order.
// Entries are compared by identity.
class MORROWCORE_EXPORT MorrowExportableEntry {
public:
    MorrowExportableEntry() = default;
    MorrowExportableEntry(QString type, QString name) : m_type(std::move(type)), m_name(std::move(name)) {}

    // The entry of the current row of "List_ExportableDatabaseEntries": the
    // name from the first column, the type from the fourth; the path is the
    // second column (the schema) and a column named object_name where the
    // query has one, else the name alone. A name holding a dot stays one part.
    static std::shared_ptr<MorrowExportableEntry> fromRow(DatabaseResultSet& rows, quint64 sortIndex);

    const QString& type() const { return m_type; }
    void setType(const QString& value) { m_type = value; }
    const QString& name() const { return m_name; }
    void setName(const QString& value) { m_name = value; }
    // The parts exporters are given; the name alone when none were set.
    QStringList path() const { return m_path.isEmpty() ? QStringList{m_name} : m_path; }
    void setPath(const QStringList& value) { m_path = value; }
    quint64 sortIndex() const { return m_sortIndex; }
    void setSortIndex(quint64 value) { m_sortIndex = value; }

private:
    QString m_type;
    QString m_name;
    QStringList m_path;
    quint64 m_sortIndex = 0;
};
using MorrowExportableEntryPtr = std::shared_ptr<MorrowExportableEntry>;
