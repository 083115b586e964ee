/*
 * Writes one view, function or procedure into an export script, and finds the objects of other
 * databases that views name. doExport reads the definition by kind, shapes it with the helpers
 * further down (own database name taken out, attributes put back, creation made conditional,
 * character set and SQL mode set around it) and writes the result, or a comment telling the
 * failure. The scanning helpers expect names in back quotes and step over string literals, so that
 * their content is not taken for a name. viewsUsingOtherDatabases uses the same scanner for the
 * notes of a whole export.
 */
#include "Export/MySQLExportRoutineLogic.h"

#include "Export/MySQLExportLogic.h"

#include "Connection/MySQLDatabaseConnectionDetails.h"

#include "Escaping/MySQLEscaper.h"

#include "Scripts/MySQLScriptCreateViewQueryLoader.h"
#include "Scripts/MySQLScriptDropViewQueryLoader.h"
#include "Scripts/MySQLAlterFunctionQueryLoader.h"
#include "Scripts/MySQLDropFunctionQueryLoader.h"
#include "Scripts/MySQLAlterStoredProcedureQueryLoader.h"
#include "Scripts/MySQLScriptObjectQueryLoaders.h"
#include "Scripts/MySQLScriptSupport.h"
#include "Client/MySQLClient.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowCore/Export/MorrowExportScriptWriter.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QIODevice>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Past the end of the string whose opening quote is at the position:
// backslash escapes and doubled quotes stay inside it; the text's end for
// one never closed.
qsizetype routineStringEnd(const QString& sql, qsizetype position)
{
    // The character at the position must be the opening quote, since it decides which quote closes
    // the string: a ' inside "..." is plain text. For 'a''b' x from position 0, the pair at 2 and
    // 3 is stepped over, the quote at 5 closes, and 6 is returned.
    const QChar quote = sql.at(position);
    const qsizetype length = sql.size();
    qsizetype end = position + 1;
    while (end < length) {
        if (sql.at(end) == u'\\') {
            end += 2;
            continue;
        }
        if (sql.at(end) == quote) {
            if (end + 1 < length && sql.at(end + 1) == quote) {
                end += 2;
                continue;
            }
            break;
        }
        ++end;
    }
    return std::min(end + 1, length);
}

// The name whose back quote is at the position, a doubled back quote read
// as one, and in *end the place past its closing back quote; none, and the
// text's end, for a name never closed.
std::optional<QString> routineBackQuotedName(const QString& sql, qsizetype position, qsizetype* end)
{
    // A backslash has no meaning inside a back-quoted name, unlike in a string, so only the back
    // quote is tested. `a``b` from position 0 gives a`b and *end 6. *end is set on both ways out,
    // so a caller can move on to it.
    const qsizetype length = sql.size();
    QString name;
    qsizetype index = position + 1;
    while (index < length) {
        if (sql.at(index) == u'`') {
            if (index + 1 < length && sql.at(index + 1) == u'`') {
                name += u'`';
                index += 2;
                continue;
            }
            *end = index + 1;
            return name;
        }
        name += sql.at(index++);
    }
    *end = length;
    return std::nullopt;
}

} // namespace

MySQLExportRoutineLogic::MySQLExportRoutineLogic(Kind kind, const QStringList& path, ProgressBlock progressBlock,
                                                 std::shared_ptr<MorrowDBC> dbc)
    : m_kind(kind)
    , m_path(path)
    , m_progressBlock(std::move(progressBlock))
    , m_dbc(std::move(dbc))
{
}

