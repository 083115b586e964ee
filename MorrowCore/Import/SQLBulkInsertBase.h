#pragma once

#include "MorrowCoreExport.h"

#include <MorrowCore/Import/MorrowBulkInsertProtocol.h>
#include <MorrowHelpers/Import/ImportHelperSettings.h>

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class MorrowDBC;
class MorrowDatabaseClient;
class MorrowEscapingProtocol;
class QBError;

// The domain of the error that stands for a failure that came without an
// error of its own.
inline const QString SQLBulkInsertGenericErrorDomain = QStringLiteral("MorrowGenericError");

// The base of every connector's bulk inserter: keeps the client, its
// connection details and the import's settings, runs single statements on
// the server or into the generate-only file, and makes the errors that carry
// the failing SQL (domain "BulkInsertHelper", code 1, the SQL under
// "insertString", the cause as underlying error).
class MORROWCORE_EXPORT SQLBulkInsertBase {
public:
    static inline const QString errorDomain = QStringLiteral("BulkInsertHelper");
    static inline const QString insertStringKey = QStringLiteral("insertString");
    // Set (true) in the information of a failed or cancelled import's error
    // when rows it sent stay in a table that cannot roll back.
    static inline const QString rowsStayedKey = QStringLiteral("importRowsStayed");

    // The failure (a cancel included) with what the table now holds after
    // it, as a paragraph of its own, marked with rowsStayedKey.
    static QBError withRowsStayed(const QBError& failure, const QString& holdings);

    SQLBulkInsertBase(std::shared_ptr<MorrowDatabaseClient> client, const ImportHelperSettings& settings);
    virtual ~SQLBulkInsertBase();
    SQLBulkInsertBase(const SQLBulkInsertBase&) = delete;
    SQLBulkInsertBase& operator=(const SQLBulkInsertBase&) = delete;

    const std::shared_ptr<MorrowDatabaseClient>& client() const { return m_client; }
    // The client's own connection details.
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    const ImportHelperSettings& settings() const { return m_settings; }

    // With a generate-only file the statement and a line feed go to it as
    // UTF-8; otherwise the client runs it and its error comes back unchanged
    // (a generic error when it gave none).
    virtual bool executeStatement(const QString& sql, QBError* error = nullptr);
    virtual QBError makeError(const QString& message, const std::optional<QString>& sql);
    // Keeps the cause's description; a cause without one (a null or generic
    // error) gets a description naming the failing statement, cut to 500 characters.
    virtual QBError makeErrorFromError(const QBError& error, const std::optional<QString>& sql);

    // The error of a source row with more values than the insert's columns.
    QBError tooWideRowError(qint64 rowNumber, qsizetype values, qsizetype columnCount);
    // Every row the source gives, as "(v1,v2,…)" tuples made by literal,
    // handed to runStatement at most batchSize at a time, fewer once their
    // text reaches a script batch's size (SQLCopyAsInsertHelper::
    // batchTextSize), the connector writing the INSERT around them. A row
    // wider than columnCount, a failed source or statement stops it with the
    // error; the caller rolls back.
    bool insertRowsInBatches(const MorrowBulkInsertProtocol::BatchSource& nextBatch,
                             const MorrowBulkInsertProtocol::ProgressBlock& progressBlock, qsizetype columnCount,
                             quint64 batchSize,
                             const std::function<QString(const QVariant& value, qsizetype column)>& literal,
                             const std::function<bool(const QStringList& tuples, QBError* error)>& runStatement,
                             QBError* error);
    // A type text naming a numeric type: a substring test (int, money,
    // numeric, decimal, float, real), as the import's type names come in
    // many spellings (tinyint, decimal(10,2), double precision).
    static bool isNumericType(const QString& type);
    // The mappings whose values the rows carry: the ones not skipped, in order.
    QList<QBImportColumnMappingPtr> insertedMappings() const;
    // The import's target table, escaped for the connection.
    QString escapedTargetTable(const MorrowEscapingProtocol& escaper) const;
    // Runs a transaction statement on the server only, never into the
    // generate-only file; its error carries the statement.
    bool executeStatementDirectly(const QString& sql, QBError* error);
    // body between begin and commit, the table emptied first with DELETE when
    // the settings ask (TRUNCATE commits on some servers), so a failed import
    // keeps the old rows: rollback runs whenever begin succeeded and anything
    // after it failed.
    bool runInTransaction(const QString& begin, const QString& commit, const QString& rollback,
                          const QString& escapedTable, const std::function<bool(QBError* error)>& body, QBError* error);
    // The same with the client's own transaction calls, for drivers where a
    // transaction is a switch of the session rather than a statement. A
    // generate-only file gets no transaction, as above.
    bool runInClientTransaction(const QString& escapedTable, const std::function<bool(QBError* error)>& body,
                                QBError* error);
    // The error for a failure that came without one.
    static QBError genericError();
    static bool isGenericError(const QBError& error);

private:
    using TransactionStep = std::function<bool(QBError* error)>;
    bool runBetween(const TransactionStep& begin, const TransactionStep& commit, const TransactionStep& rollback,
                    const QString& escapedTable, const std::function<bool(QBError* error)>& body, QBError* error);

    std::shared_ptr<MorrowDatabaseClient> m_client;
    std::shared_ptr<MorrowDBC> m_dbc;
    ImportHelperSettings m_settings;
};
