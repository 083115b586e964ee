/*
 * Builds the T-SQL texts that select from, drop, create and alter SQL Server objects, and that
 * delete rows. Drop texts come from the path alone, while create and alter texts read the
 * catalogue through MSSQLScript and rebuild the statement from its rows. Several create methods
 * return a comment as their text when they fail, so a caller must look at the error and not at the
 * text. The drop-and-create methods therefore read the create text first and leave the decision to
 * one shared join. The loader method wraps a text-producing block as a query loader.
 */
#include "Scripts/MSSQLScriptQueryLoaders.h"

#include "Designer/MSSQLAlterTableLogic.h"
#include "Designer/MSSQLDesignerLoaders.h"
#include "Scripts/MSSQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowCore/QueryLoaders/MorrowBlockQueryLoader.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

namespace {

using MSSQLScript::Values;

// The last part of the path. For an empty path the index is -1, and value() answers that with an
// empty string where last() must not be called.
QString mssqlObjectName(const QStringList& path)
{
    return path.value(path.size() - 1);
}

// A path of a single name carries no schema, which gives an empty string; dbo and Orders give dbo.
QString mssqlSchemaName(const QStringList& path)
{
    return path.size() > 1 ? path.first() : QString();
}

// The whole path becomes one escaped value, so a query using this placeholder gets schema and
// object together and not as separate parts.
Values mssqlPathValue(const QString& key, const QStringList& path, const MorrowEscapingProtocol& escaper)
{
    return {{key, MorrowQueryTemplateValue::literal(escaper.escapeObjectPath(path))}};
}

// The code is 0 for all of these errors; domain and description tell them apart.
QBError mssqlScriptError(const QString& domain, const QString& description)
{
    return QBError::withDescription(domain, 0, description);
}

// Drop and create joined only when the create text was read; otherwise the
// load fails with its error.
std::optional<QString> mssqlJoinDropAndCreate(const QString& drop, const QString& separator, const QString& create,
                                              const QBError& createError, QBError* error)
{
    // The text cannot decide this, as a failed create may still return a comment. Without the test
    // the script would drop the object and hold nothing to put in its place.
    if (!createError.isNull()) {
        QBSetError(error, createError);
        return std::nullopt;
    }
    return drop + separator + create;
}

// SET batches and definition of a module (view, function, procedure), first row only.
struct MSSQLModuleSource {
    // Tells a query without rows from a row whose definition is empty; some callers answer the two
    // cases differently.
    bool found = false;
    QString ansiNulls;
    QString quotedIdentifier;
    QString definition;
    // Filled when the query returns a fourth column. createProcedure needs it to ask whether the
    // procedure is encrypted.
    QString objectId;
};

// Runs the titled query and copies its first row into source. The columns are read by position:
// the two SET texts, the definition and, in some queries, the object id. Callers take false as a
// failed read with error filled; true with found still unset means that there was no such object.
// The sql text is what callers hand to reportFailure.
bool mssqlReadModule(const std::shared_ptr<MorrowDBC>& dbc, const QString& title, const QStringList& path,
                     const QString& identifier, MSSQLModuleSource* source, QBError* error, QString* sql)
{
    const auto escaper = dbc->escaper();
    return MSSQLScript::readRows(
        dbc, title, mssqlPathValue(QStringLiteral("OBJECT_PATH"), path, *escaper), identifier,
        [source](DatabaseResultSet& rows) {
            // The callback runs for each row, so without this a later row would overwrite the
            // first.
            if (source->found)
                return;
            source->found = true;
            source->ansiNulls = MSSQLScript::text(rows, 0);
            source->quotedIdentifier = MSSQLScript::text(rows, 1);
            // A missing value becomes an empty text while found stays true.
            source->definition = rows.trimmedStringForColumnIndex(2).value_or(QString());
            // Lets queries with three columns share this reader with those that have four.
            if (rows.columnCount() > 3)
                source->objectId = MSSQLScript::text(rows, 3);
        },
        error, sql);
}

// Gives each SET text and the definition a batch of its own, because SQL Server wants the CREATE
// or ALTER of a module to come first in its batch. The order is SET text, GO, SET text, GO,
// definition, GO. Trimming removes the line break after the last GO, so the text ends in that
// word.
QString mssqlModuleScript(const MSSQLModuleSource& source, const QString& definition)
{
    return QString(source.ansiNulls + QStringLiteral("\r\nGO\r\n") + source.quotedIdentifier +
                   QStringLiteral("\r\nGO\r\n") + definition + QStringLiteral("\r\nGO\r\n"))
        .trimmed();
}

// Gives the type methods a text that runs no statement but still shows the reason when it is put
// in place of the script.
QString mssqlFailureComment(const QString& description)
{
    return QStringLiteral("/* Failed to get source with error:\r\n\r\n%1 */").arg(SQLEscaper::commentText(description));
}

} // namespace