// Returns true only when the object's definition was read without error and written. When it could
// not be read, a comment naming the object still goes into the script, and the caller gets false
// with the error. The unnamed string list is not used.
bool MySQLExportRoutineLogic::doExport(QIODevice* fileHandle, QStringConverter::Encoding encoding, QStringList&,
                                       QBError* error)
{
    QBError loadError;
    QString drop;
    QString create;
    QString kind;
    std::optional<QString> mode;
    QString characterSetClient;
    QString collationConnection;
    const auto readMode = [&](const QString& routineType) {
        MySQLScript::forEachRowOfNamedQuery(
            m_dbc, QStringLiteral("Export_RoutineMode"), MySQLScript::objectValues(m_path),
            QStringLiteral("MySQLExportRoutineLogic:mode"),
            [&](DatabaseResultSet& rows) {
                // A function and a procedure may share one name, and the query is given only the
                // path, so the type has to be compared or the mode of the wrong one could be
                // taken.
                if (rows.stringForColumnIndex(0).value_or(QString()).compare(routineType, Qt::CaseInsensitive) != 0)
                    return;
                // A row with an empty mode still sets the optional, and the routine is then
                // wrapped in that empty mode; only when no row matches is there no wrapping.
                mode = rows.stringForColumnIndex(1).value_or(QString());
                characterSetClient = rows.stringForColumnIndex(2).value_or(QString());
                collationConnection = rows.stringForColumnIndex(3).value_or(QString());
            },
            &loadError);
    };
    switch (m_kind) {
    case Kind::View: {
        kind = QStringLiteral("view");
        drop = MorrowExportScriptWriter::withBlankLine(MySQLScriptDropViewQueryLoader::dropQueryForView(m_path, m_dbc));
        // Kept beside the shortened text, as the search for foreign objects needs the full names.
        // In the shortened text `shop`.`orders`.`id` has become `orders`.`id`, which would read as
        // an object id in a database orders.
        const QString read = MySQLScriptCreateViewQueryLoader::creationQueryForView(m_path, m_dbc, &loadError).value_or(QString());
        create = withoutDatabaseQualifier(read, m_dbc->database());
        QString algorithm, security, checkOption, definer;
        if (!create.isEmpty())
            MySQLScript::forEachRowOfNamedQuery(
                m_dbc, QStringLiteral("Export_ViewAttributes"), MySQLScript::objectValues(m_path),
                QStringLiteral("MySQLExportRoutineLogic:view"),
                [&](DatabaseResultSet& rows) {
                    algorithm = rows.stringForColumn(QStringLiteral("ALGORITHM")).value_or(QString());
                    security = rows.stringForColumn(QStringLiteral("SECURITY_TYPE")).value_or(QString());
                    checkOption = rows.stringForColumn(QStringLiteral("CHECK_OPTION")).value_or(QString());
                    definer = rows.stringForColumn(QStringLiteral("DEFINER")).value_or(QString());
                    characterSetClient = rows.stringForColumn(QStringLiteral("CHARACTER_SET_CLIENT")).value_or(QString());
                    collationConnection = rows.stringForColumn(QStringLiteral("COLLATION_CONNECTION")).value_or(QString());
                },
                &loadError);
        // Has to run before the next step, which may turn the statement into hex digits: after
        // that there is no head left to put the attributes into.
        create = withViewAttributes(create, algorithm, security, checkOption, definer);
        if (!create.isEmpty() && loadError.isNull())
            create = madeWhereItsObjectsExist(
                create, objectsOfOtherDatabases(m_dbc, MySQLScript::databaseOfPath(m_path, m_dbc), {read}, &loadError));
        break;
    }
    case Kind::Function:
        kind = QStringLiteral("function");
        drop = MySQLDropFunctionQueryLoader::dropQueryForObject(m_path, m_dbc) + QStringLiteral("\r\n\r\n");
        // Owned by its definer, as in the source: loading it needs the right to name another.
        create = MySQLClient::definerAsVersionedComment(
            MySQLScriptObjectQueryLoaders::routineCreateScript(QStringLiteral("Function"), m_path, m_dbc,
                                                               QStringLiteral("MySQLExportRoutineLogic:function"), &loadError),
            MySQLScriptObjectQueryLoaders::routineDefinerVersion);
        if (!create.isEmpty())
            readMode(QStringLiteral("FUNCTION"));
        break;
    case Kind::Procedure:
        // The procedure script carries its own DROP line.
        kind = QStringLiteral("procedure");
        create = MySQLScriptObjectQueryLoaders::routineModifyScript(QStringLiteral("Procedure"), m_path, m_dbc,
                                                                    QStringLiteral("MySQLExportRoutineLogic:procedure"), &loadError,
                                                                    true);
        if (!create.isEmpty())
            readMode(QStringLiteral("PROCEDURE"));
        break;
    }
    if (!create.isEmpty() && !loadError.isNull()) {
        // Written without what could not be read, the object would load changed.
        create.clear();
    }
    const QString path = SQLEscaper::commentText(m_path.join(u'.'));
    QString text;
    if (!create.isEmpty())
        text = drop + create;
    else if (!loadError.isNull())
        text = QStringLiteral("/*\r\n * Error exporting %1: %2.\r\n * Error is: %3\r\n */").arg(kind, path, SQLEscaper::commentText(loadError.localizedDescription()));
    else
        text = QStringLiteral("/*\r\n * Failed to generate script for %1: %2.\r\n * No error received.\r\n */").arg(kind, path);
    text = m_kind == Kind::View ? text + QStringLiteral("\r\n") : MorrowExportScriptWriter::withBlankLine(text);
    // Character set first and mode second, so the mode's SET lines enclose those of the character
    // set. The two keep the old settings in variables of different names and so do not disturb
    // each other.
    if (!create.isEmpty())
        text = inCharacterSet(text, characterSetClient, collationConnection);
    if (mode)
        text = MorrowExportScriptWriter::withBlankLine(inSqlMode(text, mode));
    // A view's text reads as the server prints it, its strings with
    // backslash escapes whatever mode it was made in or is read in: it loads
    // in the script's own mode, which has them (a routine has its own mode).
    MorrowExportScriptWriter out(fileHandle, encoding, MySQLExport::mySQLExportErrorDomain);
    out.write(text);
    if (out.failed(error))
        return false;
    if (create.isEmpty()) {
        // The error comment is already in the script at this point. Where no read reported
        // anything, that same comment becomes the error's description, so that this case too comes
        // back with a reason.
        QBSetError(error, loadError.isNull() ? QBError::withDescription(MySQLExport::mySQLExportErrorDomain, 4, text) : loadError);
        return false;
    }
    return true;
}

