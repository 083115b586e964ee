/*
 * Reads functions and procedures from the Snowflake catalogue and writes the scripts that create
 * or drop them. The helper fills a named query, runs it through the connection pool and turns each
 * row into an object; type 0 selects the function variant throughout, and other values the
 * procedure one. A create script loads the object again by path and type before writing it, while
 * a drop script is built from the entry alone without a query. Failures are gathered in a local
 * error, reported with the query text, and then passed to the caller.
 */
#include "Programmability/SnowflakeProgrammability.h"

#include "Queries/SnowflakeScriptSupport.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

namespace {

// Shared by the list and the detail query, so both must select the same six columns in this order:
// the two parts of the path, arguments, return type, language, body.
QList<SnowflakeProgrammabilityObject> readObjects(const std::shared_ptr<MorrowDBC>& dbc, const QString& query, qint32 type,
                                                  const QString& identifier, QBError* error)
{
    QList<SnowflakeProgrammabilityObject> objects;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // Each run of the block starts with an empty list, so a repeated run cannot leave rows
            // twice.
            objects.clear();
            const auto rows = SnowflakeScript::run(*client, query, blockError);
            // A failed run gives no rows and has already set blockError, so the loop is simply
            // skipped.
            while (rows && rows->next(blockError)) {
                // A NULL column becomes a null QString, which dictionaryRepresentation later
                // writes as an empty one.
                const auto column = [&](quint64 index) { return rows->stringForColumnIndex(index).value_or(QString()); };
                objects.append(SnowflakeProgrammabilityObject({column(0), column(1)}, type, column(2), column(3), column(4),
                                                              column(5)));
            }
        },
        identifier, dbc, error, MorrowPoolRunOptions{.allowPooled = true, .isUserQuery = false});
    return objects;
}

} // namespace

// Trimming drops the line breaks that scriptForObject puts around a body, so scripting an object
// again and again does not add blank lines.
SnowflakeProgrammabilityObject::SnowflakeProgrammabilityObject(const QStringList& path, qint32 type, const QString& arguments,
                                                               const QString& returns, const QString& language,
                                                               const QString& definition)
    : m_path(path), m_type(type), m_arguments(arguments), m_returns(returns), m_language(language),
      m_definition(definition.trimmed())
{
}

// Cuts the argument name off each entry: "(A NUMBER(38,0), B VARCHAR)" becomes "(NUMBER(38,0),
// VARCHAR)". An empty list still gives "()".
QString SnowflakeProgrammabilityObject::argumentTypes() const
{
    QString inner = m_arguments.trimmed();
    if (inner.startsWith(u'(') && inner.endsWith(u')'))
        inner = inner.mid(1, inner.size() - 2);
    // Arguments split at top-level commas: NUMBER(38,0) keeps its own.
    QStringList types;
    QString current;
    int depth = 0;
    const auto flush = [&] {
        const QString argument = current.trimmed();
        if (!argument.isEmpty()) {
            // The name ends at the first space and all after it is the type, so a type of several
            // words stays whole. An entry without a space is taken as a bare type.
            const qsizetype space = argument.indexOf(u' ');
            types.append(space < 0 ? argument : argument.mid(space + 1).trimmed());
        }
        current.clear();
    };
    for (const QChar c : std::as_const(inner)) {
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        // Depth is updated before this test. In "A NUMBER(38,0), B VARCHAR" the comma after 38 is
        // met at depth 1 and kept, the one after the closing parenthesis at depth 0 and splits.
        if (c == u',' && depth == 0)
            flush();
        else
            current.append(c);
    }
    // No comma follows the last argument, so it is still waiting in current.
    flush();
    return u'(' + types.join(QStringLiteral(", ")) + u')';
}

// Null texts are stored as empty ones, so a reader of the map finds a real string under each text
// key. The keys must match those in fromDictionaryRepresentation; the return type is stored as
// dataType.
QVariantMap SnowflakeProgrammabilityObject::dictionaryRepresentation() const
{
    return {{QStringLiteral("path"), m_path},
            {QStringLiteral("type"), quint32(m_type)},
            {QStringLiteral("arguments"), m_arguments.isNull() ? QString(QLatin1String("")) : m_arguments},
            {QStringLiteral("dataType"), m_returns.isNull() ? QString(QLatin1String("")) : m_returns},
            {QStringLiteral("language"), m_language.isNull() ? QString(QLatin1String("")) : m_language},
            {QStringLiteral("definition"), m_definition.isNull() ? QString(QLatin1String("")) : m_definition}};
}