// Builds one SELECT over the table. A limit of 0 leaves TOP out: limit 100 without column names
// gives SELECT TOP 100 * and limit 0 gives SELECT *. With column names the server is asked for
// them first, and a failure there gives no text at all.
std::optional<QString> MSSQLScriptQueryLoaders::selectScript(const QStringList& tablePath,
                                                             const std::shared_ptr<MorrowDBC>& dbc,
                                                             bool includeColumnNames, quint64 limit, QBError* error)
{
    const auto escaper = dbc->escaper();
    const QString top = limit ? QStringLiteral("TOP %1 ").arg(limit) : QString();
    const QString table = escaper->escapeObjectPath(tablePath);
    if (!includeColumnNames)
        return QStringLiteral("SELECT %1* FROM %2;").arg(top, table);
    // The condition 1=2 holds for no row, so the result brings its column names and no data. That
    // is why the row callback is empty.
    QStringList names;
    QBError readError;
    MSSQLScript::readSQLRows(
        dbc, QStringLiteral("SELECT * FROM %1 WHERE 1=2").arg(table), QStringLiteral("MSSQLScriptSelectQueryLoader:script"),
        [](DatabaseResultSet&) {}, &readError, true, &names);
    if (!readError.isNull()) {
        QBSetError(error, readError);
        return std::nullopt;
    }
    // The names arrive unescaped; one with a blank in it or equal to a keyword would break the
    // column list.
    for (QString& name : names)
        name = escaper->escapeObject(name);
    // One arg call fills all the markers in a single pass. With chained calls, a column name
    // containing %2 would itself be taken for a marker.
    return QStringLiteral("SELECT %1%2 FROM %3;").arg(top, names.join(QStringLiteral(", ")), table);
}

// The type 'U' limits the lookup to user tables, so nothing is dropped when the table is absent or
// the name belongs to another kind of object. The path is needed twice, as a string literal for
// OBJECT_ID and as an escaped name for DROP TABLE.
QString MSSQLScriptQueryLoaders::dropTable(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc)
{
    const auto escaper = dbc->escaper();
    return QStringLiteral("IF OBJECT_ID(%1, 'U') IS NOT NULL\r\nDROP TABLE %2;\r\nGO\r\n\r\n")
        .arg(MSSQLScript::pathLiteral(tablePath, *escaper, true), escaper->escapeObjectPath(tablePath));
}

std::optional<QString> MSSQLScriptQueryLoaders::dropAndCreateTable(const QStringList& tablePath,
                                                                   const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    QBError createError;
    const QString create = MSSQLDesignerLoaders::creationQueryForTable(tablePath, dbc, &createError);
    // The designer may report no error and still give no text. Making that an error keeps the join
    // from returning a DROP without its CREATE.
    if (createError.isNull() && create.trimmed().isEmpty())
        createError = mssqlScriptError(QStringLiteral("mssql.queryLoader.dropAndCreateTable"),
                                       QStringLiteral("The CREATE TABLE script of %1 could not be read.")
                                           .arg(tablePath.join(u'.')));
    return mssqlJoinDropAndCreate(
        QStringLiteral("DROP TABLE %1\r\nGO\r\n").arg(dbc->escaper()->escapeObjectPath(tablePath)), QStringLiteral("\r\n"),
        create, createError, error);
}

// The text ends without semicolon or GO, so a caller that puts more statements after it has to end
// this one first.
QString MSSQLScriptQueryLoaders::dropColumn(const QString& column, const QStringList& tablePath,
                                            const std::shared_ptr<MorrowDBC>& dbc)
{
    const auto escaper = dbc->escaper();
    return QStringLiteral("ALTER TABLE %1.%2 DROP COLUMN %3")
        .arg(escaper->escapeObject(mssqlSchemaName(tablePath)), escaper->escapeObject(mssqlObjectName(tablePath)),
             escaper->escapeObject(column));
}