// Collects pairs of back-quoted names joined by a dot, in text order and with repeats. From
// `crm`.`client`.`id` AS `id` it takes {crm, client} only: the third name belongs to the chain,
// and the last has no partner. An alias with its column, as in `c`.`id`, is found too, so a pair
// need not be an object.
QList<QStringList> MySQLExportRoutineLogic::qualifiedNames(const QString& sql)
{
    QList<QStringList> found;
    const qsizetype length = sql.size();
    qsizetype position = 0;
    // The back-quoted name at the position and where it ends; none when there is none.
    const auto nameAt = [&](qsizetype at, qsizetype* end) -> std::optional<QString> {
        if (at >= length || sql.at(at) != u'`')
            return std::nullopt;
        return routineBackQuotedName(sql, at, end);
    };
    while (position < length) {
        const QChar character = sql.at(position);
        if (character == u'\'' || character == u'"') {
            position = routineStringEnd(sql, position);
            continue;
        }
        qsizetype end = 0;
        const std::optional<QString> first = nameAt(position, &end);
        if (!first) {
            ++position;
            continue;
        }
        qsizetype secondEnd = 0;
        const std::optional<QString> second = end < length && sql.at(end) == u'.' ? nameAt(end + 1, &secondEnd) : std::nullopt;
        if (!second) {
            position = end;
            continue;
        }
        found.append({*first, *second});
        // The rest of the chain (a column) names no object.
        position = secondEnd;
        while (position < length && sql.at(position) == u'.') {
            qsizetype next = 0;
            if (!nameAt(position + 1, &next))
                break;
            position = next;
        }
    }
    return found;
}

