/*
 * Reads a table's columns, keys, indexes and triggers from the server into designer models, and
 * writes a CREATE script from them. Every load goes through mssqlDesignerRows, which fills a named
 * query with the table path, runs it on a pooled connection and passes each row to a reader that
 * picks its values by position. The column positions used in the readers must therefore match the
 * select lists of the Designer_ queries. Lists can come back partly filled together with an error,
 * so a caller has to look at the error before it trusts the result. creationQueryForTable puts the
 * loaders together into one script.
 */
#include "Designer/MSSQLDesignerLoaders.h"
#include "Designer/MSSQLDesignerTexts.h"

#include "Designer/MSSQLAlterTableLogic.h"
#include "Designer/MSSQLDesignerTexts.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <functional>

namespace {

// Runs the named query for the table through the pool and hands its rows to
// the reader; a missing path fills {TABLE_PATH} with nothing.
void mssqlDesignerRows(const std::shared_ptr<MorrowDBC>& dbc, const QString& title, const QStringList& tablePath,
                       const QString& identifier, const std::function<void(DatabaseResultSet&)>& read, QBError* error)
{
    QBError loadError;
    // The block captures locals by reference, and loadError is read right after the call, so this
    // relies on the pool running the block to its end before it returns.
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const auto escaper = dbc->escaper();
            const std::optional<QString> text = dbc->queryLoader()->queryByTitle(title, blockError);
            const std::optional<QString> sql =
                text ? MorrowQueryTemplate::fill(
                           *text, {{QStringLiteral("TABLE_PATH"),
                                    MorrowQueryTemplateValue::literal(escaper->escapeObjectPath(tablePath))}},
                           *escaper, blockError)
                     : std::nullopt;
            // The reason is already in blockError, for an unknown title as for a failed fill.
            if (!sql)
                return;
            const auto rows = client->executeQuery(*sql, blockError);
            if (!rows)
                return;
            // Rows reach the reader as they arrive, so those read before a failure stay in the
            // caller's list.
            while (rows->next(blockError))
                read(*rows);
        },
        identifier, dbc, &loadError);
    QBSetError(error, loadError);
}

QString mssqlDesignerText(DatabaseResultSet& rows, quint64 index)
{
    // NULL and empty text become the same here; a reader that must tell them apart asks the row
    // directly, as loadColumns does for defaults.
    return rows.stringForColumnIndex(index).value_or(QString());
}

std::optional<qint64> mssqlDesignerNumber(DatabaseResultSet& rows, quint64 index)
{
    const QVariant value = rows.numberForColumnIndex(index);
    // NULL is kept apart from 0, so each caller picks its own substitute, such as 1 for an
    // identity seed.
    if (!value.isValid() || isQBNull(value))
        return std::nullopt;
    return value.toLongLong();
}

bool mssqlDesignerFlag(DatabaseResultSet& rows, quint64 index)
{
    const QVariant value = rows.boolForColumnIndex(index);
    // NULL counts as false.
    return value.isValid() && !isQBNull(value) && value.toBool();
}

QList<std::shared_ptr<MSSQLForeignKeyModel>> mssqlDesignerKeys(const std::shared_ptr<MorrowDBC>& dbc, const QString& title,
                                                               const QStringList& tablePath, const QString& identifier,
                                                               QBError* error)
{
    // The query gives one row per column pair. A key over two columns arrives as two rows: the
    // first creates the model with its tables and rules, and the second finds it by name and
    // schema and just adds its pair.
    QList<std::shared_ptr<MSSQLForeignKeyModel>> keys;
    mssqlDesignerRows(
        dbc, title, tablePath, identifier,
        [&keys](DatabaseResultSet& rows) {
            const QString name = mssqlDesignerText(rows, 0);
            const QStringList parent{mssqlDesignerText(rows, 1), mssqlDesignerText(rows, 2)};
            std::shared_ptr<MSSQLForeignKeyModel> key;
            // A key is its name within its table's schema.
            for (const auto& known : keys)
                if (known->keyName == name && known->parentTablePath().value(0) == parent.at(0))
                    key = known;
            if (!key) {
                key = std::make_shared<MSSQLForeignKeyModel>();
                key->keyName = name;
                key->setParentTablePath(parent);
                key->setTargetTablePath({mssqlDesignerText(rows, 3), mssqlDesignerText(rows, 4)});
                // A missing rule is taken as 0, which reads "No action".
                key->onUpdate = MSSQLDesignerLoaders::referentialRuleName(mssqlDesignerNumber(rows, 5).value_or(0));
                key->onDelete = MSSQLDesignerLoaders::referentialRuleName(mssqlDesignerNumber(rows, 6).value_or(0));
                keys.append(key);
            }
            // The pair is appended to a local copy of the mapping, so the copy has to be set back
            // on the key.
            auto mapping = key->columnMapping();
            mapping.append(std::make_shared<MorrowForeignKeyColumnMapModel>(mssqlDesignerText(rows, 7),
                                                                            mssqlDesignerText(rows, 8)));
            key->setColumnMapping(mapping);
        },
        error);
    return keys;
}

} // namespace

