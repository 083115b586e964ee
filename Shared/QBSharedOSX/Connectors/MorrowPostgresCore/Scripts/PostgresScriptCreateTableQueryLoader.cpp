/*
 * Assembles a table's creation script from several catalogue reads. creationQueryForTable fills
 * its queries, then on one pooled connection reads identities, the partition key and the columns,
 * and after them the sequences behind nextval defaults. It writes these as a single transaction
 * and returns the foreign keys separately, so that loadQuery can put them after COMMIT. The reads
 * share one client, so a cursor is released before the next statement runs.
 */
#include "Scripts/PostgresScriptCreateTableQueryLoader.h"

#include "Scripts/PostgresScriptTableQueryLoaders.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Designer/PostgresAlterColumnsLogic.h"
#include "Designer/PostgresAlterForeignKeysLogic.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/MorrowDeleteRowsScript.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <algorithm>
#include <map>

using PostgresScript::Values;
using Value = MorrowQueryTemplateValue;

namespace {

// The CREATE SEQUENCE statement of a nextval default's sequence, with the
// OWNED BY statement that follows the table when the sequence belongs to a
// column of this table (an inherited column's belongs to the parent);
// nothing when the text names no sequence of the database.
struct TableScriptSequence {
    QString create;
    QString ownedBy;
};

// Its errors stay local: a failed lookup gives nothing, just as an unknown sequence does, and the
// caller then leaves the sequence out and carries on.
std::optional<TableScriptSequence> tableScriptSequence(MorrowDatabaseClient& client, const PostgresDetailsPointer& dbc,
                                                     const QString& sequenceText, const QStringList& tablePath)
{
    const auto escaper = PostgresScript::escaper(dbc);
    QBError error;
    const auto ownerQuery = MorrowNamedQuery::filledQuery(
        dbc, QStringLiteral("Sequence_FindByText"), {{QStringLiteral("SEQUENCE_TEXT"), Value::literal(sequenceText)}},
        &error);
    if (!ownerQuery)
        return std::nullopt;
    auto owner = PostgresScript::run(client, *ownerQuery, &error);
    if (!owner || !owner->next(&error))
        return std::nullopt;
    const QString schema = PostgresScriptTableQueryLoaders::tableScriptText(*owner, QStringLiteral("sequence_schema"));
    const QString name = PostgresScriptTableQueryLoaders::tableScriptText(*owner, QStringLiteral("sequence_name"));
    // An owner counts as this table only if both schema and table name match, compared unescaped
    // with the first and last path parts.
    const bool ownedHere = PostgresScriptTableQueryLoaders::tableScriptText(*owner, QStringLiteral("owner_schema")) == tablePath.value(0)
                           && PostgresScriptTableQueryLoaders::tableScriptText(*owner, QStringLiteral("owner_table")) == tablePath.value(tablePath.size() - 1);
    const QString ownerColumn = PostgresScriptTableQueryLoaders::tableScriptText(*owner, QStringLiteral("owner_column"));
    // The client runs one statement at a time: each cursor goes before the next.
    owner.reset();
    if (schema.isEmpty() || name.isEmpty())
        return std::nullopt;
    const QString escapedPath = escaper->escapeObject(schema) + u'.' + escaper->escapeObject(name);

    TableScriptSequence statements;
    statements.create = QStringLiteral("CREATE SEQUENCE IF NOT EXISTS %1").arg(escapedPath);
    // The options are optional: if this query cannot be filled or run, the statement is still
    // written, just without option clauses.
    QBError optionsError;
    const auto optionsQuery = MorrowNamedQuery::filledQuery(dbc, QStringLiteral("Sequence_Options"),
                                                         {{QStringLiteral("SEQUENCE_SCHEMA"), Value::literal(schema)},
                                                          {QStringLiteral("SEQUENCE_NAME"), Value::literal(name)}},
                                                         &optionsError);
    const auto options = optionsQuery ? PostgresScript::run(client, *optionsQuery, &optionsError) : nullptr;
    if (options && options->next(&optionsError))
        statements.create += PostgresScript::sequenceOptionClauses(*options);
    statements.create += QStringLiteral(";\r\n");
    // For column id of shop.orders this ties the sequence to that column, so that dropping the
    // column or table drops the sequence too. A sequence used here but owned elsewhere keeps its
    // owner out of the script.
    if (ownedHere && !ownerColumn.isEmpty())
        statements.ownedBy = QStringLiteral("ALTER SEQUENCE %1 OWNED BY %2;\r\n")
                                 .arg(escapedPath, escaper->escapeObject(tablePath.value(0)) + u'.'
                                                       + escaper->escapeObject(tablePath.value(tablePath.size() - 1)) + u'.'
                                                       + escaper->escapeObject(ownerColumn));
    return statements;
}
} // namespace

