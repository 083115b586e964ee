#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include "PostgresScriptTableQueryLoaders.h"

#include <QList>
#include <QStringList>

#include <utility>

class MORROWPOSTGRESCORE_EXPORT PostgresScriptAlterFunctionQueryLoader : public MorrowQueryLoader {
public:
    // argumentTypes as the catalogue lists them ("integer, text"); objectId
    // is the function's oid, used on Redshift.
    PostgresScriptAlterFunctionQueryLoader(const QStringList& path, const QString& argumentTypes, const QString& objectId,
                                           const PostgresDetailsPointer& dbc);
    ~PostgresScriptAlterFunctionQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

    // Redshift hands a function's definition out in numbered pieces; 7000 may
    // hold the JSON object of an external function's properties.
    static QString assembleRedshiftPieces(const QList<std::pair<qint64, QString>>& rows);

private:
    QString loadQueryRedshift(QBError* error);

    const QStringList m_path;
    const QString m_argumentTypes;
    const QString m_objectId;
};
