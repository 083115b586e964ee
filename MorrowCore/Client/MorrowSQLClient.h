#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Client/MorrowClient.h>

#include <QStringList>
#include <QVariantMap>

// A client of an SQL engine.
class MORROWCORE_EXPORT MorrowSQLClient {
public:
    virtual ~MorrowSQLClient();
    // Column name to value of the row the client inserted last into the table.
    virtual std::optional<QVariantMap> getLastInsertedRowForTable(const QStringList& tablePath,
                                                                  QBError* error = nullptr) = 0;
};
