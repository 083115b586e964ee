/*
 * Reads the tables, user-defined types and columns that the database tree lists. Tables and types
 * each run a named query through MSSQLScript::readRows, whose callback appends one item per row,
 * while columns come from the designer's loader and are turned into display text. An empty list
 * alone does not tell an empty database from a failed read, so callers have to look at the error
 * too.
 */
#include "Tree/MSSQLTreeLoaders.h"

#include "Designer/MSSQLAlterTableLogic.h"
#include "Designer/MSSQLDesignerLoaders.h"
#include "Scripts/MSSQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

QList<QStringList> MSSQLTreeLoaders::loadTables(const std::shared_ptr<MorrowDBC>& dbc, const QString& defaultSchema,
                                                QBError* error)
{
    // value(0) gives an empty string when the client has no default schemas, which ends in a
    // one-part path below.
    const QString fallback = defaultSchema.isEmpty() ? dbc->defaultSchemas().value(0) : defaultSchema;
    QList<QStringList> tables;
    QString sql;
    // The read is judged by this local error, so one already standing in the caller's `error` is
    // not taken for a failure of this read.
    QBError loadError;
    MSSQLScript::readRows(
        dbc, QStringLiteral("DatabaseTree_ListTables"), {}, QStringLiteral("MSSQLTableLoader:loadTables"),
        [&](DatabaseResultSet& rows) {
            const std::optional<QString> schemaValue = rows.stringForColumnIndex(0);
            const std::optional<QString> table = rows.stringForColumnIndex(1);
            if (!table || table->isEmpty()) {
                QBLog(QStringLiteral("Warning: Schema or table name is nil."));
                return;
            }
            QString schema = schemaValue.value_or(QString());
            // Only a schema without a value takes the fallback. One that is an empty string stays
            // empty and gives the path [table].
            if (!schemaValue) {
                QBLog(QStringLiteral("Warning: Failed to get schema."));
                schema = fallback;
            }
            tables.append(schema.isEmpty() ? QStringList{*table} : QStringList{schema, *table});
        },
        &loadError, &sql);
    // Rows appended before the failure stay in the list that is returned.
    if (!loadError.isNull()) {
        MSSQLScript::reportFailure(QStringLiteral("MSSQLTableLoader.loadTables"), loadError, sql);
        QBSetError(error, loadError);
    }
    return tables;
}

QList<MSSQLUserType> MSSQLTreeLoaders::loadUserTypes(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    QList<MSSQLUserType> types;
    QString sql;
    QBError loadError;
    MSSQLScript::readRows(
        dbc, QStringLiteral("DatabaseTree_ListUserDefinedTypes"), {}, QStringLiteral("MSSQLTypeLoader:loadUserTypes"),
        [&types](DatabaseResultSet& rows) {
            MSSQLUserType type;
            for (const quint64 column : {0, 1}) {
                const QString part = MSSQLScript::text(rows, column);
                if (!part.isEmpty())
                    type.objectPath.append(part);
            }
            const QString base = MSSQLScript::text(rows, 4);
            const QString length = MSSQLScript::text(rows, 5);
            // The length is added when the type calls for one and the row has one: nvarchar with
            // 50 gives "nvarchar(50)", otherwise the bare type name stands.
            const QString text = MSSQLAlterTableLogic::columnLengthRequiredForType(base) && !length.isEmpty()
                                     ? QStringLiteral("%1(%2)").arg(base, length)
                                     : base;
            type.details = QStringLiteral("%1, %2").arg(text, MSSQLScript::flag(rows, 10) ? QStringLiteral("nullable")
                                                                                           : QStringLiteral("not null"));
            types.append(type);
        },
        &loadError, &sql);
    if (!loadError.isNull()) {
        MSSQLScript::reportFailure(QStringLiteral("MSSQLTypeLoader:loadUserTypes"), loadError, sql);
        QBSetError(error, loadError);
    }
    return types;
}

QList<MSSQLTreeColumn> MSSQLTreeLoaders::loadColumns(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc,
                                                     QBError* error)
{
    QList<MSSQLTreeColumn> columns;
    // The caller's error is handed straight on. Nothing is logged here, and the loop works on
    // whatever models came back.
    for (const std::shared_ptr<MSSQLColumnModel>& model : MSSQLDesignerLoaders::loadColumns(tablePath, dbc, error)) {
        QStringList parts;
        if (model->isPrimaryKey())
            parts.append(QStringLiteral("PK"));
        parts.append(model->displayForColumnType());
        parts.append(model->isNullable() ? QStringLiteral("null") : QStringLiteral("not null"));
        columns.append({model->columnName(), model->isPrimaryKey(), parts.join(QStringLiteral(", "))});
    }
    return columns;
}