MSSQLDesignerLoaders::Columns MSSQLDesignerLoaders::loadColumns(const QStringList& tablePath,
                                                                const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    Columns columns;
    mssqlDesignerRows(
        dbc, QStringLiteral("Designer_ColumnsForTable"), tablePath, QStringLiteral("MSSQLAlterColumnsLogic:loadColumns:"),
        [&columns](DatabaseResultSet& rows) {
            const QString name = mssqlDesignerText(rows, 0);
            // The first row for a name wins and later ones are skipped, so a column that the query
            // returns twice appears once.
            for (const auto& known : columns)
                if (known->columnName().compare(name, Qt::CaseInsensitive) == 0)
                    return;
            auto column = std::make_shared<MSSQLColumnModel>();
            column->setColumnName(name);
            // A user type keeps its own spelling for case-sensitive databases.
            column->isUserDefined = mssqlDesignerFlag(rows, 11);
            const QString type = column->isUserDefined ? mssqlDesignerText(rows, 1) : mssqlDesignerText(rows, 1).toLower();
            column->maxLength = mssqlDesignerNumber(rows, 2);
            column->precision = mssqlDesignerNumber(rows, 3);
            column->scale = mssqlDesignerNumber(rows, 4);
            // The bare type and the full one are both kept: for nvarchar of 200 bytes
            // rawColumnType is nvarchar with maxLength 200, while columnType becomes
            // nvarchar(100).
            column->rawColumnType = type;
            column->setColumnType(column->isUserDefined ? type : MSSQLAlterTableLogic::typeWithLength(type, column->maxLength));
            column->setIsNullable(mssqlDesignerFlag(rows, 5));
            column->setIsPrimaryKey(mssqlDesignerFlag(rows, 6));
            // A NULL default leaves the column's default unset instead of making it an empty text.
            // ((0)) is stored as 0, and the script writer puts one pair of parentheses back.
            if (const auto text = rows.stringForColumnIndex(7))
                column->setColumnDefault(MSSQLAlterTableLogic::unwrapDefault(*text));
            // Identity is set only when the flag is, because its mere presence makes the query
            // builders write an IDENTITY clause.
            if (mssqlDesignerFlag(rows, 8))
                column->identity = MSSQLColumnModelIdentity{mssqlDesignerNumber(rows, 9).value_or(1),
                                                            mssqlDesignerNumber(rows, 10).value_or(1)};
            column->computedDefinition = mssqlDesignerText(rows, 12);
            column->columnConstraintName = mssqlDesignerText(rows, 13);
            columns.append(column);
        },
        error);
    return columns;
}

QList<std::shared_ptr<MSSQLTriggerModel>> MSSQLDesignerLoaders::loadTriggers(const QStringList& tablePath,
                                                                             const std::shared_ptr<MorrowDBC>& dbc,
                                                                             QBError* error)
{
    QList<std::shared_ptr<MSSQLTriggerModel>> triggers;
    mssqlDesignerRows(
        dbc, QStringLiteral("Designer_TriggersForTable"), tablePath, QStringLiteral("MSSQLAlterTriggersLogic:loadTriggers:"),
        [&triggers](DatabaseResultSet& rows) {
            auto trigger = std::make_shared<MSSQLTriggerModel>();
            trigger->triggerName = mssqlDesignerText(rows, 0);
            trigger->enabled = mssqlDesignerFlag(rows, 1);
            // Outer blanks and line breaks are removed from the stored trigger text; those inside
            // it stay.
            trigger->statement = mssqlDesignerText(rows, 2).trimmed();
            triggers.append(trigger);
        },
        error);
    // This is logged after a failed load too, with the number of triggers read until then.
    QBLog(QStringLiteral("Loaded %1 triggers for table %2").arg(triggers.size()).arg(tablePath.join(u'.')));
    return triggers;
}

