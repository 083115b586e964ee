/*
 * Declares the loader that scripts the drop of a table.
 */
#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>
#include <MorrowPostgresCore/Scripts/PostgresScriptTableQueryLoaders.h>

class MORROWPOSTGRESCORE_EXPORT PostgresScriptDropTableQueryLoader : public MorrowQueryLoader {
public:
    /* Takes the table before the schema, whereas the static builder below wants them in one path
       with the schema first. Mixing up the two strings still compiles. */
    PostgresScriptDropTableQueryLoader(const QString& tableName, const QString& schema, const PostgresDetailsPointer& dbc);
    ~PostgresScriptDropTableQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static QString queryForDropTable(const QStringList& tablePath, const PostgresDetailsPointer& dbc);

private:
    const QString m_tableName;
    const QString m_schema;
};
