#include "Client/NewOracleClient.h"

#include "Client/NewOracleClientResultSet.h"
#include "Connection/OracleDatabaseConnectionDetails.h"
#include "Connection/OracleSchemaHelper.h"
#include "Queries/OracleQuerySplitter.h"
#include "Queries/OracleSQLPlusPreprocessor.h"
#include "bridge/OracleBridge.h"

#include <MorrowCore/Client/MorrowDatabaseClientDelegate.h>
#include <MorrowCore/Client/MorrowDatabaseEntry.h>
#include <MorrowCore/Client/MorrowResultMessages.h>
#include <MorrowCore/Client/MorrowResultSetFiller.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Highlighting/MorrowHighlightErrorHelper.h>
#include <MorrowCore/Keys/MorrowPrimaryKeyModel.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowCore/SQL/SQLMetadataTokenizer.h>
#include <MorrowCore/SQL/SQLParserTokenizerToken.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBCore/QBCoreConstants.h>
#include <QBCore/SSH/QBChilkatSSHTunnelHelper.h>
#include <QBCore/Timing/MachTimer.h>

#include <QDateTime>
#include <QScopeGuard>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

bool oracleIsCommentToken(quint64 type)
{
    return type == SQLParsingStateSingleLineCommentDashDash || type == SQLParsingStateSingleLineCommentSlashSlash ||
           type == SQLParsingStateMultiLineComment;
}

} // namespace

QString sanitizeOracleDSN(const QString& url)
{
    if (url.isNull())
        return {};
    // oracle://user:password@host…; the password runs to the last "@" of the user part.
    const qsizetype scheme = url.indexOf(QLatin1String("://"));
    const qsizetype at = url.lastIndexOf(u'@');
    const qsizetype colon = scheme < 0 ? -1 : url.indexOf(u':', scheme + 3);
    if (scheme < 0 || at < 0 || colon < 0 || colon > at)
        return QStringLiteral("******");
    return url.left(colon + 1) + QStringLiteral("******") + url.mid(at);
}

NewOracleClient::NewOracleClient(std::shared_ptr<MorrowDBC> dbc)
    : MorrowDatabaseClient(std::move(dbc))
{
}

NewOracleClient::~NewOracleClient()
{
    disconnect();
}

MorrowDatabaseClientClass NewOracleClient::clientClass()
{
    auto base = MorrowDatabaseClientClass::base();
    base.className = QStringLiteral("NewOracleClient");
    return base;
}

QBError NewOracleClient::makeError(const QString& message)
{
    return QBError::withDescription(QBApplicationIdentifier + QStringLiteral(".sqlclient"), -1, message);
}

std::shared_ptr<OracleDatabaseConnectionDetails> NewOracleClient::oracleDetails() const
{
    return std::dynamic_pointer_cast<OracleDatabaseConnectionDetails>(dbc());
}

QString NewOracleClient::takeBridgeError(const QString& fallback) const
{
    char* text = qbnx_oracle_last_error();
    if (!text)
        return fallback;
    const QString message = QString::fromUtf8(text);
    qbnx_oracle_free_cstring(text);
    return message.isEmpty() ? fallback : message;
}

void NewOracleClient::resolveHostAndPort(QString* host, quint64* port)
{
    const QString text = *host;
    if (text.isEmpty())
        return;
    const auto digitsOnly = [](QStringView digits) {
        if (digits.isEmpty())
            return false;
        for (const QChar c : digits) {
            if (c < u'0' || c > u'9')
                return false;
        }
        return true;
    };
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close > 0 && close < text.size() - 1 && text.at(close + 1) == u':' &&
            digitsOnly(QStringView(text).mid(close + 2))) {
            *port = text.mid(close + 2).toULongLong();
            *host = text.left(close + 1);
        }
        return;
    }
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon >= 0 && colon < text.size() - 1 && digitsOnly(QStringView(text).mid(colon + 1))) {
        *port = text.mid(colon + 1).toULongLong();
        *host = text.left(colon);
    }
}

bool NewOracleClient::connect(QBError* error)
{
    return connect(error, nullptr);
}

