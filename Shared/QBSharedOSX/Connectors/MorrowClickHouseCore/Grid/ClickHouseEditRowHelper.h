#pragma once

#include "MorrowClickHouseCoreExport.h"
#include <MorrowCore/Grid/QBEditRowHelper.h>

#include <QString>

#include <chrono>

// The edit-row window's ClickHouse helper: columns from the catalogue
// (type, default, key flag), an INSERT for a new row and for an existing
// one ClickHouse's ALTER TABLE ... UPDATE, which changes every row it
// matches. So the update first counts the rows its condition matches and
// runs only when that is one; a row with nothing modified runs nothing; the
// read-back waits until the server finished the mutation. The text "null"
// is a value: only an absent value or SQL NULL compares with IS NULL.
class MORROWCLICKHOUSECORE_EXPORT ClickHouseEditRowHelper : public QBEditRowHelper {
public:
    // The database: the path's first of two or more components, else the details'.
    void setTablePath(const QStringList& value) override;
    const QString& databaseName() const { return m_databaseName; }
    const QString& tableName() const { return m_tableName; }

    void loadTableColumns(const std::optional<QStringList>& columnNames, QBError* error = nullptr) override;
    QList<QBEditRowColumnPtr> loadColumnsForInsert(QBError* error = nullptr) override;
    // Type and default of the named columns; always true.
    bool loadColumnDetails(const QList<QBEditRowColumnPtr>& columns, QBError* error = nullptr) override;

    // The UPDATE with initial values, else the INSERT.
    QString generateQuery();
    QString generateInsert() override;
    // Empty when no column was modified.
    QString generateUpdate() override;
    // The WHERE part naming the edited row: the key columns' initial values
    // (every column's without a key).
    QString updateCondition() const;
    // The table as statements name it: the database and the table, or the
    // table alone for a one-part path.
    QString tableReference() const;
    bool applyChanges(QBError* error = nullptr) override;

    // How long the read-back waits for the server to finish the update.
    void setMutationTimeout(std::chrono::milliseconds timeout) { m_mutationTimeout = timeout; }

    static inline const QString errorDomain = QStringLiteral("ClickHouseEditRowHelper");

    // A value as SQL for a column of the type, a literal of that type: a
    // number for a numeric column bare (the server compares no number with a
    // quoted text), a date without a time, a time in its column's precision,
    // a boolean as true or false; else through the escaper.
    static QString valueSQL(const MorrowEscapingProtocol& escaper, const QString& columnType, const QVariant& value);

private:
    QString valueSQL(const QBEditRowColumnPtr& column, const QVariant& value) const;

    QString m_databaseName;
    QString m_tableName;
    std::chrono::milliseconds m_mutationTimeout = std::chrono::seconds(30);
};