QList<std::shared_ptr<MSSQLIndexModel>> MSSQLDesignerLoaders::loadIndexes(const QStringList& tablePath,
                                                                          const std::shared_ptr<MorrowDBC>& dbc,
                                                                          QBError* error)
{
    QList<std::shared_ptr<MSSQLIndexModel>> indexes;
    mssqlDesignerRows(
        dbc, QStringLiteral("Designer_IndexesForTable"), tablePath, QStringLiteral("MSSQLAlterIndexLogic:loadIndexes:"),
        [&indexes](DatabaseResultSet& rows) {
            const QString name = mssqlDesignerText(rows, 0);
            std::shared_ptr<MSSQLIndexModel> index;
            // One row arrives per index column, so rows of the same name, in any case, belong to
            // one index.
            for (const auto& known : indexes)
                if (known->indexName.compare(name, Qt::CaseInsensitive) == 0)
                    index = known;
            if (!index) {
                index = std::make_shared<MSSQLIndexModel>();
                index->indexName = name;
                // Only the number 1 makes an index clustered; a NULL also compares unequal to 1
                // and so gives a nonclustered one.
                index->isNonClustered = mssqlDesignerNumber(rows, 1) != 1;
                index->isUnique = mssqlDesignerFlag(rows, 2);
                indexes.append(index);
            }
            auto entry = std::make_shared<MSSQLIndexColumnEntry>();
            entry->name = mssqlDesignerText(rows, 3);
            // The index keeps its columns in the order of the rows, so that order has to come from
            // the query.
            index->columns.append(entry);
        },
        error);
    QBLog(QStringLiteral("Loaded %1 indexes for table %2").arg(indexes.size()).arg(tablePath.join(u'.')));
    return indexes;
}

QList<std::shared_ptr<MSSQLForeignKeyModel>> MSSQLDesignerLoaders::loadForeignKeys(const QStringList& tablePath,
                                                                                   const std::shared_ptr<MorrowDBC>& dbc,
                                                                                   QBError* error)
{
    // Without a path there is no table to ask about, so the result is empty, no query runs and the
    // error is left untouched.
    if (tablePath.isEmpty())
        return {};
    return mssqlDesignerKeys(dbc, QStringLiteral("Designer_ForeignKeysForTable"), tablePath,
                             QStringLiteral("MSSQLAlterForeignKeysLogic:loadForeignKeys:"), error);
}

QList<std::shared_ptr<MSSQLForeignKeyModel>> MSSQLDesignerLoaders::loadAllForeignKeys(const std::shared_ptr<MorrowDBC>& dbc,
                                                                                      QBError* error)
{
    // The empty path is deliberate here: this query covers the keys of many tables, and
    // mssqlDesignerKeys tells equal names apart by schema.
    return mssqlDesignerKeys(dbc, QStringLiteral("Designer_AllForeignKeys"), {},
                             QStringLiteral("MSSQLAlterForeignKeysLogic:loadAllForeignKeys:error:"), error);
}

std::optional<MSSQLDesignerLoaders::PrimaryKey> MSSQLDesignerLoaders::loadPrimaryKey(const QStringList& tablePath,
                                                                                     const std::shared_ptr<MorrowDBC>& dbc,
                                                                                     QBError* error)
{
    // A table without a key gives no rows and so a PrimaryKey with an empty name and no columns;
    // nullopt means that the load failed. Callers have to test for both.
    PrimaryKey key;
    // The local error is needed to detect a failure even when the caller passed no error pointer.
    QBError loadError;
    mssqlDesignerRows(
        dbc, QStringLiteral("Designer_PrimaryKeyForTable"), tablePath, QStringLiteral("MSSQLAlterTableLogic:primaryKey"),
        [&key](DatabaseResultSet& rows) {
            key.columns.append(mssqlDesignerText(rows, 0));
            key.constraintName = mssqlDesignerText(rows, 1);
        },
        &loadError);
    if (!loadError.isNull()) {
        QBSetError(error, loadError);
        return std::nullopt;
    }
    return key;
}

// The names are for the rule numbers 0 to 3; 0 and any unknown number read "No action".
QString MSSQLDesignerLoaders::referentialRuleName(qint64 rule)
{
    switch (rule) {
    case 1:
        return QStringLiteral("Cascade");
    case 2:
        return QStringLiteral("Set NULL");
    case 3:
        return QStringLiteral("Set Default");
    default:
        return QStringLiteral("No action");
    }
}

QString MSSQLDesignerLoaders::creationQueryForTable(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc,
                                                    QBError* error)
{
    QStringList keys;
    QStringList triggers;
    QString script = creationQueryForTable(tablePath, dbc, &keys, &triggers, error);
    // The script is empty only when the columns could not be loaded. After a failed key lookup it
    // still has text, so the foreign keys and triggers are added although the error is set.
    if (script.isEmpty())
        return script;
    // Foreign keys come before triggers, each after a line break and closed with one unless it
    // already ends in one.
    for (const auto& statement : keys + triggers) {
        script += QStringLiteral("\r\n") + statement;
        if (!script.endsWith(u'\n'))
            script += QStringLiteral("\r\n");
    }
    return script;
}

