#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowPostgresCore/Tree/SQLPostgresTreeRecords.h>

#include <memory>

class MorrowDBC;
class QBError;

// The tables of a schema (or of all schemas), with table inheritance.
class MORROWPOSTGRESCORE_EXPORT SQLPostgresTableLoader {
public:
    explicit SQLPostgresTableLoader(std::shared_ptr<MorrowDBC> dbc);
    QList<SQLPostgresTable> loadTables(bool allowInherited, QBError* error = nullptr) const;
    QList<SQLPostgresTable> loadTablesInSchema(const QString& schema, bool allowInherited,
                                               QBError* error = nullptr) const;
    // Without allowInherited a table that inherits from another is left out;
    // with a parent path only the parent's direct children are listed.
    // Sorted by schema, then name, ignoring case; after an error what was read.
    QList<SQLPostgresTable> loadTablesInSchema(const QString& schema, bool allowInherited,
                                               const QStringList& parentTablePath, QBError* error = nullptr) const;

private:
    std::shared_ptr<MorrowDBC> m_dbc;
};
