/*
 * Declares a loader that also exposes the index and table it was made for.
 */
#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

// "DROP INDEX i ON path;".
class MORROWMYSQLCORE_EXPORT MySQLScriptDropIndexQueryLoader : public MorrowQueryLoader {
public:
    MySQLScriptDropIndexQueryLoader(const QString& indexName, const QStringList& tablePath,
                                    const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    // Both accessors return references into this object, so a caller that outlives the loader must
    // copy the value.
    const QString& indexName() const { return m_indexName; }
    const QStringList& tablePath() const { return m_tablePath; }

private:
    const QString m_indexName;
    const QStringList m_tablePath;
};
