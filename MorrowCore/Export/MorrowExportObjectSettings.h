#pragma once

#include "MorrowCoreExport.h"

#include <memory>

class MorrowExportSnapshot;

// The four options of an object export, fixed at creation.
class MORROWCORE_EXPORT MorrowExportObjectSettings {
public:
    MorrowExportObjectSettings(bool includeDropTable, bool includeCreateTable, bool includeInserts, bool insertsAsBulk,
                               std::shared_ptr<MorrowExportSnapshot> snapshot = nullptr)
        : m_includeDropTable(includeDropTable), m_includeCreateTable(includeCreateTable),
          m_includeInserts(includeInserts), m_insertsAsBulk(insertsAsBulk), m_snapshot(std::move(snapshot))
    {
    }
    // The same options with the run's snapshot.
    std::shared_ptr<MorrowExportObjectSettings> withSnapshot(std::shared_ptr<MorrowExportSnapshot> snapshot) const
    {
        return std::make_shared<MorrowExportObjectSettings>(m_includeDropTable, m_includeCreateTable, m_includeInserts,
                                                            m_insertsAsBulk, std::move(snapshot));
    }

    // A DROP statement before each object's creation.
    bool includeDropTable() const { return m_includeDropTable; }
    bool includeCreateTable() const { return m_includeCreateTable; }
    // INSERT statements for a table's rows.
    bool includeInserts() const { return m_includeInserts; }
    // Batched INSERT statements rather than one per row.
    bool insertsAsBulk() const { return m_insertsAsBulk; }
    // The view every table's rows are read in; null when each table is read
    // in a transaction of its own.
    const std::shared_ptr<MorrowExportSnapshot>& snapshot() const { return m_snapshot; }

private:
    bool m_includeDropTable;
    bool m_includeCreateTable;
    bool m_includeInserts;
    bool m_insertsAsBulk;
    std::shared_ptr<MorrowExportSnapshot> m_snapshot;
};
