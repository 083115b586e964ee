#pragma once

#include "MorrowCoreExport.h"

#include <QString>

#include <memory>

// One database object offered for export: its type text (which picks the
// exporter), its dotted name path and its place in the export order.
// Entries are compared by identity.
class MORROWCORE_EXPORT MorrowExportableEntry {
public:
    MorrowExportableEntry() = default;
    MorrowExportableEntry(QString type, QString name) : m_type(std::move(type)), m_name(std::move(name)) {}

    const QString& type() const { return m_type; }
    void setType(const QString& value) { m_type = value; }
    const QString& name() const { return m_name; }
    void setName(const QString& value) { m_name = value; }
    quint64 sortIndex() const { return m_sortIndex; }
    void setSortIndex(quint64 value) { m_sortIndex = value; }

private:
    QString m_type;
    QString m_name;
    quint64 m_sortIndex = 0;
};
using MorrowExportableEntryPtr = std::shared_ptr<MorrowExportableEntry>;