namespace {

// Shared by alterView and createView, which differ in whether the definition's leading keyword is
// rewritten. It reads twice, first the module and then the view's indexes, and puts a failure of
// either into the script as a comment. The error argument receives the failure of the definition.
QString mssqlViewScript(const QStringList& viewPath, const std::shared_ptr<MorrowDBC>& dbc, bool alter, QBError* error)
{
    const QString viewName = mssqlObjectName(viewPath);
    MSSQLModuleSource source;
    QBError readError;
    QString sql;
    mssqlReadModule(dbc, QStringLiteral("View_AlterQuery"), viewPath,
                    QStringLiteral("MSSQLScriptAlterViewQueryLoader:loadQueryForDatabaseConnection"), &source, &readError,
                    &sql);
    // No row, or a row without a definition, is turned into an error here, so the code below has
    // one condition to test. Only failed reads go to reportFailure, together with their SQL.
    if (readError.isNull() && (!source.found || source.definition.isEmpty()))
        readError = mssqlScriptError(QStringLiteral("mssql.queryLoader.alterView"),
                                     QStringLiteral("The definition of view %1 could not be read.").arg(viewPath.join(u'.')));
    else if (!readError.isNull())
        MSSQLScript::reportFailure(QStringLiteral("mssql.queryLoader.alterView"), readError, sql);
    QString script;
    if (readError.isNull()) {
        const QString definition =
            alter ? MSSQLScript::rewriteLeadingKeyword(source.definition, {QStringLiteral("VIEW")}, true) : source.definition;
        // Ends in a line break and GO thanks to the trimming in mssqlModuleScript. The cut below
        // takes exactly those four characters and relies on that ending.
        script = mssqlModuleScript(source, definition);
        // The module script ends with the definition's GO; the view's ALTER stands alone.
        script.chop(QStringLiteral("\r\nGO").size());
    } else {
        script = QStringLiteral("/* Failed to load query for view %1. Error was:\r\n%2\r\n*/")
                     .arg(SQLEscaper::commentText(viewName), SQLEscaper::commentText(readError.localizedDescription()));
        QBSetError(error, readError);
    }
    // This read also runs after a failed definition, so the index statements can still appear
    // below the failure comment.
    QStringList indexes;
    QBError indexError;
    MSSQLScript::readRows(
        dbc, QStringLiteral("INDEX_CREATION_QUERY"),
        mssqlPathValue(QStringLiteral("OBJECT_PATH"), viewPath, *dbc->escaper()),
        QStringLiteral("MSSQLScriptAlterViewQueryLoader:loadIndexesForDatabaseConnection"),
        [&indexes](DatabaseResultSet& rows) {
            // Blank rows are left out, as they would become empty batches. The others end in one
            // semicolon, which is added where the query did not supply it.
            QString statement = MSSQLScript::text(rows, 0).trimmed();
            if (statement.isEmpty())
                return;
            if (!statement.endsWith(u';'))
                statement += u';';
            indexes.append(statement);
        },
        &indexError);
    // The GO after the view is required, since the view's statement must be alone in its batch.
    // With two indexes the order is view, GO, remark, first index, GO, second index, with no GO at
    // the end.
    if (!indexes.isEmpty())
        script = QStringLiteral("%1\r\nGO\r\n\r\n-- For a view, we need to re-create all indexes, as they get dropped when "
                                "an alter view executes.\r\n%2")
                     .arg(script, indexes.join(QStringLiteral("\r\nGO\r\n\r\n")));
    // Comes after the index statements, so those read before the failure stay in the script.
    if (!indexError.isNull())
        script = QStringLiteral("%1\r\n/* Failed to load query for view %2. Error was:\r\n%3\r\n*/")
                     .arg(script, SQLEscaper::commentText(viewName), SQLEscaper::commentText(indexError.localizedDescription()));
    return script;
}

} // namespace

QString MSSQLScriptQueryLoaders::alterView(const QStringList& viewPath, const std::shared_ptr<MorrowDBC>& dbc,
                                           QBError* error)
{
    return mssqlViewScript(viewPath, dbc, true, error);
}

QString MSSQLScriptQueryLoaders::createView(const QStringList& viewPath, const std::shared_ptr<MorrowDBC>& dbc,
                                            QBError* error)
{
    // The shared script can end in the definition, an index statement or a failure comment. In
    // each case the last batch is closed with GO, and the blank line after it lets another script
    // be appended directly.
    QString script = mssqlViewScript(viewPath, dbc, false, error).trimmed();
    if (!script.endsWith(QStringLiteral("GO")))
        script += QStringLiteral("\r\nGO");
    return script + QStringLiteral("\r\n\r\n");
}

// The type 'V' limits the lookup to views, so a table of that name is left alone.
QString MSSQLScriptQueryLoaders::dropView(const QStringList& viewPath, const std::shared_ptr<MorrowDBC>& dbc)
{
    const auto escaper = dbc->escaper();
    return QStringLiteral("IF OBJECT_ID(%1, 'V') IS NOT NULL\r\n\tDROP VIEW %2;\r\nGO\r\n\r\n")
        .arg(MSSQLScript::pathLiteral(viewPath, *escaper, true), escaper->escapeObjectPath(viewPath));
}

std::optional<QString> MSSQLScriptQueryLoaders::dropAndCreateView(const QStringList& viewPath,
                                                                  const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    // createView returns text even when it fails. Its error is kept in a local variable so that
    // the join can test it, whatever the caller passed as error.
    QBError createError;
    const QString create = createView(viewPath, dbc, &createError);
    return mssqlJoinDropAndCreate(QStringLiteral("DROP VIEW %1\r\nGO\r\n").arg(dbc->escaper()->escapeObjectPath(viewPath)),
                                  QStringLiteral("\r\n"), create, createError, error);
}