// Missing keys do not fail: the path becomes empty, the type 0, which means a function, and the
// texts empty.
SnowflakeProgrammabilityObject SnowflakeProgrammabilityObject::fromDictionaryRepresentation(const QVariantMap& dictionary)
{
    const auto textOf = [&](const char* key) {
        return dictionary.value(QString::fromLatin1(key), QString(QLatin1String(""))).toString();
    };
    return SnowflakeProgrammabilityObject(dictionary.value(QStringLiteral("path")).toStringList(),
                                          dictionary.value(QStringLiteral("type")).toInt(), textOf("arguments"),
                                          textOf("dataType"), textOf("language"), textOf("definition"));
}

SnowflakeProgrammabilityHelper::SnowflakeProgrammabilityHelper(std::shared_ptr<MorrowDBC> dbc) : m_dbc(std::move(dbc))
{
}

// The clause brings its own WHERE, so without a schema the filter vanishes from the query
// altogether.
QString SnowflakeProgrammabilityHelper::schemaClause(qint32 type, const QString& schema) const
{
    if (schema.isEmpty())
        return QString();
    return QStringLiteral("WHERE %1 = %2")
        .arg(type == 0 ? QStringLiteral("function_schema") : QStringLiteral("procedure_schema"),
             m_dbc->escaper()->escapeStringLiteral(schema));
}

QList<SnowflakeProgrammabilityObject> SnowflakeProgrammabilityHelper::loadProgrammabilityObjectsOfType(qint32 type,
                                                                                                       const QString& schema,
                                                                                                       QBError* error) const
{
    const QString identifier = QStringLiteral("SnowflakeProgrammabilityHelper::loadProgrammabilityObjectsOfType");
    QBError loadError;
    // Handed over as a clause because it is finished SQL whose schema name schemaClause has
    // already escaped.
    const std::optional<QString> query = SnowflakeScript::namedQuery(
        m_dbc, type == 0 ? QStringLiteral("DatabaseTree_ListFunctions") : QStringLiteral("DatabaseTree_ListProcedures"),
        {{QStringLiteral("SCHEMA_CLAUSE"), MorrowQueryTemplateValue::clause(schemaClause(type, schema))}}, &loadError);
    QList<SnowflakeProgrammabilityObject> objects;
    if (query)
        objects = readObjects(m_dbc, *query, type, QStringLiteral("SnowflakeProgrammabilityHelper:loadProgrammabilityObjectsOfType"),
                              &loadError);
    // Covers both steps, since filling the query and reading its rows write to the same error. The
    // query text is empty in the report when the first step failed.
    if (!loadError.isNull()) {
        m_dbc->reportSQLError(QBError(identifier, loadError.code(), loadError.userInfo()),
                              {{QStringLiteral("Query"), query.value_or(QString())}});
        // All three texts go into one arg call, which replaces in a single pass. With chained
        // calls, a %2 or %3 inside the query or message would be taken for a placeholder.
        QBLog(QStringLiteral("%1 has error:\r\n%2. Query was: %3").arg(identifier, loadError.localizedDescription(), query.value_or(QString())));
        // Rows read before the failure are dropped, so a caller never takes part of a list for the
        // whole.
        objects.clear();
    } else {
        QBLog(QStringLiteral("%1 finished loading with %2 tables.").arg(identifier).arg(objects.size()));
    }
    QBSetError(error, loadError);
    return objects;
}

std::optional<SnowflakeProgrammabilityObject> SnowflakeProgrammabilityHelper::loadObject(const QStringList& path, qint32 type,
                                                                                         QBError* error) const
{
    const QString identifier = QStringLiteral("SnowflakeProgrammabilityHelper::loadObject:ofType:...");
    QBError loadError;
    // The schema is the first part of the path and the name the last. value() gives an empty
    // string for an empty path instead of reading out of range.
    const std::optional<QString> query = SnowflakeScript::namedQuery(
        m_dbc, type == 0 ? QStringLiteral("DatabaseTree_GetFunctionDetails") : QStringLiteral("DatabaseTree_GetProcedureDetails"),
        {{QStringLiteral("ENTRY_SCHEMA"), MorrowQueryTemplateValue::literal(path.value(0))},
         {QStringLiteral("ENTRY_NAME"), MorrowQueryTemplateValue::literal(path.value(path.size() - 1))}},
        &loadError);
    QList<SnowflakeProgrammabilityObject> objects;
    if (query)
        objects = readObjects(m_dbc, *query, type, QStringLiteral("SnowflakeProgrammabilityObject:loadObject"), &loadError);
    if (!loadError.isNull()) {
        m_dbc->reportSQLError(QBError(identifier, loadError.code(), loadError.userInfo()),
                              {{QStringLiteral("Query"), query.value_or(QString())}});
        QBLog(QStringLiteral("%1 has error:\r\n%2. Query was: %3").arg(identifier, loadError.localizedDescription(), query.value_or(QString())));
    } else {
        QBLog(QStringLiteral("%1 finished loading.").arg(identifier));
    }
    QBSetError(error, loadError);
    // This looks only at the rows, not at the error, so callers check the error first, as
    // scriptForCreateEntry does.
    if (objects.isEmpty())
        return std::nullopt;
    return objects.last();
}