bool NewOracleClient::connect(QBError* error, const std::shared_ptr<MorrowDatabaseClientDelegate>& sshDelegate)
{
    const MachTimer timer = MachTimer::startTimer();
    const auto logTime = qScopeGuard([&] {
        if (timer.elapsedSeconds() > 1.0)
            QBLog(QStringLiteral("Oracle connect took %1.").arg(timer.prettyElapsedString()));
    });
    const auto details = oracleDetails();
    if (!details) {
        QBSetError(error, makeError(QStringLiteral("These connection details are not Oracle's.")));
        return false;
    }
    if (!details->trustStoreWallet().isEmpty()) {
        QBSetError(error, makeError(QStringLiteral("This connection names a trust-store wallet (TCPS), which the "
                                                   "ODBC driver connection cannot use. Remove the wallet from the "
                                                   "connection's advanced settings to connect without it.")));
        return false;
    }
    disconnect();

    QString host = details->host();
    quint64 port = details->port();
    resolveHostAndPort(&host, &port);
    if (details->sshTunnelModel()) {
        QBError tunnelError;
        m_sshTunnel = initializeSSH(sshDelegate, true, &tunnelError);
        if (!m_sshTunnel || !tunnelError.isNull()) {
            QBSetError(error, tunnelError.isNull() ? makeError(QStringLiteral("The SSH tunnel could not be opened."))
                                                   : tunnelError);
            m_sshTunnel.reset();
            return false;
        }
        host = QStringLiteral("127.0.0.1");
        port = m_sshTunnel->localPort();
    }
    if (port == 0)
        port = 1521;

    const QString id = details->connectionId();
    const QString sid = details->SID().isEmpty() ? QStringLiteral("ORCL") : details->SID();
    QJsonObject settings{
        {QStringLiteral("id"), id.isEmpty() ? QStringLiteral("oracle") : id},
        {QStringLiteral("databaseType"), QStringLiteral("oracle")},
        {QStringLiteral("host"), host},
        {QStringLiteral("port"), qint64(port)},
        {QStringLiteral("isSID"), details->isSID()},
        {QStringLiteral("user"), details->username()},
        {QStringLiteral("password"), details->password()},
        {QStringLiteral("role"), details->databaseRole()},
    };
    settings.insert(details->isSID() ? QStringLiteral("sid") : QStringLiteral("serviceName"), sid);
    const QByteArray json = QJsonDocument(settings).toJson(QJsonDocument::Compact);

    char* url = nullptr;
    const uintptr_t handle = qbnx_oracle_connect(json.constData(), &url);
    if (url) {
        QBLog(QStringLiteral("Oracle Connection DSN: %1").arg(sanitizeOracleDSN(QString::fromUtf8(url))));
        qbnx_oracle_free_cstring(url);
    }
    if (!handle) {
        QString message = takeBridgeError(QStringLiteral("Unknown error"));
        static const QStringList markers = {QStringLiteral("error occur at position"),
                                            QStringLiteral("error occurred at position"),
                                            QStringLiteral("error found at position")};
        for (const QString& marker : markers) {
            const qsizetype found = message.indexOf(marker);
            if (found < 0)
                continue;
            const qsizetype lineStart = message.lastIndexOf(u'\n', found);
            // On the first line the marker's line is the whole message: keep it.
            if (lineStart > 0) {
                message = message.left(lineStart);
                while (!message.isEmpty() && message.back().isSpace())
                    message.chop(1);
            }
            break;
        }
        QBSetError(error, makeError(message));
        m_sshTunnel.reset();
        return false;
    }
    m_conn.store(handle);

    if (details->serverVersion().isEmpty()) {
        if (const auto version = loadServerVersion(); version && !version->isEmpty())
            details->setServerVersion(*version);
    }
    setDefaultSchemas(loadDefaultSchemas());
    const uintptr_t context = qbnx_oracle_create_dbms_output_context(handle);
    m_dbmsOutputContext.store(context);
    if (!context)
        QBLog(QStringLiteral("Warning: Failed to initialize DBMS_OUTPUT"));
    return true;
}

bool NewOracleClient::isConnected()
{
    return m_conn.load() != 0;
}

void NewOracleClient::disconnect()
{
    if (const uintptr_t context = m_dbmsOutputContext.exchange(0))
        qbnx_oracle_free_dbms_output_context(context);
    if (const uintptr_t handle = m_conn.exchange(0))
        qbnx_oracle_free_cstring(qbnx_oracle_disconnect(handle));
    m_sshTunnel.reset();
}