// Has three outcomes. A failed read gives no value and an error, a function that is not found
// gives an empty text without an error, and a row gives the SET batches followed by the definition
// with its leading keyword rewritten.
std::optional<QString> MSSQLScriptQueryLoaders::alterFunction(const QStringList& path,
                                                              const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    MSSQLModuleSource source;
    QBError readError;
    QString sql;
    if (!mssqlReadModule(dbc, QStringLiteral("Function_AlterQuery"), path,
                         QStringLiteral("MSSQLScriptAlterFunctionQueryLoader:loadQuery"), &source, &readError, &sql)) {
        MSSQLScript::reportFailure(QStringLiteral("mssql.queryLoader.alterFunction"), readError, sql);
        QBSetError(error, readError);
        return std::nullopt;
    }
    if (!source.found)
        return QString();
    return mssqlModuleScript(
        source, MSSQLScript::rewriteLeadingKeyword(source.definition, {QStringLiteral("FUNCTION")}, true));
}

// Uses the same query as alterFunction but keeps the definition as it was stored. A failed read
// gives an empty text with an error. A missing or empty definition also sets an error, and the
// text is then a one-line remark.
QString MSSQLScriptQueryLoaders::createFunction(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc,
                                                QBError* error)
{
    MSSQLModuleSource source;
    QBError readError;
    QString sql;
    if (!mssqlReadModule(dbc, QStringLiteral("Function_AlterQuery"), path,
                         QStringLiteral("MSSQLScriptCreateFunctionQueryLoader:creationQueryForFunction"), &source,
                         &readError, &sql)) {
        MSSQLScript::reportFailure(QStringLiteral("mssql.queryLoader.createFunction"), readError, sql);
        QBSetError(error, readError);
        return QString();
    }
    if (!source.found || source.definition.isEmpty()) {
        const QString line = QStringLiteral("-- Failed to load creation query for function %1.%2 in database %3.")
                                 .arg(SQLEscaper::commentText(mssqlSchemaName(path)), SQLEscaper::commentText(mssqlObjectName(path)), SQLEscaper::commentText(dbc->database()));
        // Cuts the two dashes and the blank, so the error reads "Failed to load creation query"
        // and not "-- Failed to load creation query".
        QBSetError(error, mssqlScriptError(QStringLiteral("mssql.queryLoader.createFunction"), line.mid(3)));
        return line + QStringLiteral("\r\n");
    }
    return mssqlModuleScript(source, source.definition);
}

// The type list takes in scalar, inline and multi-statement table functions as well as the two CLR
// kinds. A function whose type is not in the list would be left in place without a message.
QString MSSQLScriptQueryLoaders::dropFunction(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc)
{
    const auto escaper = dbc->escaper();
    return QStringLiteral("IF EXISTS (SELECT * FROM sys.objects WHERE object_id = OBJECT_ID(%1) AND type IN (N'FN', "
                          "N'IF', N'TF', N'FS', N'FT'))\r\n\tDROP FUNCTION %2\r\nGO\r\n")
        .arg(MSSQLScript::pathLiteral(path, *escaper, true), escaper->escapeObjectPath(path));
}

std::optional<QString> MSSQLScriptQueryLoaders::dropAndCreateFunction(const QStringList& path,
                                                                      const std::shared_ptr<MorrowDBC>& dbc,
                                                                      QBError* error)
{
    QBError createError;
    const QString create = createFunction(path, dbc, &createError);
    // This DROP text stops right after GO. The separator supplies the line break, without which
    // the CREATE script would continue the GO line and the batch would not be split there.
    return mssqlJoinDropAndCreate(QStringLiteral("DROP FUNCTION %1\r\nGO").arg(dbc->escaper()->escapeObjectPath(path)),
                                  QStringLiteral("\r\n"), create, createError, error);
}