PostgresScriptCreateTableQueryLoader::PostgresScriptCreateTableQueryLoader(const QString& tableName,
                                                                           const QString& schema,
                                                                           const PostgresDetailsPointer& dbc)
    : MorrowQueryLoader(dbc)
    , m_tableName(tableName)
    , m_schema(schema)
{
}

PostgresScriptCreateTableQueryLoader::~PostgresScriptCreateTableQueryLoader() = default;

// Returns a text even on failure, when it may be a comment naming the failure, so callers must
// check the error as well.
std::optional<QString> PostgresScriptCreateTableQueryLoader::loadQuery(QBError* error)
{
    QStringList foreignKeys;
    QBError createError;
    QString script = creationQueryForTable({m_schema, m_tableName},
                                           std::static_pointer_cast<PostgresDatabaseConnectionDetails>(dbc()),
                                           &foreignKeys, &createError);
    QBSetError(error, createError);
    // The script ends in "COMMIT;" without a line break, so this break and the one put before each
    // statement leave an empty line between them.
    if (!foreignKeys.isEmpty())
        script += QStringLiteral("\r\n");
    for (const QString& statement : std::as_const(foreignKeys)) {
        script += QStringLiteral("\r\n") + statement;
        // A statement that already ends in a line feed gets no further one, which keeps the
        // spacing at one empty line between statements.
        if (!script.endsWith(u'\n'))
            script += QStringLiteral("\r\n");
    }
    return script;
}

