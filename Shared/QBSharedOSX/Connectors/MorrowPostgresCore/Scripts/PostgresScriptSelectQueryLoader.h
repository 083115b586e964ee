/*
 * Declares a query loader that keeps a table path and two options and turns them into a SELECT
 * script on request, through a static function that also works without an instance.
 */
#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>
#include <MorrowPostgresCore/Scripts/PostgresScriptTableQueryLoaders.h>

// "SELECT * FROM path" or the column list, with an optional LIMIT (0: none).
class MORROWPOSTGRESCORE_EXPORT PostgresScriptSelectQueryLoader : public MorrowQueryLoader {
public:
    PostgresScriptSelectQueryLoader(const QStringList& tablePath, const PostgresDetailsPointer& dbc,
                                    bool includeColumnNames, quint64 limit);
    ~PostgresScriptSelectQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static std::optional<QString> scriptForTablePath(const QStringList& tablePath, const PostgresDetailsPointer& dbc,
                                                     bool includeColumnNames, quint64 limit, QBError* error);

private:
    // Fixed at construction, so repeated loadQuery calls ask for the same path, column form and
    // limit.
    const QStringList m_tablePath;
    const bool m_includeColumnNames;
    const quint64 m_limit;
};