// Works in steps: the stored definition if there is one, otherwise a remark that says why there is
// none. The encryption query runs only for a row with an object id and an empty definition, so a
// readable procedure costs one query. Each way out without a definition sets the error, which
// dropAndCreateProcedure depends on.
QString MSSQLScriptQueryLoaders::createProcedure(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc,
                                                 QBError* error)
{
    const QString schema = mssqlSchemaName(path);
    const QString name = mssqlObjectName(path);
    MSSQLModuleSource source;
    QBError readError;
    QString sql;
    if (!mssqlReadModule(dbc, QStringLiteral("StoredProcedure_ScriptCreateQuery"), path,
                         QStringLiteral("MSSQLScriptCreateStoredProcedureQueryLoader:creationQueryForStoredProcedure"),
                         &source, &readError, &sql)) {
        QBSetError(error, readError);
        return QStringLiteral("-- Failed to load query %1.%2 in database %3.\r\n-- Error: %4")
            .arg(SQLEscaper::commentText(schema), SQLEscaper::commentText(name), SQLEscaper::commentText(dbc->database()), SQLEscaper::commentText(readError.localizedDescription()));
    }
    if (source.found && !source.definition.isEmpty())
        return mssqlModuleScript(source, source.definition);
    bool encrypted = false;
    if (source.found && !source.objectId.isEmpty()) {
        // No error is collected here. If this read fails, encrypted stays false and the general
        // remark is used.
        MSSQLScript::readRows(
            dbc, QStringLiteral("StoredProcedure_IsProcedureEncryptedByObjectId"),
            {{QStringLiteral("OBJECT_ID"), MorrowQueryTemplateValue::literal(source.objectId)}},
            QStringLiteral("MSSQLScriptCreateStoredProcedureQueryLoader:isEncrypted"),
            [&encrypted](DatabaseResultSet& rows) {
                if (MSSQLScript::text(rows, 0).compare(QStringLiteral("Encrypted"), Qt::CaseInsensitive) == 0)
                    encrypted = true;
            },
            nullptr);
    }
    const QString line =
        (encrypted ? QStringLiteral("-- The stored procedure %1.%2 in database %3 is encrypted and could not be processed.")
                   : QStringLiteral("-- Failed to load creation query for stored procedure %1.%2 in database %3."))
            .arg(SQLEscaper::commentText(schema), SQLEscaper::commentText(name), SQLEscaper::commentText(dbc->database()));
    // Both remarks start with two dashes and a blank, so the same cut of three characters fits
    // either.
    QBSetError(error, mssqlScriptError(QStringLiteral("mssql.queryLoader.createStoredProcedure"), line.mid(3)));
    return line + QStringLiteral("\r\n");
}

std::optional<QString> MSSQLScriptQueryLoaders::alterProcedure(const QStringList& path,
                                                               const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    MSSQLModuleSource source;
    QBError readError;
    QString sql;
    if (!mssqlReadModule(dbc, QStringLiteral("StoredProcedure_ScriptCreateQuery"), path,
                         QStringLiteral("MSSQLScriptAlterStoredProcedureQueryLoader:loadQuery"), &source, &readError,
                         &sql)) {
        MSSQLScript::reportFailure(QStringLiteral("mssql.queryLoader.alterStoredProcedure"), readError, sql);
        QBSetError(error, readError);
        return std::nullopt;
    }
    // A procedure that is not found gives an empty text and no error, as in alterFunction.
    if (!source.found)
        return QString();
    if (source.definition.isEmpty())
        return QStringLiteral("-- Failed to load creation query for stored procedure %1.%2 in database %3.")
            .arg(SQLEscaper::commentText(mssqlSchemaName(path)), SQLEscaper::commentText(mssqlObjectName(path)), SQLEscaper::commentText(dbc->database()));
    // T-SQL accepts PROC for PROCEDURE and the stored text keeps the spelling it was written with,
    // so both words are passed.
    return mssqlModuleScript(source, MSSQLScript::rewriteLeadingKeyword(
                                         source.definition, {QStringLiteral("PROCEDURE"), QStringLiteral("PROC")}, true));
}

// For an unknown name object_id gives NULL, the comparison matches no row, and the DROP is
// skipped. OBJECTPROPERTY keeps other kinds of object out.
QString MSSQLScriptQueryLoaders::dropProcedure(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc)
{
    const auto escaper = dbc->escaper();
    return QStringLiteral("IF EXISTS ( SELECT * FROM sysobjects WHERE  id = object_id(%1) AND OBJECTPROPERTY(id, "
                          "N'IsProcedure') = 1 )\r\n\tDROP PROCEDURE %2\r\nGO\r\n")
        .arg(MSSQLScript::pathLiteral(path, *escaper, true), escaper->escapeObjectPath(path));
}

std::optional<QString> MSSQLScriptQueryLoaders::dropAndCreateProcedure(const QStringList& path,
                                                                       const std::shared_ptr<MorrowDBC>& dbc,
                                                                       QBError* error)
{
    QBError createError;
    const QString create = createProcedure(path, dbc, &createError);
    return mssqlJoinDropAndCreate(QStringLiteral("DROP PROCEDURE %1\r\nGO").arg(dbc->escaper()->escapeObjectPath(path)),
                                  QStringLiteral("\r\n"), create, createError, error);
}

// Asks by path, where createProcedure asks by object id. No row and a failed read both leave the
// result false, so false means that encryption was not reported.
bool MSSQLScriptQueryLoaders::isProcedureEncrypted(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc)
{
    bool encrypted = false;
    MSSQLScript::readRows(
        dbc, QStringLiteral("StoredProcedure_IsProcedureEncrypted"),
        mssqlPathValue(QStringLiteral("OBJECT_PATH"), path, *dbc->escaper()),
        QStringLiteral("MSSQLExportProcedureLogic:doExport"),
        [&encrypted](DatabaseResultSet& rows) {
            if (MSSQLScript::text(rows, 0).compare(QStringLiteral("Encrypted"), Qt::CaseInsensitive) == 0)
                encrypted = true;
        },
        nullptr);
    return encrypted;
}