QString PostgresScriptCreateTableQueryLoader::creationQueryForTable(const QStringList& tablePath,
                                                                    const PostgresDetailsPointer& dbc,
                                                                    QStringList* foreignKeyStatements,
                                                                    QBError* error)
{
    const auto escaper = PostgresScript::escaper(dbc);
    const QString schema = tablePath.value(0);
    const QString escapedPath = escaper->escapeObjectPath(tablePath);
    const QString escapedTableName = escaper->escapeObject(tablePath.value(tablePath.size() - 1));
    const bool redshift = dbc->isRedshift();
    const Values values = PostgresScriptTableQueryLoaders::tableScriptValues(tablePath);
    QBError queryError;
    // The three queries are filled before a connection is taken, so a failure here costs no round
    // trip and the block can dereference them unchecked.
    const auto definitionQuery = MorrowNamedQuery::filledQuery(
        dbc, redshift ? QStringLiteral("Redshift_Table_AlterQuery") : QStringLiteral("Table_AlterQuery"), values,
        &queryError);
    const auto identityQuery =
        MorrowNamedQuery::filledQuery(dbc, QStringLiteral("Table_ListIncrementColumns"), values, &queryError);
    const auto partitionQuery =
        MorrowNamedQuery::filledQuery(dbc, QStringLiteral("Table_GetPartionedBy"), values, &queryError);
    if (!definitionQuery || !identityQuery || !partitionQuery) {
        QBSetError(error, queryError);
        return PostgresScript::failureText(QStringLiteral("table"), queryError);
    }

    QString script;
    QBError poolError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // The pool is told to retry on error, so the block may run more than once. It starts
            // the script afresh and declares its other state inside, so nothing of a failed
            // attempt is carried over.
            script.clear();
            QHash<QString, QString> identityClauses;
            QString partition;
            if (!redshift) {
                // Kept apart from the block's error: if the identity or partition read fails, the
                // script goes on without those clauses instead of failing as a whole.
                QBError ownError;
                auto identities = PostgresScript::run(*client, *identityQuery, &ownError);
                while (identities && identities->next(&ownError)) {
                    const QString clause = PostgresScript::identityClause(
                        identities->stringForColumnIndex(1).value_or(QString()),
                        identities->stringForColumnIndex(2).value_or(QString()),
                        identities->stringForColumnIndex(3).value_or(QString()), true);
                    const QString column = identities->stringForColumnIndex(0).value_or(QString());
                    // The last row for a column decides: an empty clause takes back one stored
                    // from an earlier row.
                    if (clause.isEmpty())
                        identityClauses.remove(column);
                    else
                        identityClauses.insert(column, clause);
                }
                identities.reset();
                auto partitions = PostgresScript::run(*client, *partitionQuery, &ownError);
                while (partitions && partitions->next(&ownError))
                    partition = PostgresScriptTableQueryLoaders::tableScriptText(*partitions, QStringLiteral("partition_key_definition"));
                partitions.reset();
            }

            auto definition = PostgresScript::run(*client, *definitionQuery, blockError);
            // Without the column definitions there is no table to write, so the failure comment
            // takes the place of the script. blockError may be null, hence the guard.
            if (!definition) {
                const QBError failure = blockError ? *blockError : QBError();
                QBLog(QStringLiteral("ScriptAlterTableQuery had no entries. Error: %1.").arg(failure.localizedDescription()));
                script = PostgresScript::failureText(QStringLiteral("table"), failure);
                return;
            }
            // Ordered by position in the key, not by column order: if a has position 2 and b has
            // position 1, the clause becomes PRIMARY KEY(b,a), with the names escaped.
            std::map<qint64, QString> keyColumns;
            // Sequence text to the plain name of the first column using it, in
            // the order met.
            QList<std::pair<QString, QString>> sequences;
            QStringList columnLines;
            while (true) {
                // next() returns false both at the end and on failure, and only this error tells
                // them apart. On failure the columns read so far are dropped, as a partial table
                // would look complete.
                QBError nextError;
                if (!definition->next(&nextError)) {
                    if (!nextError.isNull()) {
                        QBSetError(blockError, nextError);
                        script = PostgresScript::failureText(QStringLiteral("table"), nextError);
                        return;
                    }
                    break;
                }
                const QString name = PostgresScriptTableQueryLoaders::tableScriptText(*definition, QStringLiteral("column_name"));
                const QString escapedName = escaper->escapeObject(name);
                const QString defaultValue = PostgresScriptTableQueryLoaders::tableScriptText(*definition, QStringLiteral("default_value"));
                const bool nullable = definition->boolForColumn(QStringLiteral("is_nullable")).toBool();
                const QString keyPosition = PostgresScriptTableQueryLoaders::tableScriptText(*definition, QStringLiteral("pk_position"));
                if (!keyPosition.isEmpty())
                    keyColumns[keyPosition.toLongLong()] = escapedName;
                // The lookup uses the plain name, since the clauses were stored under the name as
                // the catalogue gives it; the escaped name would miss them.
                const auto identity = identityClauses.constFind(name);
                // A stored generated column's expression is no default: it may
                // name other columns, and the column takes no value of its own.
                const bool generated = PostgresScriptTableQueryLoaders::tableScriptText(*definition, QStringLiteral("generated_kind")) == QStringLiteral("s");
                if (identity == identityClauses.cend() && !defaultValue.isEmpty() && !generated) {
                    const auto sequenceText = QBExtractNextvalRegclassText(defaultValue);
                    // Two columns drawing on the same sequence must give one CREATE SEQUENCE, so a
                    // text already in the list is not added again.
                    const bool known = sequenceText && std::any_of(sequences.cbegin(), sequences.cend(),
                                                                   [&](const auto& entry) { return entry.first == *sequenceText; });
                    if (sequenceText && !sequenceText->isEmpty() && !known)
                        sequences.append({*sequenceText, name});
                }
                QString line = QStringLiteral("\t%1 %2").arg(escapedName, PostgresScriptTableQueryLoaders::tableScriptText(*definition, QStringLiteral("column_type")));
                // The three forms exclude each other, with identity first. A generated column
                // total of type numeric over price * qty becomes "total numeric GENERATED ALWAYS
                // AS (price * qty) STORED", and NOT NULL follows whichever form was chosen.
                if (identity != identityClauses.cend())
                    line += u' ' + *identity;
                else if (generated)
                    line += QStringLiteral(" GENERATED ALWAYS AS (%1) STORED").arg(defaultValue);
                else if (!defaultValue.isEmpty())
                    line += QStringLiteral(" DEFAULT ") + defaultValue;
                if (!nullable)
                    line += QStringLiteral(" NOT NULL");
                columnLines.append(line);
            }

            // Released before the sequence lookups below, which run their own statements on the
            // same client.
            definition.reset();
            script = QStringLiteral("BEGIN;\r\n\r\n");
            // Held back until after CREATE TABLE, because OWNED BY needs the column to exist,
            // while CREATE SEQUENCE must come before the table whose defaults name it.
            QString ownedBy;
            for (const auto& sequence : std::as_const(sequences)) {
                const auto statements = tableScriptSequence(*client, dbc, sequence.first, tablePath);
                // The column's DEFAULT was already written and stays, even though its sequence
                // gets no statement here.
                if (!statements)
                    continue;
                script += statements->create;
                ownedBy += statements->ownedBy;
            }
            if (!sequences.isEmpty())
                script += QStringLiteral("\r\n");
            // The multi-argument arg() fills the placeholders in one pass, so a "%2" inside a
            // column default is left alone; chained calls could replace it.
            script += QStringLiteral("CREATE TABLE IF NOT EXISTS %1.%2 (\r\n%3")
                          .arg(escaper->escapeObject(schema), escapedTableName, columnLines.join(QStringLiteral(",\r\n")));
            if (!keyColumns.empty()) {
                QStringList names;
                for (const auto& [position, name] : keyColumns)
                    names.append(name);
                script += QStringLiteral(",\r\n\tPRIMARY KEY(%1)").arg(names.join(u','));
            }
            // Column lines are joined without a final break, so one is added before the bracket.
            // With no columns the text already ends in a break and gets no second one.
            if (!script.endsWith(QStringLiteral("\r\n")))
                script += QStringLiteral("\r\n");
            script += u')';
            if (!partition.isEmpty())
                script += QStringLiteral(" PARTITION BY ") + partition;
            script += QStringLiteral(";\r\n\r\n");
            if (!ownedBy.isEmpty())
                script += ownedBy + QStringLiteral("\r\n");
            script += QStringLiteral("COMMIT;");
        },
        QStringLiteral("PostgresScriptCreateTableQueryLoader:creationQueryForTable"), dbc, &poolError,
        {.retryOnError = true});
    // The script may hold the block's failure comment at this point. The foreign keys are not read
    // and the caller's list is left as it was.
    if (!poolError.isNull()) {
        QBSetError(error, poolError);
        PostgresScript::reportFailure(QStringLiteral("postgres.queryLoader.createTableQuery"), poolError,
                                      *definitionQuery);
        return script;
    }
    QStringList statements;
    // A failure to read the foreign keys is not passed on; the table script is still returned.
    QBError ignored;
    for (const auto& key : PostgresAlterForeignKeysLogic(tablePath, dbc).loadForeignKeys(&ignored))
        statements.append(QStringLiteral("ALTER TABLE IF EXISTS %1\r\n\t%2")
                              .arg(escapedPath, PostgresAlterForeignKeysLogic::creationQueryForForeignKey(*key, tablePath, dbc)));
    // The list is replaced, not added to, and a null pointer is allowed for callers that do not
    // want the keys.
    if (foreignKeyStatements)
        *foreignKeyStatements = statements;
    return script;
}
