#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QList>
#include <QStringList>
#include <QVariantList>

// With one key column one DELETE with an IN list of every row's key;
// otherwise one DELETE per row matching all its key pairs (IS NULL for a
// null). Snowflake's DELETE has no TOP.
class MORROWSNOWFLAKECORE_EXPORT SnowflakeScriptDeleteDataFromTableQueryLoader : public MorrowQueryLoader {
public:
    SnowflakeScriptDeleteDataFromTableQueryLoader(const QStringList& tablePath, const QStringList& columns,
                                                  const QList<QVariantList>& data, std::shared_ptr<MorrowDBC> dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_tablePath;
    const QStringList m_columns;
    const QList<QVariantList> m_data;
};