// Rebuilds the statement from the first row of the query. By position, columns 0 and 1 are name
// and schema, 17 the base type, 5 the length and 10 whether NULL is allowed; a change to the
// query's column order has to be made here too. On failure the text is a comment and error is set.
QString MSSQLScriptQueryLoaders::createType(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    const auto escaper = dbc->escaper();
    std::optional<QString> result;
    QBError readError;
    QString sql;
    MSSQLScript::readRows(
        dbc, QStringLiteral("UserDefinedDataType_CreationQuery"), mssqlPathValue(QStringLiteral("OBJECT_PATH"), path, *escaper),
        QStringLiteral("MSSQLScriptCreateTypeQueryLoader:creationQueryForType"),
        [&](DatabaseResultSet& rows) {
            if (result)
                return;
            const QString base = MSSQLScript::text(rows, 17);
            const QString length = MSSQLScript::text(rows, 5);
            // The length is added when the type needs one and the row has one. If nvarchar counts
            // as such a type, a length of 50 gives nvarchar(50); with an empty length the base
            // name stands alone.
            const QString type = MSSQLAlterTableLogic::columnLengthRequiredForType(base) && !length.isEmpty()
                                     ? QStringLiteral("%1(%2)").arg(base, length)
                                     : base;
            // Schema and name are taken from the row and not from path, so the script shows them
            // as the catalogue returned them.
            result = QStringLiteral("CREATE TYPE %1 FROM %2 %3;")
                         .arg(escaper->escapeObjectPath({MSSQLScript::text(rows, 1), MSSQLScript::text(rows, 0)}), type,
                              MSSQLScript::flag(rows, 10) ? QStringLiteral("NULL") : QStringLiteral("NOT NULL"));
        },
        &readError, &sql);
    // After these branches a null readError implies that result is set. The dereference at the end
    // depends on it.
    if (!readError.isNull())
        MSSQLScript::reportFailure(QStringLiteral("mssql.queryLoader.createType"), readError, sql);
    else if (!result)
        readError = mssqlScriptError(QStringLiteral("mssql.queryLoader.createType"), QStringLiteral("No entries found"));
    if (!readError.isNull()) {
        QBSetError(error, readError);
        return mssqlFailureComment(readError.localizedDescription());
    }
    return *result;
}

QString MSSQLScriptQueryLoaders::dropType(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc)
{
    return QStringLiteral("DROP TYPE %1\r\nGO").arg(dbc->escaper()->escapeObjectPath(path));
}

// Guarded, the DROP runs only if TYPE_ID finds the type, and the script closes with GO and a blank
// line. Unguarded, the DROP is bare and the text stops at the last GO. Both forms add that GO here
// because createType returns the statement alone.
std::optional<QString> MSSQLScriptQueryLoaders::dropAndCreateType(const QStringList& path,
                                                                  const std::shared_ptr<MorrowDBC>& dbc, bool guarded,
                                                                  QBError* error)
{
    const auto escaper = dbc->escaper();
    QBError createError;
    const QString create = createType(path, dbc, &createError);
    if (guarded) {
        const QString guard = QStringLiteral("IF TYPE_ID(%1) IS NOT NULL\r\n\tDROP TYPE %2;\r\nGO")
                                  .arg(MSSQLScript::pathLiteral(path, *escaper, true), escaper->escapeObjectPath(path));
        const auto joined = mssqlJoinDropAndCreate(guard, QStringLiteral("\r\n\r\n"), create, createError, error);
        // A join without a value is passed on as it is; otherwise a failed load would come back as
        // a lone GO.
        return joined ? std::optional<QString>(*joined + QStringLiteral("\r\nGO\r\n\r\n")) : std::nullopt;
    }
    const auto joined = mssqlJoinDropAndCreate(QStringLiteral("DROP TYPE %1\r\nGO\r\n").arg(escaper->escapeObjectPath(path)),
                                               QStringLiteral("\r\n"), create, createError, error);
    return joined ? std::optional<QString>(*joined + QStringLiteral("\r\nGO")) : std::nullopt;
}