// Takes the pairs that are not of the given database and lets the catalogue say which of them
// exist. Of `crm`.`client` and `c`.`id` both are asked for, and the second comes back only if a
// database c has an object id. The result holds each object once, as UNION drops repeats;
// madeWhereItsObjectsExist relies on that when it compares numbers.
QList<QStringList> MySQLExportRoutineLogic::objectsOfOtherDatabases(const std::shared_ptr<MorrowDBC>& dbc, const QString& database,
                                                                    const QStringList& definitions, QBError* error)
{
    QStringList pairs;
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc->escaper();
    for (const QString& definition : definitions) {
        for (const QStringList& name : qualifiedNames(definition)) {
            const QString pair =
                QStringLiteral("(%1, %2)").arg(escaper->escapeColumnValue(name.at(0)), escaper->escapeColumnValue(name.at(1)));
            if (name.at(0) != database && !pairs.contains(pair))
                pairs.append(pair);
        }
    }
    QList<QStringList> objects;
    if (pairs.isEmpty())
        return objects;
    // A name qualified by a table's alias (a column) names no object of the catalogue.
    MySQLScript::forEachRow(
        dbc,
        QStringLiteral("SELECT s, n FROM (SELECT TABLE_SCHEMA AS s, TABLE_NAME AS n FROM information_schema.TABLES UNION "
                       "SELECT ROUTINE_SCHEMA, ROUTINE_NAME FROM information_schema.ROUTINES) AS o WHERE (s, n) IN (%1) ORDER BY s, n")
            .arg(pairs.join(QStringLiteral(", "))),
        QStringLiteral("MySQLExportRoutineLogic:otherDatabases"),
        [&](DatabaseResultSet& rows) {
            objects.append({rows.stringForColumnIndex(0).value_or(QString()), rows.stringForColumnIndex(1).value_or(QString())});
        },
        error);
    return objects;
}

QList<MySQLExportRoutineLogic::ForeignUse> MySQLExportRoutineLogic::viewsUsingOtherDatabases(const std::shared_ptr<MorrowDBC>& dbc,
                                                                                             QBError* error)
{
    // uses and definitions run in parallel: the text at an index belongs to the view at that
    // index.
    QList<ForeignUse> uses;
    QStringList definitions;
    QString database;
    if (!MySQLScript::forEachRowOfNamedQuery(
            dbc, QStringLiteral("Export_ViewDefinitions"), {}, QStringLiteral("MySQLExportRoutineLogic:viewDefinitions"),
            [&](DatabaseResultSet& rows) {
                database = rows.stringForColumnIndex(0).value_or(QString());
                uses.append({{database, rows.stringForColumnIndex(1).value_or(QString())}, {}});
                definitions.append(rows.stringForColumnIndex(2).value_or(QString()));
            },
            error))
        return {};
    // One catalogue query for every view; each then keeps those it names.
    const QList<QStringList> objects = objectsOfOtherDatabases(dbc, database, definitions, error);
    for (qsizetype index = 0; index < uses.size(); ++index) {
        const QList<QStringList> named = qualifiedNames(definitions.at(index));
        for (const QStringList& object : objects) {
            if (named.contains(object))
                uses[index].objects.append(object);
        }
    }
    // Only after the loop, since removing an entry earlier would shift the indexes against
    // definitions.
    uses.removeIf([](const ForeignUse& use) { return use.objects.isEmpty(); });
    return uses;
}

