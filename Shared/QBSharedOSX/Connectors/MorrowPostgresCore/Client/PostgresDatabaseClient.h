#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/Client/MorrowChangedRowsClient.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowFillRule.h>
#include <MorrowCore/Client/MorrowResultSetFiller.h>
#include <MorrowCore/Client/MorrowSQLClient.h>

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

class PostgresConnection;
class PostgresDatabaseConnectionDetails;
class PostgresDatabaseResultSet;
class QBChilkatSSHTunnelHelper;
class QTemporaryFile;
struct pg_conn;

// The PostgreSQL connector's client: one libpq connection to a PostgreSQL or
// Redshift server, directly, through an SSH tunnel, with TLS files or with
// the user's own connection string. Statements run in single-row mode; a
// query tab's runs fill the result holder through MorrowResultSetFiller.
//
// One thread runs statements at a time; cancelCurrentQuery and disconnect
// may come from another. The client's lock covers only short steps (checks,
// the send, the cancel flag, closing); nobody waits for the server under it.
// A cancel asks the server to stop the statement (the session and its
// transaction stay).
class MORROWPOSTGRESCORE_EXPORT PostgresDatabaseClient : public MorrowDatabaseClient,
                                                         public MorrowSQLClient,
                                                         public MorrowChangedRowsClient {
public:
    using CommandTagBlock = std::function<void(const QString& tag)>;

    static std::shared_ptr<PostgresDatabaseClient> make(const std::shared_ptr<PostgresDatabaseConnectionDetails>& dbc);
    ~PostgresDatabaseClient() override;

    static MorrowDatabaseClientClass clientClass();
    // Logs the error with its details, except time-outs and pg_hba refusals.
    static void reportError(const QBError& error, const QVariantMap& details);
    static std::optional<QStringList> defaultSchemasForConnectionId(const QString& connectionId);
    // Rows reach the grid at the first row, then a hundred at a time.
    static MorrowFillRule fillRule();

    std::shared_ptr<PostgresDatabaseConnectionDetails> postgresDbc() const;

    // Connection.
    bool connect(QBError* error = nullptr) override;
    bool connect(QBError* error, const std::shared_ptr<MorrowDatabaseClientDelegate>& sshDelegate) override;
    bool isConnected() override;
    void disconnect() override;
    std::optional<QList<MorrowDatabaseEntry>> listDatabases(QBError* error = nullptr) override;
    void prepareForPool(const std::shared_ptr<MorrowDBC>& dbc, bool isUserQuery) override;

    // What the connect learned.
    QString postgresVersion() const;
    bool supportsExternalTables() const { return m_supportsExternalTables.load(); }
    bool supportsForeignTables() const { return m_supportsForeignTables.load(); }
    bool supportsMaterlaizedViews() const { return m_supportsMaterializedViews.load(); }
    // Whether the session is encrypted, and whether the server's certificate
    // was checked (sslmode verify-ca or verify-full).
    bool isEncrypted() const { return m_isEncrypted.load(); }
    bool isVerified() const { return m_isVerified.load(); }
    // The server process of the session; 0 when not connected.
    int serverProcessId() const;
    // The catalogue steps of connecting, usable on a connected client.
    std::optional<QString> loadServerVersion(bool* isRedshift);
    void loadSupportsExternalTables(std::optional<bool>* external, std::optional<bool>* foreign,
                                    std::optional<bool>* materializedViews);
    QStringList loadDefaultSchemas();

    // Statements.
    bool hasBeenCancelled() override;
    bool cancelCurrentQuery(QBError* error = nullptr) override;
    QBError lastError() override;
    bool beginTransaction(QBError* error = nullptr) override;
    MorrowSessionTransaction sessionTransaction() override;
    std::optional<QStringList> sessionTablePath(const QString& name, QBError* error = nullptr) override;
    bool commitTransaction(QBError* error = nullptr) override;
    bool rollbackTransaction(QBError* error = nullptr) override;
    std::shared_ptr<DatabaseResultSet> executeQuery(const QString& sql, QBError* error = nullptr) override;
    using MorrowDatabaseClient::executeQuery;
    // The cursor of the text, standing before the first row of its first
    // statement; the command-tag block sees each statement's tag. Null when
    // the text could not be sent. The cursor must be read to its end (or
    // dropped) before the next text.
    std::shared_ptr<PostgresDatabaseResultSet> executeQuery(const QString& sql, const CommandTagBlock& commandTag,
                                                            QBError* error = nullptr);
    // Runs the text and reads every result; false with the error when any failed.
    bool executeNonQuery(const QString& sql, QBError* error = nullptr) override;
    using MorrowDatabaseClient::executeNonQuery;
    // The rows the last statement of executeNonQuery changed, from its command tag.
    using MorrowDatabaseClient::executeQueryDetails;
    bool executeQueryDetails(const MorrowQueryDetailsList& queryDetails,
                             std::shared_ptr<QBDatabaseResultSetHelper>& resultSet, const QVariantMap& parameters,
                             const MorrowRunCallbacks& callbacks, QBError* error = nullptr) override;
    std::optional<QVariantMap> getLastInsertedRowForTable(const QStringList& tablePath,
                                                          QBError* error = nullptr) override;
    // A sequence of its own for each column of the copy whose default draws
    // from a sequence a column of the source owns: made like the source's,
    // owned by the copy's column, at the source's position. The script's
    // OWNED BY gave the source's sequence to the copy; it goes back. The
    // copy's identities' sequences are set to their source's position too.
    bool finishDuplicatedTable(const QStringList& sourcePath, const QStringList& copyPath, QBError* error = nullptr) override;
    // The base's INSERT … SELECT without the target's generated columns
    // (the server computes them), all of its columns for an empty list, and
    // OVERRIDING SYSTEM VALUE where a column given is an identity the server
    // would always generate.
    QString queryForCopyDataFromTablePath(const QStringList& sourcePath, const QStringList& targetPath,
                                          const QStringList& columnNames) override;
    // COPY … TO STDOUT in CSV, its lines made into CSVExporter's (see the
    // base); a boolean is selected as True or False, as the cursor gives it.
    // Not in a SQL_ASCII database, nor for a qualifier, separator or NULL
    // text COPY cannot take.
    std::optional<bool> copyQueryAsCSV(const QString& query, const CSVCopyFormat& format, const CSVColumnsBlock& columns,
                                       const CSVLinesBlock& lines, QBError* error = nullptr) override;

    // The error of a failed statement with the editor range of the place the
    // server names, and its "LINE n:" line numbered as in the editor
    // ("LINE: m"); *line gets the statement line (from 0).
    static QBError processErrorDetails(const QBError& error, const QString& queryString,
                                       const QBQueryDetails& details, quint64* line = nullptr);

    // Connection strings.
    // The keyword/value pairs libpq is given, in order.
    using ConnInfoOptions = QList<std::pair<QString, QString>>;
    // libpq's quoting of a value: backslash and single quote escaped, in single quotes.
    static QString escapeConnectionStringEntry(const QString& value);
    // The options as one key=value text (values quoted); holds the password.
    static QString connInfoText(const ConnInfoOptions& options);
    // libpq's six sslmode words.
    static bool isKnownSSLMode(const QString& mode);
    // What the user can choose after a connect failed for TLS (the server
    // offers none, its certificate is not trusted or names another host);
    // empty for other failures.
    static QString tlsFailureAdvice(const QString& failure, const QString& mode);
    // Whether a connection string names a single host by name or address
    // (not a socket folder), so that a tunnel can keep it for the certificate.
    static bool connectionStringNamesOneHost(const QString& connectionString);
    // The options for the details' fields: dbname, port, user, password, the
    // TLS options, host; through a tunnel, 127.0.0.1 and the tunnel's port.
    // TLS contents without a usable path are written to 0600 files in the
    // user's runtime folder, kept in *files for as long as the attempt lasts.
    static ConnInfoOptions generateConnInfoOptions(const std::shared_ptr<QBChilkatSSHTunnelHelper>& tunnel,
                                                   const PostgresDatabaseConnectionDetails& dbc,
                                                   const QString& database,
                                                   QList<std::shared_ptr<QTemporaryFile>>* files = nullptr);
    static QString generateConnInfoString(const std::shared_ptr<QBChilkatSSHTunnelHelper>& tunnel,
                                          const PostgresDatabaseConnectionDetails& dbc, const QString& database);
    // Parses a pasted connection string (key=value or postgresql:// address).
    // Every out-parameter is optional.
    static bool splitPostgresConnectionString(const QString& text, QString* host, qint64* port, QString* user,
                                              QString* password, QString* database);
    static bool splitPostgresConnectionStringV2(const QString& text, QString* host, qint64* port, QString* user,
                                                QString* password, QString* database);
    // The elements of an array's text form ("{a,"b c"}"); nothing without braces.
    static std::optional<QStringList> splitPostgresArray(const QString& text);
    static void splitString(const QString& text, QString* schema, QString* object);
    static bool isTableNameValid(const QString& name);

private:
    // Speaks COPY on the connection itself, between two statements of the client.
    friend class PostgresCopyPipe;
    friend class PostgresCopyStream;
    explicit PostgresDatabaseClient(const std::shared_ptr<PostgresDatabaseConnectionDetails>& dbc);

    std::shared_ptr<PostgresConnection> connection() const;
    std::shared_ptr<PostgresConnection> open(const ConnInfoOptions& options, bool expandDatabase, QString* failure);
    bool applySessionSettings(const std::shared_ptr<PostgresDatabaseConnectionDetails>& details, QBError* error);
    void ensureStandardStrings(const std::shared_ptr<PostgresConnection>& connection);
    bool ensureUTF8Session(pg_conn* handle, const QByteArray& text, QBError* error);
    void learnSessionSecurity(const std::shared_ptr<PostgresConnection>& connection);
    MorrowResultSetFiller::StatementResult runStatement(QBQueryDetails& statement, const MorrowResultSetFiller& filler,
                                                        const CommandTagBlock& commandTag, QBError* error);
    // A COPY … FROM stdin of a script with its data lines (command and data
    // cut from the statement's text, the data starting on line dataLine of
    // it), sent through COPY as psql sends it.
    MorrowResultSetFiller::StatementResult runCopyBlock(QBQueryDetails& statement, QStringView command, QStringView data,
                                                        qsizetype dataLine, const MorrowResultSetFiller& filler,
                                                        const CommandTagBlock& commandTag, QBError* error);

    mutable std::mutex m_lock;
    std::shared_ptr<PostgresConnection> m_connection;
    bool m_isDisconnected = false;
    bool m_isCancelled = false;
    std::shared_ptr<QBChilkatSSHTunnelHelper> m_sshTunnel;
    std::atomic<bool> m_supportsExternalTables{false};
    std::atomic<bool> m_supportsForeignTables{false};
    std::atomic<bool> m_supportsMaterializedViews{false};
    std::atomic<bool> m_isEncrypted{false};
    std::atomic<bool> m_isVerified{false};
};