// Each row describes one column of the type: name, type, a text set directly behind the type, and
// whether NULL is allowed. A row with id, int, an empty text and false gives the line id int NOT
// NULL, with the name escaped. A query without rows counts as a failure, since the statement would
// have an empty column list.
QString MSSQLScriptQueryLoaders::createTableType(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc,
                                                 QBError* error)
{
    const auto escaper = dbc->escaper();
    QStringList lines;
    QBError readError;
    QString sql;
    MSSQLScript::readRows(
        dbc, QStringLiteral("UserDefinedTableType_CreationQuery"),
        mssqlPathValue(QStringLiteral("OBJECT_PATH"), path, *escaper),
        QStringLiteral("MSSQLScriptCreateUserTableTypeQueryLoader:creationQueryForEntryPath"),
        [&](DatabaseResultSet& rows) {
            lines.append(QStringLiteral("\t%1 %2%3%4")
                             .arg(escaper->escapeObject(MSSQLScript::text(rows, 0)), MSSQLScript::text(rows, 1),
                                  MSSQLScript::text(rows, 2),
                                  MSSQLScript::flag(rows, 3) ? QString() : QStringLiteral(" NOT NULL")));
        },
        &readError, &sql);
    if (!readError.isNull()) {
        MSSQLScript::reportFailure(QStringLiteral("mssql.queryLoader.createTableType.hadError"), readError, sql);
    } else if (lines.isEmpty()) {
        readError = mssqlScriptError(QStringLiteral("mssql.queryLoader.createTableType.noEntries"),
                                     QStringLiteral("No entries found"));
        MSSQLScript::reportFailure(readError.domain(), readError, sql);
    }
    if (!readError.isNull()) {
        QBSetError(error, readError);
        return mssqlFailureComment(readError.localizedDescription());
    }
    // Joining puts a comma between the lines and none after the last, which T-SQL would reject.
    return QStringLiteral("CREATE TYPE %1 AS TABLE (\r\n%2\r\n);")
        .arg(escaper->escapeObjectPath(path), lines.join(QStringLiteral(",\r\n")));
}

QString MSSQLScriptQueryLoaders::dropTableType(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc)
{
    return QStringLiteral("DROP TYPE %1;").arg(dbc->escaper()->escapeObjectPath(path));
}

std::optional<QString> MSSQLScriptQueryLoaders::dropAndCreateTableType(const QStringList& path,
                                                                       const std::shared_ptr<MorrowDBC>& dbc,
                                                                       QBError* error)
{
    const auto escaper = dbc->escaper();
    QBError createError;
    const QString create = createTableType(path, dbc, &createError);
    const QString guard = QStringLiteral("IF TYPE_ID(%1) IS NOT NULL\r\nDROP TYPE %2;\r\nGO\r\n")
                              .arg(MSSQLScript::pathLiteral(path, *escaper, true), escaper->escapeObjectPath(path));
    const auto joined = mssqlJoinDropAndCreate(guard, QStringLiteral("\r\n"), create, createError, error);
    // createTableType ends in a semicolon without GO, so the batch is closed here, once the join
    // has succeeded.
    return joined ? std::optional<QString>(*joined + QStringLiteral("\r\nGO\r\n\r\n")) : std::nullopt;
}

// Evens out the blanks in a generated index text by plain replacement. The order matters: two
// blanks before a comma go first and a single one next, so up to three disappear. With three
// blanks between a and the comma, the first step leaves one and the second removes it. After a
// bracket two blanks become one.
QString MSSQLScriptQueryLoaders::tidyIndexText(QString text)
{
    text.replace(QStringLiteral("  ,"), QStringLiteral(","));
    text.replace(QStringLiteral(" ,"), QStringLiteral(","));
    text.replace(QStringLiteral("(  "), QStringLiteral("( "));
    text.replace(QStringLiteral(")  "), QStringLiteral(") "));
    return text;
}

// The path holds schema, table and index in this order: the first two name the table, the last is
// the index. A failed read returns a comment and sets the error, while an index that is not found
// gives an empty text and an error.
QString MSSQLScriptQueryLoaders::createIndex(const QStringList& indexPath, const std::shared_ptr<MorrowDBC>& dbc,
                                             QBError* error)
{
    const auto escaper = dbc->escaper();
    std::optional<QString> result;
    QBError readError;
    QString sql;
    MSSQLScript::readRows(
        dbc, QStringLiteral("Generate_CreateForIndexName"),
        {{QStringLiteral("TABLE_PATH"), MorrowQueryTemplateValue::literal(escaper->escapeObjectPath(indexPath.mid(0, 2)))},
         {QStringLiteral("INDEX_NAME"), MorrowQueryTemplateValue::literal(mssqlObjectName(indexPath))}},
        QStringLiteral("MSSQLScriptCreateIndexQueryLoader:creationQueryForIndex"),
        [&result](DatabaseResultSet& rows) { result = MSSQLScript::text(rows, 0); }, &readError, &sql, true);
    if (!readError.isNull()) {
        MSSQLScript::reportFailure(QStringLiteral("mssql.queryLoader.createIndexQuery"), readError, sql);
        QBSetError(error, readError);
        return QStringLiteral("/* Error creating script. Error is:\r\n%1\r\n\r\n*/").arg(SQLEscaper::commentText(readError.localizedDescription()));
    }
    // No row and a blank text are treated alike. The test for a value has to come first, since the
    // trimmed call reads through result.
    if (!result || result->trimmed().isEmpty()) {
        QBSetError(error, mssqlScriptError(QStringLiteral("mssql.queryLoader.createIndexQuery"),
                                           QStringLiteral("The index %1 was not found.").arg(indexPath.join(u'.'))));
        return QString();
    }
    return tidyIndexText(*result);
}

