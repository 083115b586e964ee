#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

class PostgresConnection;
class QBError;
struct pg_result;

// The forward-only cursor over the results of one text sent in libpq's
// single-row mode: one result per row, then one closing result per statement
// (or an error), then none. Each statement of the text is one result set
// (nextResultSet); BEGIN, COMMIT, ROLLBACK and SET stand as none of their
// own. The first result of a statement is read ahead so its columns are
// known before its first row. Each libpq result has one owner and is freed
// once. Used by one thread at a time.
//
// Values: NULL is QBNull(); booleans are "True" and "False"; int2, int4,
// int8 and oid are 64-bit integers; numeric is an exact QBDecimal (NaN stays
// a text); everything else, bytea's "\x..." included, is the server's text.
class MORROWPOSTGRESCORE_EXPORT PostgresDatabaseResultSet : public DatabaseResultSet {
public:
    // Called with the command tag of each statement as it is read.
    using CommandTagBlock = std::function<void(const QString& tag)>;

    // The user-information key of a server error's character position (from
    // 1) in the statement text; its SQLSTATE is under QBSQLStateKey.
    static const QString statementPositionKey;

    // Reads up to the first row of the first statement; a failure of the first
    // statement goes to the error.
    PostgresDatabaseResultSet(std::shared_ptr<PostgresConnection> connection, CommandTagBlock commandTag,
                              QBError* error = nullptr);
    ~PostgresDatabaseResultSet() override;

    bool next(QBError* error = nullptr) override;
    QStringList columnNames() override;
    QVariantList columnTypes() override;
    qint64 numberOfAffectedRows() override;
    QVariant objectForColumnIndex(quint64 index) override;
    quint64 columnCount() override;
    void addCurrentRowTo(QBDatabaseResultSetRowBatch& batch) override;
    // Integers and plain numerics as numbers, booleans as the text
    // objectForColumnIndex gives, other values as text where they are
    // UTF-8 (anything else through objectForColumnIndex).
    bool currentRowCells(DatabaseRowCell* cells) override;
    // The next statement of the text, after the rest of this one's rows.
    bool nextResultSet(QBError* error = nullptr) override;

    // Whether a row of the current statement was read.
    bool shouldHaveRows() const { return m_shouldHaveRows; }
    // Ends the cursor: the statement still sending rows is asked to stop
    // (unless its last result has arrived already) and every result still
    // due is read and freed, so the connection takes the next text. Called
    // by the destructor too; a second call does nothing.
    void cleanup();

private:
    struct ResultDeleter {
        void operator()(pg_result* result) const;
    };
    using Result = std::unique_ptr<pg_result, ResultDeleter>;

    Result fetch();
    Result take();
    bool beginStatement(QBError* error);
    void readColumns(const pg_result* result);
    void setLostConnectionError(QBError* error) const;
    bool readArrivedResults();
    QBError errorOf(const pg_result* result);

    const std::shared_ptr<PostgresConnection> m_connection;
    const CommandTagBlock m_commandTag;
    Result m_row;
    Result m_lookahead;
    bool m_inStatement = false;
    bool m_connectionDone = false;
    bool m_cleanedUp = false;
    bool m_shouldHaveRows = false;
    qint64 m_affectedRows = -1;
    QStringList m_columnNames;
    QVariantList m_columnTypes;
    std::vector<unsigned int> m_types;
};
