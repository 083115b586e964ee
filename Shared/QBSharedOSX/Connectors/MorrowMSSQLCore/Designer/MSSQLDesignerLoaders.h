#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowMSSQLCore/Designer/MSSQLColumnModel.h>
#include <MorrowMSSQLCore/Designer/MSSQLForeignKeyModel.h>
#include <MorrowMSSQLCore/Designer/MSSQLIndexModel.h>
#include <MorrowMSSQLCore/Designer/MSSQLTriggerModel.h>

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

class MorrowDBC;
class QBError;

// What the table designer and the CREATE TABLE script read from the
// catalogue, through the pool on the calling thread. A table path is schema
// then table; names reach the queries as one string literal of the escaped
// path, so quotes and brackets in them load.
class MORROWMSSQLCORE_EXPORT MSSQLDesignerLoaders {
public:
    using Columns = QList<std::shared_ptr<MSSQLColumnModel>>;

    // Columns with identity, computed definition, user type and named
    // default; a name repeated in another letter case loads once.
    static Columns loadColumns(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    static QList<std::shared_ptr<MSSQLTriggerModel>> loadTriggers(const QStringList& tablePath,
                                                                  const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    // Indexes other than the primary key, columns in key order.
    static QList<std::shared_ptr<MSSQLIndexModel>> loadIndexes(const QStringList& tablePath,
                                                               const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    static QList<std::shared_ptr<MSSQLForeignKeyModel>> loadForeignKeys(const QStringList& tablePath,
                                                                        const std::shared_ptr<MorrowDBC>& dbc,
                                                                        QBError* error);
    // Every key of the database; keys of one name in two schemas stay two.
    static QList<std::shared_ptr<MSSQLForeignKeyModel>> loadAllForeignKeys(const std::shared_ptr<MorrowDBC>& dbc,
                                                                           QBError* error);
    struct PrimaryKey {
        QString constraintName;
        QStringList columns;
    };
    static std::optional<PrimaryKey> loadPrimaryKey(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc,
                                                    QBError* error);
    // "No action", "Cascade", "Set NULL", "Set Default"; unknown numbers are
    // "No action", which writes no ON clause.
    static QString referentialRuleName(qint64 rule);

    // The CREATE TABLE script: the table, its key constraint, the foreign
    // keys (each behind OBJECT_ID guards of both tables) and the triggers;
    // each statement closed by GO. Empty and the error when the columns
    // cannot be read.
    static QString creationQueryForTable(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc,
                                         QBError* error);
    static QString creationQueryForTable(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc,
                                         QStringList* foreignKeyStatements, QStringList* triggerStatements,
                                         QBError* error);
};