// Uses the form of DROP INDEX that names schema, table and index in one dotted name, so the path
// needs its three parts in that order.
QString MSSQLScriptQueryLoaders::dropIndex(const QStringList& indexPath, const std::shared_ptr<MorrowDBC>& dbc)
{
    const auto escaper = dbc->escaper();
    return QStringLiteral("DROP INDEX %1.%2.%3")
        .arg(escaper->escapeObject(indexPath.value(0)), escaper->escapeObject(indexPath.value(1)),
             escaper->escapeObject(indexPath.value(2)));
}

std::optional<QString> MSSQLScriptQueryLoaders::dropAndCreateIndex(const QStringList& indexPath,
                                                                   const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    QBError createError;
    const QString create = createIndex(indexPath, dbc, &createError);
    // The DROP has no existence check of its own; the join returns it only if createIndex has just
    // found the index.
    return mssqlJoinDropAndCreate(QStringLiteral("DROP INDEX %1;\r\nGO").arg(dbc->escaper()->escapeObjectPath(indexPath)),
                                  QStringLiteral("\r\n\r\n"), create, createError, error);
}

// Value i of a row belongs to key column i. One key column gives a single statement for all rows,
// several give one statement per row. TOP limits the deletion to the number of rows passed in, so
// a key that is not unique cannot remove more rows than that.
QString MSSQLScriptQueryLoaders::deleteRows(const QStringList& tablePath, const QStringList& keyColumns,
                                            const QList<QVariantList>& data, const std::shared_ptr<MorrowDBC>& dbc)
{
    const auto escaper = dbc->escaper();
    const QString table = escaper->escapeObjectPath(tablePath);
    // An invalid value also stands for a row shorter than the key list, because value() returns
    // one for an index out of range.
    const auto isNull = [](const QVariant& value) { return !value.isValid() || isQBNull(value); };
    // For key id and the values 1, 2 and null the text is DELETE TOP (3) FROM the table WHERE (id
    // IN (1,2) OR id IS NULL). Null needs its own test, as IN never matches it. Nulls alone give
    // just id IS NULL.
    if (keyColumns.size() == 1) {
        const QString column = escaper->escapeObject(keyColumns.first());
        QStringList literals;
        bool hasNull = false;
        for (const QVariantList& row : data) {
            const QVariant value = row.value(0);
            if (isNull(value))
                hasNull = true;
            else
                literals.append(escaper->escapeColumnValue(value));
        }
        QString condition;
        if (!literals.isEmpty())
            condition = QStringLiteral("%1 IN (%2)").arg(column, literals.join(u','));
        if (hasNull)
            condition = condition.isEmpty() ? QStringLiteral("%1 IS NULL").arg(column)
                                            : QStringLiteral("(%1 OR %2 IS NULL)").arg(condition, column);
        // The count goes in first and on its own. Table and condition follow in one call, so a %2
        // or %3 inside a data value is not taken for a marker.
        return QStringLiteral("DELETE TOP (%1) FROM %2 WHERE %3;").arg(data.size()).arg(table, condition);
    }
    QStringList statements;
    // Keys a and b with the values 1 and null give WHERE a = 1 AND b IS NULL. Without rows the
    // joined text is empty.
    for (const QVariantList& row : data) {
        QStringList pairs;
        for (qsizetype index = 0; index < keyColumns.size(); ++index) {
            const QString column = escaper->escapeObject(keyColumns.at(index));
            const QVariant value = row.value(index);
            pairs.append(isNull(value) ? QStringLiteral("%1 IS NULL").arg(column)
                                       : QStringLiteral("%1 = %2").arg(column, escaper->escapeColumnValue(value)));
        }
        statements.append(QStringLiteral("DELETE TOP (1) FROM %1 WHERE %2;").arg(table, pairs.join(QStringLiteral(" AND "))));
    }
    return statements.join(QStringLiteral("\r\n"));
}

// The block does not run here but when the loader asks for its text. It is moved into the lambda,
// so whatever it captures by reference must live as long as the loader.
std::shared_ptr<MorrowQueryLoader> MSSQLScriptQueryLoaders::loader(const std::shared_ptr<MorrowDBC>& dbc, TextBlock block)
{
    return MorrowQueryLoader::queryLoaderWithBlock(
        [block = std::move(block)](QBError* error) {
            // The local error is passed on after success too. A block that returns no value shows
            // up as an empty text, so the error is what tells failure from an empty script.
            QBError loadError;
            const std::optional<QString> text = block(&loadError);
            QBSetError(error, loadError);
            return text.value_or(QString());
        },
        dbc);
}