// Wraps the CREATE statement so that the target decides at load time whether to run it. The number
// of listed objects found there is compared with the number expected: with two listed and one
// present, 1 = 2 fails, @MORROW_VIEW becomes 'DO 0' and the prepared statement does nothing.
QString MySQLExportRoutineLogic::madeWhereItsObjectsExist(const QString& create, const QList<QStringList>& objects) const
{
    if (objects.isEmpty())
        return create;
    // The literals are read in the script's mode, which has backslash escapes.
    const auto literals = MySQLDatabaseConnectionDetails::sharedEscaper(MySQLEscaper::Literals::BackslashEscapes);
    const std::shared_ptr<MorrowEscapingProtocol> escaper = m_dbc->escaper();
    QStringList names;
    QStringList pairs;
    for (const QStringList& object : objects) {
        names.append(escaper->escapeObjectPath(object));
        pairs.append(QStringLiteral("(%1, %2)").arg(literals->escapeColumnValue(object.at(0)), literals->escapeColumnValue(object.at(1))));
    }
    QString statement = create.trimmed();
    // PREPARE takes a single statement, so the closing semicolons go, several in a row included.
    while (statement.endsWith(u';'))
        statement.chop(1);
    // As hex digits the statement needs no escaping of its own quotes and backslashes inside the
    // literal, and CONVERT turns the bytes back into utf8mb4 text. All five values are set in one
    // arg call, so a % followed by a digit in a name is left alone.
    return QStringLiteral(
               "-- The view %1 uses objects of other databases, which the script does not carry: %2. It is made only where "
               "they all exist, and the script goes on without it elsewhere.\r\n"
               "SET @MORROW_VIEW=IF((SELECT COUNT(DISTINCT s, n) FROM (SELECT TABLE_SCHEMA AS s, TABLE_NAME AS n FROM "
               "information_schema.TABLES UNION SELECT ROUTINE_SCHEMA, ROUTINE_NAME FROM information_schema.ROUTINES) AS o "
               "WHERE (s, n) IN (%3)) = %4, CONVERT(X'%5' USING utf8mb4), 'DO 0');\r\n"
               "PREPARE morrow_view FROM @MORROW_VIEW;\r\nEXECUTE morrow_view;\r\nDEALLOCATE PREPARE morrow_view;\r\n")
        .arg(SQLEscaper::commentText(escaper->escapeObjectPath(m_path)), SQLEscaper::commentText(names.join(QStringLiteral(", "))),
             pairs.join(QStringLiteral(", ")), QString::number(objects.size()), QString::fromLatin1(statement.toUtf8().toHex()));
}

// Saves the session's mode, sets the given one for the statements and puts the old one back. The
// saved value sits in one fixed variable, so wrapped text must not be wrapped again: the inner SET
// would overwrite it. Mode and statements go in with one arg call, which keeps a LIKE '%1' in a
// routine's body intact.
QString MySQLExportRoutineLogic::inSqlMode(const QString& statements, const std::optional<QString>& mode)
{
    if (!mode)
        return statements;
    // The dump tool's form; the names of modes need no escape.
    return QStringLiteral("SET @OLD_OBJECT_SQL_MODE=@@SQL_MODE, SQL_MODE=%1;\r\n%2SET SQL_MODE=@OLD_OBJECT_SQL_MODE;\r\n")
        .arg(MySQLDatabaseConnectionDetails::sharedEscaper(MySQLEscaper::Literals::BackslashEscapes)->escapeColumnValue(*mode),
             statements.endsWith(u'\n') ? statements : statements + QStringLiteral("\r\n"));
}

QString MySQLExportRoutineLogic::inCharacterSet(const QString& statements, const QString& characterSetClient,
                                               const QString& collationConnection)
{
    // Names from the catalogue, written bare: only plain words.
    static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_]+$"));
    // Also the way out when no row was read: empty names do not match, and the statements stay
    // unwrapped.
    if (!word.match(characterSetClient).hasMatch() || !word.match(collationConnection).hasMatch())
        return statements;
    const QString body = statements.endsWith(u'\n') ? statements : statements + QStringLiteral("\r\n");
    const bool ascii = std::all_of(body.cbegin(), body.cend(), [](QChar c) { return c.unicode() < 0x80; });
    // Changing the client character set changes how the server reads the bytes that follow. In a
    // UTF-8 script é is the bytes C3 A9, which latin1 would read as two characters, so here only
    // the collation is set. Pure ASCII text and the utf8 family take the full form below.
    if (!ascii && !characterSetClient.startsWith(QStringLiteral("utf8"), Qt::CaseInsensitive))
        return QStringLiteral("SET @OLD_OBJECT_COLLATION_CONNECTION=@@COLLATION_CONNECTION, COLLATION_CONNECTION=%1;\r\n%2"
                              "SET COLLATION_CONNECTION=@OLD_OBJECT_COLLATION_CONNECTION;\r\n")
            .arg(collationConnection, body);
    return QStringLiteral("SET @OLD_OBJECT_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT, @OLD_OBJECT_CHARACTER_SET_RESULTS="
                          "@@CHARACTER_SET_RESULTS, @OLD_OBJECT_COLLATION_CONNECTION=@@COLLATION_CONNECTION;\r\n"
                          "SET CHARACTER_SET_CLIENT=%1, CHARACTER_SET_RESULTS=%1, COLLATION_CONNECTION=%2;\r\n%3"
                          "SET CHARACTER_SET_CLIENT=@OLD_OBJECT_CHARACTER_SET_CLIENT, CHARACTER_SET_RESULTS="
                          "@OLD_OBJECT_CHARACTER_SET_RESULTS, COLLATION_CONNECTION=@OLD_OBJECT_COLLATION_CONNECTION;\r\n")
        .arg(characterSetClient, collationConnection, body);
}