QString MSSQLDesignerLoaders::creationQueryForTable(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc,
                                                    QStringList* foreignKeyStatements, QStringList* triggerStatements,
                                                    QBError* error)
{
    QBError columnError;
    const Columns columns = loadColumns(tablePath, dbc, &columnError);
    // A partly read column list would give a valid-looking script for a smaller table, so any
    // error here discards everything.
    if (!columnError.isNull()) {
        QBSetError(error, columnError);
        return {};
    }
    const auto escaper = dbc->escaper();
    const QString table = escaper->escapeObjectPath(tablePath);
    QStringList definitions;
    bool keyed = false;
    for (const auto& column : columns) {
        const QString name = escaper->escapeObject(column->columnName());
        keyed = keyed || column->isPrimaryKey();
        // SQL Server derives a computed column's type from its expression, so the entry is just
        // the name, AS and the expression, without type, identity or default.
        if (!column->computedDefinition.isEmpty()) {
            definitions.append(QStringLiteral("%1 AS %2").arg(name, column->computedDefinition));
            continue;
        }
        // A user type is escaped as an object name in its own spelling; a built-in type is written
        // with its length.
        QString definition =
            QStringLiteral("%1 %2 %3")
                .arg(name, column->isUserDefined ? escaper->escapeObject(column->rawColumnType) : column->displayForColumnType(),
                     column->isNullable() ? QStringLiteral("NULL") : QStringLiteral("NOT NULL"));
        if (column->identity)
            definition += QStringLiteral(" IDENTITY(%1,%2)").arg(column->identity->seed).arg(column->identity->increment);
        // Catalogue defaults arrive without their parentheses; any expression
        // goes back inside one pair.
        if (const QString text = column->columnDefault().toString(); column->columnDefault().isValid() && !isQBNull(column->columnDefault()) && !text.isEmpty())
            definition += QStringLiteral(" DEFAULT (%1)").arg(text);
        definitions.append(definition);
    }
    // GO is a batch separator understood by client tools, not T-SQL, so the script is meant for
    // such a tool and not for a single execute call.
    QString script = QStringLiteral("CREATE TABLE %1 (\r\n\t%2\r\n);\r\nGO\r\n\r\n").arg(table, definitions.join(QStringLiteral(",\r\n\t")));
    // The key is asked for only when a column was flagged as part of it. Its column order comes
    // from this second query, because the order in the table can differ from the order in the key.
    if (keyed) {
        QBError keyError;
        const auto key = loadPrimaryKey(tablePath, dbc, &keyError);
        if (!key) {
            script += QStringLiteral("/* Failed to load PK creation script with error:\r\n%1\r\n*/").arg(SQLEscaper::commentText(keyError.localizedDescription()));
            QBSetError(error, keyError);
        } else if (!key->constraintName.isEmpty() && !key->columns.isEmpty()) {
            QStringList names;
            for (const auto& name : key->columns)
                names.append(escaper->escapeObject(name));
            script += QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 PRIMARY KEY (%3);\r\nGO\r\n\r\n")
                          .arg(table, escaper->escapeObject(key->constraintName), names.join(QStringLiteral(", ")));
        }
    }
    // A null list means the caller does not want these statements, and the query is then not run
    // at all. The same holds for the triggers below.
    if (foreignKeyStatements) {
        QBError ignored;
        for (const auto& key : loadForeignKeys(tablePath, dbc, &ignored)) {
            const QString parent = escaper->escapeObjectPath(key->parentTablePath());
            // The ALTER runs only where both tables exist. OBJECT_ID takes each escaped path as a
            // string literal, and 'U' limits the match to user tables, while ALTER TABLE needs the
            // plain path.
            foreignKeyStatements->append(
                QStringLiteral("IF OBJECT_ID(%1, 'U') IS NOT NULL AND OBJECT_ID(%2, 'U') IS NOT NULL\r\n\tALTER TABLE %3\r\n\t%4")
                    .arg(MSSQLDesignerTexts::literal(parent),
                         MSSQLDesignerTexts::literal(escaper->escapeObjectPath(key->targetTablePath())), parent,
                         MSSQLDesignerTexts::creationQueryForForeignKey(*key, tablePath, dbc)));
        }
    }
    if (triggerStatements) {
        QBError ignored;
        // A trigger can yield several statements; they are joined by line breaks into one entry,
        // so the list holds one text per trigger.
        for (const auto& trigger : loadTriggers(tablePath, dbc, &ignored))
            triggerStatements->append(trigger->creationQueryForTable(tablePath, dbc).join(QStringLiteral("\r\n")).trimmed());
    }
    return script;
}
