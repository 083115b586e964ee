/*
 * Reads view definitions from the server and wraps them in CREATE statements. Each read goes
 * through objectScriptRead, which fills a named query, runs it in the pool and gives the rows to a
 * callback. The callbacks store what they read in locals of the calling function, which then
 * assembles the script. A query that cannot be run yields a failure text that takes the place of
 * the definition, so a script is still returned, and the error is passed out as well.
 */
#include "Scripts/PostgresScriptObjectQueryLoaders.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Designer/PostgresAlterTriggersLogic.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <functional>
#include <map>

using PostgresScript::Values;
using Value = MorrowQueryTemplateValue;

namespace PostgresScriptObjectQueryLoaders {

// Each part is escaped before the dot is added, so a dot inside a name is not taken for the
// separator. The path is [schema, name]; a single element would be used for both parts.
QString objectScriptSchemaAndName(const PostgresDetailsPointer& dbc, const QStringList& path)
{
    const auto escaper = PostgresScript::escaper(dbc);
    return escaper->escapeObject(path.value(0)) + u'.' + escaper->escapeObject(path.value(path.size() - 1));
}

namespace {

// Runs the named query through the pool and hands its rows to readRows;
// the failure text of the kind when the query cannot run, else empty.
QString objectScriptRead(const PostgresDetailsPointer& dbc, const QString& title, const Values& values, const QString& kind,
                         const QString& identifier, const std::function<void(DatabaseResultSet& rows, QBError* error)>& readRows,
                         QBError* error)
{
    QString failureText;
    QBError queryError;
    const auto query = MorrowNamedQuery::filledQuery(dbc, title, values, &queryError);
    if (!query) {
        QBSetError(error, queryError);
        return PostgresScript::failureText(kind, queryError);
    }
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // Clears the text of an earlier run of the block, so a success after a failure does
            // not return the old message.
            failureText.clear();
            const auto cursor = PostgresScript::run(*client, *query, blockError);
            if (!cursor) {
                const QBError failure = blockError ? *blockError : QBError();
                if (kind == QStringLiteral("function"))
                    QBLog(QStringLiteral("Function_AlterQuery had no entries. Error: %1.")
                              .arg(failure.localizedDescription()));
                else
                    QBLog(QStringLiteral("%1 had no entries. Error: %2.").arg(title, failure.localizedDescription()));
                // Kept in a local because the block cannot return it; the caller uses it in place
                // of the definition.
                failureText = PostgresScript::failureText(kind, failure);
                return;
            }
            readRows(*cursor, blockError);
        },
        identifier, dbc, &queryError);
    // Errors raised while rows are read reach the caller this way only; the returned text covers
    // just the filling and starting of the query.
    QBSetError(error, queryError);
    return failureText;
}

} // namespace

// Joins the first column of all rows with no separator, so rows "SELECT a " and "FROM t" become
// "SELECT a FROM t". A null cell adds nothing.
QString objectScriptDefinition(const PostgresDetailsPointer& dbc, const QString& title, const Values& values,
                       const QString& kind, const QString& identifier, QBError* error)
{
    QString definition;
    const QString failure = objectScriptRead(
        dbc, title, values, kind, identifier,
        [&](DatabaseResultSet& rows, QBError* readError) {
            // Because the rows are appended, text left from an earlier run would end up in the
            // definition twice.
            definition.clear();
            while (rows.next(readError))
                definition += rows.stringForColumnIndex(0).value_or(QString());
        },
        error);
    return failure.isEmpty() ? definition : failure;
}

// These two keys serve View_AlterQuery, View_CreateQuery and View_AlterMateralizedQuery, so
// renaming one affects all three.
Values objectScriptViewValues(const QStringList& path)
{
    return {{QStringLiteral("SCHEMA_NAME"), Value::literal(path.value(0))},
            {QStringLiteral("VIEW_NAME"), Value::literal(path.value(path.size() - 1))}};
}

QString objectScriptViewCreate(const PostgresDetailsPointer& dbc, const QStringList& path, const QString& name,
                               const QString& identifier, QBError* error)
{
    QString definition;
    QString options;
    QString checkOption;
    const QString failure = objectScriptRead(
        dbc, QStringLiteral("View_CreateQuery"), objectScriptViewValues(path), QStringLiteral("view"), identifier,
        [&](DatabaseResultSet& rows, QBError* readError) {
            // Only the first row is used; with no row the three strings keep their values.
            if (!rows.next(readError))
                return;
            definition = rows.stringForColumnIndex(0).value_or(QString());
            options = rows.stringForColumnIndex(1).value_or(QString());
            // Upper-cased so that the comparison below accepts any letter case.
            checkOption = rows.stringForColumnIndex(2).value_or(QString()).toUpper();
        },
        error);
    if (!failure.isEmpty())
        definition = failure;
    // pg_get_viewdef gives the query alone: the view's options and its check
    // option are said around it, or CREATE OR REPLACE would drop them.
    if (checkOption == QStringLiteral("LOCAL") || checkOption == QStringLiteral("CASCADED")) {
        // The clause must stand before the closing semicolon, so trailing semicolons and spaces
        // are cut first. "SELECT a FROM t;" plus a newline shrinks from 17 characters to 15, then
        // gets the clause and a new semicolon.
        qsizetype end = definition.size();
        while (end > 0 && (definition.at(end - 1).isSpace() || definition.at(end - 1) == u';'))
            --end;
        definition = definition.left(end) + QStringLiteral("\r\n  WITH %1 CHECK OPTION;").arg(checkOption);
    }
    // The leading space belongs to the clause, so a view without options leaves no double space
    // before AS. Options security_barrier=true give WITH (security_barrier=true).
    const QString with = options.isEmpty() ? QString() : QStringLiteral(" WITH (%1)").arg(options);
    // One arg call fills all three places at once, so a %1 inside the definition, as in a LIKE
    // pattern, is not replaced.
    return QStringLiteral("CREATE OR REPLACE VIEW %1%2 AS\r\n%3").arg(name, with, definition);
}

// PostgreSQL has no OR REPLACE for materialized views, so this script needs the old one dropped
// first.
QString objectScriptMaterializedCreate(const QStringList& path, const PostgresDetailsPointer& dbc, const QString& identifier,
                           QBError* error)
{
    const QString definition = objectScriptDefinition(dbc, QStringLiteral("View_AlterMateralizedQuery"), objectScriptViewValues(path),
                                              QStringLiteral("view"), identifier, error);
    return QStringLiteral("CREATE MATERIALIZED VIEW %1 AS\r\n%2").arg(objectScriptSchemaAndName(dbc, path), definition);
}

} // namespace PostgresScriptObjectQueryLoaders