std::optional<QString> NewOracleClient::loadServerVersion(QBError* error)
{
    const auto cursor = executeQuery(
        QStringLiteral("SELECT BANNER\n  FROM v$version\n WHERE BANNER LIKE '%Oracle%'\n   AND ROWNUM = 1"), error);
    if (!cursor || !cursor->next())
        return std::nullopt;
    return cursor->stringForColumnIndex(0).value_or(QString()).trimmed();
}

QStringList NewOracleClient::firstColumnTexts(const QString& sql, QBError* error)
{
    QStringList texts;
    const auto cursor = executeQuery(sql, error);
    if (!cursor)
        return texts;
    while (cursor->next(error)) {
        const QString text = cursor->stringForColumnIndex(0).value_or(QString());
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts;
}

QStringList NewOracleClient::loadDefaultSchemas()
{
    const auto details = oracleDetails();
    const QString connectionId = details ? details->connectionId() : QString();
    if (!connectionId.isEmpty()) {
        if (const auto cached = OracleSchemaHelper::cachedSchemasForConnectionId(connectionId))
            return *cached;
    }
    QBError error;
    QStringList schemas;
    const auto loader = details ? details->queryLoader() : nullptr;
    const auto query = loader ? loader->queryByTitle(QStringLiteral("General_FindDefaultUserSchema"), &error)
                              : std::nullopt;
    if (query)
        schemas = firstColumnTexts(*query, &error);
    if (!error.isNull()) {
        // Reported at most once a day.
        auto& defaults = QBUserDefaults::standardUserDefaults();
        const QString key = QBApplicationIdentifier + QStringLiteral(".oracle.defaultSchemaFailed");
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        if (now - defaults.stringForKey(key).toLongLong() > 86400) {
            QBLogHelper::sharedInstance().logEvent(QStringLiteral("defaultSchemaFailed"),
                                                   QVariantMap{{QStringLiteral("Error"), error.localizedDescription()}});
            defaults.setObject(QString::number(now), key);
        }
    }
    if (!connectionId.isEmpty())
        OracleSchemaHelper::setSchemas(schemas, connectionId);
    return schemas;
}

std::optional<QList<MorrowDatabaseEntry>> NewOracleClient::listDatabases(QBError*)
{
    const auto details = oracleDetails();
    const auto loader = details ? details->queryLoader() : nullptr;
    const auto text = loader ? loader->queryByTitle(QStringLiteral("Oracle_ListSchemas")) : std::nullopt;
    if (!text)
        return std::nullopt;
    const auto sql = MorrowQueryTemplate::fill(
        *text,
        {{QStringLiteral("SCHEMA_CLAUSE"), MorrowQueryTemplateValue::clause(OracleSchemaHelper::skipSystemSchemasClause(
                                               QStringLiteral("OWNER"), details->connectionId()))}},
        *details->escaper());
    if (!sql)
        return std::nullopt;
    QBError error;
    const QStringList names = firstColumnTexts(*sql, &error);
    if (!error.isNull())
        return std::nullopt;
    QList<MorrowDatabaseEntry> entries;
    for (const QString& name : names) {
        MorrowDatabaseEntry entry;
        entry.databaseName = name;
        entry.userHasPermission = true;
        entries.append(entry);
    }
    return entries;
}

QStringList NewOracleClient::listCollections()
{
    return firstColumnTexts(QStringLiteral("SELECT table_name FROM user_tables ORDER BY table_name"), nullptr);
}

QStringList NewOracleClient::listColumnsInCollection(const QStringList& path)
{
    if (path.isEmpty())
        return {};
    QString table = path.last().toUpper();
    table.replace(u'\'', QStringLiteral("''"));
    return firstColumnTexts(
        QStringLiteral("SELECT column_name FROM user_tab_columns WHERE table_name = '%1' ORDER BY column_id").arg(table),
        nullptr);
}

void NewOracleClient::prepareForPool(const std::shared_ptr<MorrowDBC>& details, bool isUserQuery)
{
    MorrowDatabaseClient::prepareForPool(details, isUserQuery);
    std::lock_guard guard(m_cancelLock);
    m_queryCancelled = false;
}

bool NewOracleClient::cancelCurrentQuery(QBError* error)
{
    std::lock_guard guard(m_cancelLock);
    const uintptr_t handle = m_conn.load();
    if (!handle) {
        QBSetError(error, makeError(QStringLiteral("Not connected")));
        return false;
    }
    m_queryCancelled = true;
    qbnx_oracle_free_cstring(qbnx_oracle_cancel_connection(handle));
    return true;
}

bool NewOracleClient::hasBeenCancelled()
{
    std::lock_guard guard(m_cancelLock);
    return m_queryCancelled;
}

bool NewOracleClient::isInTransaction() const
{
    return qbnx_oracle_get_transaction_status(m_conn.load()) == 1;
}

MorrowSessionTransaction NewOracleClient::sessionTransaction()
{
    // The bridge keeps the transaction beginTransaction opened; outside one
    // the connection commits each statement on its own.
    return isInTransaction() ? MorrowSessionTransaction::Open : MorrowSessionTransaction::None;
}

bool NewOracleClient::beginTransaction(QBError* error)
{
    if (isInTransaction())
        return true;
    if (char* message = qbnx_oracle_begin_transaction(m_conn.load())) {
        QBSetError(error, makeError(QString::fromUtf8(message)));
        qbnx_oracle_free_cstring(message);
        return false;
    }
    return true;
}

bool NewOracleClient::commitTransaction(QBError* error)
{
    if (!isInTransaction())
        return true;
    if (char* message = qbnx_oracle_commit_transaction(m_conn.load())) {
        QBSetError(error, makeError(QString::fromUtf8(message)));
        qbnx_oracle_free_cstring(message);
        return false;
    }
    return true;
}

bool NewOracleClient::rollbackTransaction(QBError* error)
{
    if (!isInTransaction())
        return true;
    if (char* message = qbnx_oracle_rollback_transaction(m_conn.load())) {
        QBSetError(error, makeError(QString::fromUtf8(message)));
        qbnx_oracle_free_cstring(message);
        return false;
    }
    return true;
}

bool NewOracleClient::isPLSQLUnit(const QString& text)
{
    // The first words past any comments in front, as the splitter reads them.
    QStringList words;
    qsizetype i = 0;
    const qsizetype length = text.size();
    while (i < length && words.size() < 6) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < length && text.at(i + 1) == u'-') {
            const qsizetype end = text.indexOf(u'\n', i);
            i = end < 0 ? length : end + 1;
        } else if (c == u'/' && i + 1 < length && text.at(i + 1) == u'*') {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? length : end + 2;
        } else {
            qsizetype end = i;
            while (end < length && (text.at(end).isLetterOrNumber() || text.at(end) == u'_'))
                ++end;
            if (end == i)
                break;
            words.append(text.mid(i, end - i).toUpper());
            i = end;
        }
    }
    return OracleQuerySplitter::isPLSQLBlockStartWithTokens(words);
}