// With MERGE, INVOKER and no definer clause the head becomes CREATE OR REPLACE ALGORITHM=MERGE SQL
// SECURITY INVOKER VIEW. A text with another beginning, the empty one of a failed read included,
// comes back unchanged.
QString MySQLExportRoutineLogic::withViewAttributes(const QString& create, const QString& algorithm, const QString& security,
                                                     const QString& checkOption, const QString& definer)
{
    static const QString head = QStringLiteral("CREATE OR REPLACE VIEW ");
    if (!create.startsWith(head))
        return create;
    // The order is fixed by the grammar: ALGORITHM, DEFINER, SQL SECURITY, then VIEW. Values equal
    // to the server's default (UNDEFINED, and DEFINER as the security type) are left out.
    QString attributes;
    if (!algorithm.isEmpty() && algorithm.compare(QStringLiteral("UNDEFINED"), Qt::CaseInsensitive) != 0)
        attributes += QStringLiteral("ALGORITHM=%1 ").arg(algorithm.toUpper());
    if (const QString clause = MySQLClient::definerClause(definer, 50013); !clause.isEmpty())
        attributes += clause + u' ';
    if (security.compare(QStringLiteral("INVOKER"), Qt::CaseInsensitive) == 0)
        attributes += QStringLiteral("SQL SECURITY INVOKER ");
    QString text = QStringLiteral("CREATE OR REPLACE %1VIEW ").arg(attributes) + QStringView(create).mid(head.size());
    const bool checked = checkOption.compare(QStringLiteral("CASCADED"), Qt::CaseInsensitive) == 0
                         || checkOption.compare(QStringLiteral("LOCAL"), Qt::CaseInsensitive) == 0;
    if (checked) {
        qsizetype end = text.size();
        // The clause belongs before the semicolon, so line ends and terminators are taken off and
        // written anew: a text ending in `t`; then ends in `t` WITH CASCADED CHECK OPTION;
        // instead.
        while (end > 0 && (text.at(end - 1) == u'\n' || text.at(end - 1) == u'\r' || text.at(end - 1) == u';'))
            --end;
        text = text.left(end) + QStringLiteral(" WITH %1 CHECK OPTION;\r\n").arg(checkOption.toUpper());
    }
    return text;
}

// Lets the view be made in whatever database the script is loaded into. With shop as the database,
// `shop`.`orders`.`id` becomes `orders`.`id`, while `shop`.`x` inside a string literal is copied
// as it is. The comparison is exact, letter case included.
QString MySQLExportRoutineLogic::withoutDatabaseQualifier(const QString& sql, const QString& database)
{
    if (database.isEmpty())
        return sql;
    QString written;
    written.reserve(sql.size());
    const qsizetype length = sql.size();
    qsizetype position = 0;
    while (position < length) {
        const QChar character = sql.at(position);
        if (character == u'\'' || character == u'"') {
            // A string as it is.
            const qsizetype end = routineStringEnd(sql, position);
            written += QStringView(sql).mid(position, end - position);
            position = end;
            continue;
        }
        if (character != u'`') {
            written += character;
            ++position;
            continue;
        }
        qsizetype end = 0;
        const std::optional<QString> name = routineBackQuotedName(sql, position, &end);
        // A name is dropped only with a dot behind it, so a column called shop, as in `o`.`shop`
        // followed by a space, is kept. Moving to end + 1 drops the dot with the name.
        if (name && *name == database && end < length && sql.at(end) == u'.') {
            position = end + 1;
            continue;
        }
        // Copies the source text and not the decoded name, so doubled back quotes stay doubled.
        // For a name never closed, end is the text's end and the rest is copied in one go.
        written += QStringView(sql).mid(position, end - position);
        position = end;
    }
    return written;
}
