/*
 * Declares the loader that scripts the deletion of given rows, all of its input being supplied by
 * the caller at construction.
 */
#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>
#include <QVariantList>
#include <MorrowPostgresCore/Scripts/PostgresScriptTableQueryLoaders.h>

// One DELETE per row, every column compared (IS NULL for a null value).
class MORROWPOSTGRESCORE_EXPORT PostgresScriptDeleteDataFromTableQueryLoader : public MorrowQueryLoader {
public:
    PostgresScriptDeleteDataFromTableQueryLoader(const QStringList& tablePath, const QStringList& columns,
                                                 const QList<QVariantList>& data, const PostgresDetailsPointer& dbc);
    ~PostgresScriptDeleteDataFromTableQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_tablePath;
    const QStringList m_columns;
    // One inner list per row, with its values expected in the order of m_columns.
    const QList<QVariantList> m_data;
};