QString NewOracleClient::prepareQueryForExecute(const QString& text)
{
    QString prepared = text.trimmed();
    // A PL/SQL unit is compiled with its last ";"; plain SQL is refused with one.
    if (isPLSQLUnit(prepared)) {
        if (!prepared.endsWith(u';') && prepared.size() > 3 &&
            prepared.right(3).compare(QLatin1String("END"), Qt::CaseInsensitive) == 0)
            prepared += u';';
        return prepared;
    }
    if (prepared.endsWith(u';'))
        prepared = prepared.left(prepared.size() - 1).trimmed();
    return prepared;
}

bool NewOracleClient::isQueryResultProducing(const QString& text) const
{
    static const QStringList statements = {
        QStringLiteral("UPDATE"),  QStringLiteral("DELETE"),   QStringLiteral("INSERT"),  QStringLiteral("MERGE"),
        QStringLiteral("TRUNCATE"), QStringLiteral("CREATE"),  QStringLiteral("ALTER"),   QStringLiteral("DROP"),
        QStringLiteral("RENAME"),  QStringLiteral("COMMENT"),  QStringLiteral("GRANT"),   QStringLiteral("REVOKE"),
        QStringLiteral("LOCK"),    QStringLiteral("EXPLAIN"),  QStringLiteral("PRAGMA"),  QStringLiteral("CALL"),
        QStringLiteral("BEGIN"),   QStringLiteral("DECLARE"),  QStringLiteral("EXEC"),    QStringLiteral("EXECUTE"),
    };
    const auto details = dbc();
    SQLMetadataTokenizer tokenizer(text, details ? details->createPreParserOptions() : nullptr);
    bool producing = true;
    tokenizer.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& token, quint64, bool& stop) {
        if (oracleIsCommentToken(token->type()))
            return;
        if (token->type() != SQLParsingStateUnknown) {
            stop = true;
            return;
        }
        const QString code = text.mid(token->range().location, token->range().length).trimmed().toUpper();
        if (code.isEmpty())
            return;
        for (const QString& word : statements) {
            if (code.startsWith(word)) {
                producing = false;
                break;
            }
        }
        stop = true;
    });
    return producing;
}

