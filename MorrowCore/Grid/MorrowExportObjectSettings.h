#pragma once

#include "MorrowCoreExport.h"

// The four options of an object export, fixed at creation.
class MORROWCORE_EXPORT MorrowExportObjectSettings {
public:
    MorrowExportObjectSettings(bool includeDropTable, bool includeCreateTable, bool includeInserts, bool insertsAsBulk)
        : m_includeDropTable(includeDropTable), m_includeCreateTable(includeCreateTable),
          m_includeInserts(includeInserts), m_insertsAsBulk(insertsAsBulk)
    {
    }

    // A DROP statement before each object's creation.
    bool includeDropTable() const { return m_includeDropTable; }
    bool includeCreateTable() const { return m_includeCreateTable; }
    // INSERT statements for a table's rows.
    bool includeInserts() const { return m_includeInserts; }
    // Batched INSERT statements rather than one per row.
    bool insertsAsBulk() const { return m_insertsAsBulk; }

private:
    bool m_includeDropTable;
    bool m_includeCreateTable;
    bool m_includeInserts;
    bool m_insertsAsBulk;
};