// Keeps its own copy of the entry, so loadQuery does not depend on the caller's object still being
// there.
SnowflakeScriptCreateProgrammabilityQueryLoader::SnowflakeScriptCreateProgrammabilityQueryLoader(
    const SnowflakeProgrammabilityObject& entry, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc)), m_entry(entry)
{
}

QString SnowflakeScriptCreateProgrammabilityQueryLoader::scriptForObject(const SnowflakeProgrammabilityObject& object,
                                                                         const std::shared_ptr<MorrowDBC>& dbc)
{
    const auto escaper = dbc->escaper();
    // The path is escaped, but the arguments go in as they are, since they are already SQL text
    // with parentheses.
    QString script = QStringLiteral("CREATE OR REPLACE %1 %2%3\r\n")
                         .arg(object.type() == 0 ? QStringLiteral("FUNCTION") : QStringLiteral("PROCEDURE"),
                              escaper->escapeObjectPath(object.objectPath()), object.arguments());
    // An object without a return type gets no RETURNS line rather than an empty one.
    if (!object.returns().isEmpty())
        script += QStringLiteral("RETURNS %1\r\n").arg(object.returns());
    script += QStringLiteral("LANGUAGE %1\r\n").arg(object.language());
    // A body holding $$ cannot stand between $$ lines.
    if (object.definition().contains(QLatin1String("$$")))
        return script + QStringLiteral("AS\r\n%1\r\n;").arg(escaper->escapeStringLiteral(object.definition()));
    // Between $$ lines the body needs no escaping, so its quotes and backslashes stay readable.
    return script + QStringLiteral("AS\r\n$$\r\n%1\r\n$$\r\n;").arg(object.definition());
}

std::optional<QString> SnowflakeScriptCreateProgrammabilityQueryLoader::scriptForCreateEntry(
    const SnowflakeProgrammabilityObject& entry, const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    QBError loadError;
    const std::optional<SnowflakeProgrammabilityObject> loaded =
        SnowflakeProgrammabilityHelper(dbc).loadObject(entry.objectPath(), entry.type(), &loadError);
    if (!loadError.isNull()) {
        QBSetError(error, loadError);
        return std::nullopt;
    }
    // A query that succeeds without a row sets no error, so one is made here; otherwise the caller
    // would get neither a script nor a reason.
    if (!loaded) {
        QBSetError(error, QBError::withDescription(QString(), 0, QStringLiteral("Failed to load details.")));
        return std::nullopt;
    }
    return scriptForObject(*loaded, dbc);
}

std::optional<QString> SnowflakeScriptCreateProgrammabilityQueryLoader::loadQuery(QBError* error)
{
    return scriptForCreateEntry(m_entry, dbc(), error);
}

SnowflakeScriptDropProgrammabilityQueryLoader::SnowflakeScriptDropProgrammabilityQueryLoader(
    const SnowflakeProgrammabilityObject& entry, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc)), m_entry(entry)
{
}

QString SnowflakeScriptDropProgrammabilityQueryLoader::scriptForDrop(const SnowflakeProgrammabilityObject& entry,
                                                                     const std::shared_ptr<MorrowDBC>& dbc)
{
    // Takes the types without the names, because DROP identifies an overload by its types: "(A
    // NUMBER)" is written as "(NUMBER)".
    return QStringLiteral("DROP %1 IF EXISTS %2%3;\r\n")
        .arg(entry.type() == 0 ? QStringLiteral("FUNCTION") : QStringLiteral("PROCEDURE"),
             dbc->escaper()->escapeObjectPath(entry.objectPath()), entry.argumentTypes());
}

std::optional<QString> SnowflakeScriptDropProgrammabilityQueryLoader::loadQuery(QBError*)
{
    // Needs no query, so there is no failure to report and the error parameter stays unnamed.
    return scriptForDrop(m_entry, dbc());
}
