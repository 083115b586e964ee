/*
 * Loads a table's columns as PostgresColumnModel objects for the designer. Two named queries share
 * one set of values: the identity query fills a map from column name to identity clause, and the
 * rows of the column query become the models, each picking its clause from that map. The map and
 * the list both live in loadColumns and are captured by reference in the callbacks.
 */
#include "Designer/PostgresAlterColumnsLogic.h"

#include "Designer/PostgresDesignerLoaders.h"

#include "Client/PostgresDatabaseClient.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

using PostgresScript::Values;

// Columns.

PostgresAlterColumnsLogic::PostgresAlterColumnsLogic(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc)
    : m_tablePath(tablePath)
    , m_dbc(dbc)
{
}

QList<std::shared_ptr<PostgresColumnModel>> PostgresAlterColumnsLogic::loadColumns(QBError* error) const
{
    QList<std::shared_ptr<PostgresColumnModel>> columns;
    const Values values = PostgresDesignerLoaders::designerLoaderValues(m_tablePath, false);
    // Kept apart from the caller's error: if the identity query cannot be filled, the query is
    // empty, and the client callback below skips it.
    QBError ignored;
    const auto identityQuery =
        MorrowNamedQuery::filledQuery(m_dbc, QStringLiteral("Table_ListIncrementColumns"), values, &ignored);
    QHash<QString, QString> identities;
    PostgresDesignerLoaders::designerLoaderRows(m_dbc, QStringLiteral("Table_ColumnsForDesigner"), values, QStringLiteral("PostgresAlterColumnsLogic:loadColumns"),
             QStringLiteral("postgres.tabledesigner.loadColumns"), m_tablePath,
             [&](DatabaseResultSet& rows, QBError* rowError) {
                 // Each run starts from an empty list, so rows read by an earlier run are not
                 // returned twice.
                 columns.clear();
                 while (rows.next(rowError)) {
                     auto column = std::make_shared<PostgresColumnModel>();
                     // Any text other than YES, an empty one included, makes the column not
                     // nullable.
                     column->setIsNullable(PostgresDesignerLoaders::designerLoaderText(rows, QStringLiteral("is_nullable"))
                                               .compare(QStringLiteral("YES"), Qt::CaseInsensitive) == 0);
                     column->setColumnName(PostgresDesignerLoaders::designerLoaderText(rows, QStringLiteral("column_name")));
                     const auto defaultValue = rows.stringForColumn(QStringLiteral("column_default"));
                     // A default without text becomes QBNull, which stays distinct from a default
                     // whose text is empty.
                     column->setColumnDefault(defaultValue ? QVariant(*defaultValue) : QBNull());
                     const QString type = PostgresDesignerLoaders::designerLoaderText(rows, QStringLiteral("data_type"));
                     const QString length = PostgresDesignerLoaders::designerLoaderText(rows, QStringLiteral("character_maximum_length"));
                     // A length is joined to the type: varchar with 255 gives varchar(255), while
                     // integer without a length stays integer.
                     column->setColumnType(length.isEmpty() ? type : QStringLiteral("%1(%2)").arg(type, length));
                     // Either a serial type name or a default containing nextval is enough, so an
                     // integer column with the default nextval('t_id_seq'::regclass) counts as
                     // auto increment.
                     column->setIsAutoIncrement(
                         type.compare(QStringLiteral("SMALLSERIAL"), Qt::CaseInsensitive) == 0 ||
                         type.compare(QStringLiteral("SERIAL"), Qt::CaseInsensitive) == 0 ||
                         type.compare(QStringLiteral("BIGSERIAL"), Qt::CaseInsensitive) == 0 ||
                         (defaultValue && defaultValue->contains(QStringLiteral("nextval"), Qt::CaseInsensitive)));
                     // The character length wins; the numeric precision is used only when there is
                     // no length.
                     column->setColumnSize(length.isEmpty() ? PostgresDesignerLoaders::designerLoaderText(rows, QStringLiteral("numeric_precision")) : length);
                     column->setPrimaryKeyConstraintName(PostgresDesignerLoaders::designerLoaderText(rows, QStringLiteral("pk_constraint_name")));
                     // Membership in the primary key is derived from the constraint name just set,
                     // so that line must come first.
                     column->setIsPrimaryKey(!column->primaryKeyConstraintName().isEmpty());
                     // The comment column is optional in the result and is read only when present.
                     if (PostgresDesignerLoaders::designerLoaderHasColumn(rows, QStringLiteral("comment")))
                         column->setComment(PostgresDesignerLoaders::designerLoaderText(rows, QStringLiteral("comment")));
                     // The lookup uses the model's own name, so it has to follow setColumnName. A
                     // column without an identity clause gets an empty string.
                     column->setColumnIdentity(identities.value(column->columnName()));
                     columns.append(column);
                 }
             },
             error, false, [&](MorrowDatabaseClient& client) {
                 // Identity clauses first; without them the columns still load.
                 identities.clear();
                 // Errors of the identity query end up in this local and are not passed on, so
                 // they do not make the column load look failed.
                 QBError ownError;
                 const auto rows = identityQuery ? PostgresScript::run(client, *identityQuery, &ownError) : nullptr;
                 while (rows && rows->next(&ownError)) {
                     const QString text = PostgresScript::identityClause(
                         rows->stringForColumnIndex(1).value_or(QString()), rows->stringForColumnIndex(2).value_or(QString()),
                         rows->stringForColumnIndex(3).value_or(QString()), false);
                     // Column 0 holds the column name that the lookup above uses; columns without
                     // a clause stay out of the map.
                     if (!text.isEmpty())
                         identities.insert(rows->stringForColumnIndex(0).value_or(QString()), text);
                 }
             });
    return columns;
}