qint64 NewOracleClient::leadingSQLTokenOffsetInString(const QString& text) const
{
    const auto details = dbc();
    SQLMetadataTokenizer tokenizer(text, details ? details->createPreParserOptions() : nullptr);
    qint64 offset = 0;
    tokenizer.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& token, quint64, bool& stop) {
        const QString tokenText = text.mid(token->range().location, token->range().length);
        qint64 blanks = 0;
        while (blanks < tokenText.size() && tokenText.at(blanks).isSpace())
            ++blanks;
        offset += blanks;
        if (!oracleIsCommentToken(token->type()) && blanks < tokenText.size())
            stop = true;
    });
    return offset;
}

QBError NewOracleClient::processErrorDetails(const QBError& error, const QString& statement, qint64 offset) const
{
    const QString description = error.localizedDescription();
    if (description.isEmpty())
        return error;
    const qint64 leading = leadingSQLTokenOffsetInString(statement);
    static const QRegularExpression position(QStringLiteral("error occur at position\\s*:?\\s*(\\d+)"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression invalidColumn(QStringLiteral("ORA-00904[^\"]+\"([^\"]+)\""),
                                                  QRegularExpression::CaseInsensitiveOption);
    QBError processed = error;
    const auto at = position.match(description);
    if (at.hasMatch()) {
        const qint64 p = at.captured(1).toLongLong();
        if (p > 0 && p <= statement.size()) {
            const qint64 m = p + leading;
            if (m >= statement.size())
                return error;
            qint64 count = 0;
            while (m + count < statement.size() && statement.at(m + count).isLetterOrNumber())
                ++count;
            MorrowHighlightErrorHelper::highlightRangeInStatement(&processed, QBRange{m, qMax<qint64>(count, 1)},
                                                                  statement, offset);
            return processed;
        }
    }
    const auto column = invalidColumn.match(description);
    if (column.hasMatch()) {
        const QString name = column.captured(1);
        const qsizetype first = statement.indexOf(name, 0, Qt::CaseInsensitive);
        if (first >= 0 && statement.indexOf(name, first + 1, Qt::CaseInsensitive) < 0)
            MorrowHighlightErrorHelper::highlightRangeInStatement(&processed, QBRange{first, name.size()}, statement,
                                                                  offset);
    }
    return processed;
}

std::shared_ptr<DatabaseResultSet> NewOracleClient::executeQuery(const QString& sql, QBError* error)
{
    const QString prepared = prepareQueryForExecute(sql);
    const QByteArray text = prepared.toUtf8();
    const uintptr_t conn = m_conn.load();
    if (isQueryResultProducing(prepared)) {
        const uintptr_t handle = qbnx_oracle_run_query_result_set(conn, text.constData());
        if (conn)
            noteStatementStarted();
        if (!handle) {
            QBSetError(error, makeError(takeBridgeError(QStringLiteral("Unknown error"))));
            return nullptr;
        }
        return std::make_shared<NewOracleClientResultSet>(handle);
    }
    int32_t* count = qbnx_oracle_execute_non_query(conn, text.constData());
    if (conn)
        noteStatementStarted();
    if (!count) {
        QBSetError(error, makeError(takeBridgeError(QStringLiteral("Unknown error"))));
        return nullptr;
    }
    const qint64 affected = *count;
    qbnx_oracle_free_int(count);
    return NewOracleClientResultSet::emptyWithAffectedRows(affected);
}

std::shared_ptr<DatabaseResultSet> NewOracleClient::executeQuery(const QString& sql, const QVariantMap&, QBError* error)
{
    return executeQuery(sql, error);
}

namespace {

// A single-row INSERT … VALUES that takes a RETURNING clause: not one that
// has its own, inserts from a query or into several tables.
bool oracleInsertTakesReturning(const QString& statement)
{
    static const QRegularExpression insert(QStringLiteral("^\\s*INSERT\\s+INTO\\s"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression values(QStringLiteral("\\bVALUES\\s*\\("), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression refused(QStringLiteral("\\b(RETURNING|RETURN|SELECT|LOG\\s+ERRORS)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return insert.match(statement).hasMatch() && values.match(statement).hasMatch() && !refused.match(statement).hasMatch();
}

} // namespace

bool NewOracleClient::executeNonQuery(const QString& sql, QBError* error)
{
    setChangedRowCount(-1);
    m_lastInsertedRowId.clear();
    const uintptr_t conn = m_conn.load();
    const QString statement = prepareQueryForExecute(sql);
    int32_t* count = nullptr;
    if (oracleInsertTakesReturning(statement)) {
        // The row this session inserted, by its ROWID: reading it back by the
        // table's highest key would show another session's row inserted meanwhile.
        QString insert = statement;
        while (insert.endsWith(u';') || insert.back().isSpace())
            insert.chop(1);
        char* rowId = nullptr;
        count = qbnx_oracle_execute_insert(conn, insert.toUtf8().constData(), &rowId);
        if (rowId) {
            m_lastInsertedRowId = QString::fromUtf8(rowId);
            qbnx_oracle_free_cstring(rowId);
        }
        // ORA-22816: a view's INSTEAD OF trigger takes no RETURNING clause;
        // the statement failed whole, so it runs again without one.
        if (!count) {
            const QString failure = takeBridgeError(QStringLiteral("Unknown error"));
            if (!failure.contains(QStringLiteral("ORA-22816"))) {
                if (conn)
                    noteStatementStarted();
                QBSetError(error, makeError(failure));
                return false;
            }
        }
    }
    if (!count)
        count = qbnx_oracle_execute_non_query(conn, statement.toUtf8().constData());
    if (conn)
        noteStatementStarted();
    if (!count) {
        QBSetError(error, makeError(takeBridgeError(QStringLiteral("Unknown error"))));
        return false;
    }
    setChangedRowCount(*count);
    qbnx_oracle_free_int(count);
    return true;
}

bool NewOracleClient::executeNonQuery(const QString& sql, const QVariantMap&, QBError* error)
{
    return executeNonQuery(sql, error);
}

QString NewOracleClient::fetchDBMSOutput()
{
    const uintptr_t context = m_dbmsOutputContext.load();
    if (!context)
        return {};
    const MachTimer timer = MachTimer::startTimer();
    QStringList lines;
    QByteArray buffer(32768, '\0');
    while (true) {
        buffer.fill('\0');
        const int32_t status = qbnx_oracle_get_dbms_output_line(context, buffer.data(), int32_t(buffer.size()));
        if (status == 1)
            break;
        if (status < 0) {
            QBLog(QStringLiteral("DBMS_OUTPUT error: %1").arg(takeBridgeError(QString())));
            break;
        }
        const QByteArrayView line(buffer.constData());
        if (line.isValidUtf8())
            lines.append(QString::fromUtf8(line));
    }
    if (lines.isEmpty()) {
        QBLog(QStringLiteral("NewOracleClient fetchDBMSOutput took %1 (no output)").arg(timer.prettyElapsedString()));
        return {};
    }
    QString text = lines.join(QStringLiteral("\r\n"));
    if (!text.endsWith(u'\n'))
        text += QStringLiteral("\r\n");
    QBLog(QStringLiteral("NewOracleClient fetchDBMSOutput took %1 (%2 lines)")
              .arg(timer.prettyElapsedString())
              .arg(lines.size()));
    return text;
}

bool NewOracleClient::executeQueryDetails(const MorrowQueryDetailsList& queryDetails,
                                          std::shared_ptr<QBDatabaseResultSetHelper>& resultSet, const QVariantMap&,
                                          const MorrowRunCallbacks& callbacks, QBError* error)
{
    using Outcome = MorrowResultSetFiller::Outcome;
    {
        std::lock_guard guard(m_cancelLock);
        m_queryCancelled = false;
    }
    if (!m_preprocessor)
        m_preprocessor = std::make_unique<OracleSQLPlusPreprocessor>(dbc());
    const MorrowResultSetFiller filler(resultSet, fillRule(), callbacks, [this] { return hasBeenCancelled(); });
    const auto addOutput = [&](QBDatabaseResultSet& set) {
        const QString output = fetchDBMSOutput();
        if (!output.isEmpty())
            filler.addMessage(set, output, MorrowResultMessages::normalAttributes());
    };
    const auto runOne = [&](QBQueryDetails& statement, QBError* failure) -> MorrowResultSetFiller::StatementResult {
        const MachTimer timer = MachTimer::startTimer();
        const QString processed = m_preprocessor->processScript(statement.targetQuery());
        if (processed.isEmpty()) {
            const QStringList skipped = m_preprocessor->skippedCommands();
            if (skipped.isEmpty())
                return {Outcome::Completed, nullptr};
            // Commands only SQL*Plus can carry out are told, not run.
            const auto set = filler.createResultSet(statement);
            for (const QString& command : skipped)
                filler.addMessage(*set, QStringLiteral("Not run: \"%1\" is a SQL*Plus command.").arg(command),
                                  MorrowResultMessages::normalAttributes());
            filler.finish(*set, Outcome::Completed, {});
            return {Outcome::Completed, set};
        }
        const auto set = filler.createResultSet(statement);
        set->setExecutedQuery(processed);
        QBError queryError;
        const auto cursor = executeQuery(processed, &queryError);
        if (!cursor) {
            addOutput(*set);
            const QBError marked = processErrorDetails(queryError, statement.targetQuery(), statement.queryRange().location);
            QBSetError(failure, QBError::withDescription(
                                    marked.domain(), marked.code(),
                                    MorrowResultMessages::errorSentence(
                                        marked.localizedDescription().isEmpty() ? QStringLiteral("Unknown error")
                                                                                : marked.localizedDescription()),
                                    marked.userInfo()));
            timer.logSlow(QStringLiteral("NewOracleClient runQueryDetails"), 1.0);
            return {Outcome::Failed, set};
        }
        const bool producing = isQueryResultProducing(processed);
        const Outcome outcome = filler.fillRows(*cursor, *set);
        if (outcome == Outcome::Cancelled || hasBeenCancelled())
            return {Outcome::Cancelled, set};
        const qint64 affected = cursor->numberOfAffectedRows();
        if (affected == 0 && !producing)
            set->setNumberOfRowsAffected(std::nullopt);
        addOutput(*set);
        const bool hasColumns = !set->columnNames().isEmpty();
        const QString completion = MorrowResultMessages::completionText(
            hasColumns ? std::optional<qint64>(qint64(set->numberOfRows())) : std::nullopt,
            !hasColumns && (affected != 0 || producing) ? std::optional<qint64>(affected) : std::nullopt,
            MorrowCompletionForm::Sentence);
        filler.addMessage(*set, completion, MorrowResultMessages::normalAttributes());
        filler.finish(*set, Outcome::Completed, {});
        timer.logSlow(QStringLiteral("NewOracleClient runQueryDetails"), 1.0);
        return {Outcome::Completed, set};
    };
    filler.runStatements(queryDetails, [this] { return hasBeenCancelled(); }, runOne, error);
    return !error || error->isNull();
}

std::optional<QVariantMap> NewOracleClient::getLastInsertedRowForTable(const QStringList& tablePath, QBError* error)
{
    // The ROWID the last INSERT of this session handed back; without one
    // (no INSERT ran, or one that takes no RETURNING) nothing is read back.
    if (m_lastInsertedRowId.isEmpty())
        return QVariantMap();
    const auto escaper = dbc()->escaper();
    const QString path = escaper->escapeObjectPath(tablePath);
    const auto cursor = executeQuery(
        QStringLiteral("SELECT * FROM %1 WHERE ROWID = %2").arg(path, escaper->escapeStringLiteral(m_lastInsertedRowId)), error);
    if (!cursor)
        return std::nullopt;
    QVariantMap row;
    if (cursor->next(error)) {
        const QStringList names = cursor->columnNames();
        for (qsizetype i = 0; i < names.size(); ++i)
            row.insert(names.at(i), cursor->objectForColumnIndex(quint64(i)));
    }
    return row;
}
