#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/Metadata/MorrowMetadataLoader.h>

#include <QList>
#include <QStringList>

class MorrowDBC;
class QBError;

// The table names of the current database, for the data import.
class MORROWMYSQLCORE_EXPORT MySQLTableLoader {
public:
    explicit MySQLTableLoader(std::shared_ptr<MorrowDBC> dbc);
    // One one-element list per table, in the catalogue's order; after an
    // error, the names read before it and the error.
    QList<QStringList> loadTables(QBError* error = nullptr) const;

private:
    const std::shared_ptr<MorrowDBC> m_dbc;
};
