#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/Grid/QBEditRowHelper.h>

// One row of a MySQL table being inserted or edited: loads the table's
// columns with their key, auto-increment and default details and turns the
// row into one INSERT or UPDATE. An UPDATE that finds no row (a value read
// back rounded, a row changed meanwhile) is an error.
class MORROWMYSQLCORE_EXPORT MySQLEditRowHelper : public QBEditRowHelper {
public:
    MySQLEditRowHelper();
    ~MySQLEditRowHelper() override;

    // A one-component path names the table in the current database, a
    // two-component one the table of that database (the statements then
    // name it so, whichever database the session that runs them is in); any
    // other path leaves the helper without a table.
    void setTablePath(const QStringList& value) override;
    QStringList tablePath() const override { return m_tablePath; }
    QString tableName() const { return m_tablePath.value(m_tablePath.size() - 1); }

    using QBEditRowHelper::loadTableColumns;
    void loadTableColumns(const std::optional<QStringList>& columnNames, QBError* error = nullptr) override;
    QList<QBEditRowColumnPtr> loadColumnsForInsert(QBError* error = nullptr) override;
    bool loadColumnDetails(const QList<QBEditRowColumnPtr>& columns, QBError* error = nullptr) override;
    bool applyChanges(QBError* error = nullptr) override;
    QString generateInsert() override;
    QString generateUpdate() override;
    // The key of a row an INSERT made, on MariaDB 10.5 and later, which
    // return it; an UPDATE returns nothing on any server.
    QStringList returnedColumnNames(bool insert) override;
    using QBEditRowHelper::clauseForValue;
    // BIT columns take true, false and binary digits as they are.
    QString clauseForValue(const QVariant& value, const QBEditRowColumnPtr& column, bool isSet) override;

private:
    // The table's columns in table order, with every detail the helper uses.
    QList<QBEditRowColumnPtr> readColumns(const QString& identifier, bool retry, QBError* error);

    QStringList m_tablePath;
};
