#pragma once

#include "MorrowSQLiteExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QList>
#include <QStringList>
#include <QVariantList>

class SQLiteDatabaseConnectionDetails;

// One "DELETE FROM table WHERE ...;" per given row, on separate lines. Each
// row's values stand in the order of the column names; a row deletes every
// table row that matches all of them. Never reads the database.
class MORROWSQLITE_EXPORT SQLiteScriptDeleteDataFromTableQueryLoader : public MorrowQueryLoader {
public:
    SQLiteScriptDeleteDataFromTableQueryLoader(const QString& tableName, const QStringList& columnNames,
                                               const QList<QVariantList>& data,
                                               const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc);
    ~SQLiteScriptDeleteDataFromTableQueryLoader() override;

    // No rows give the empty text. A row with fewer values than columns
    // gives nothing and an error: a condition left out would widen the delete.
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

    const QString& tableName() const { return m_tableName; }
    const QStringList& columnNames() const { return m_columnNames; }
    const QList<QVariantList>& data() const { return m_data; }
    // When set, each statement deletes only the first matching row, picked
    // by this rowid name: the values of a keyless row match all its copies.
    const QString& rowIdName() const { return m_rowIdName; }
    void setRowIdName(const QString& value) { m_rowIdName = value; }

private:
    const QString m_tableName;
    const QStringList m_columnNames;
    const QList<QVariantList> m_data;
    QString m_rowIdName;
};
