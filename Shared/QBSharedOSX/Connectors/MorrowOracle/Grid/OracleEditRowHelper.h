#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/Grid/QBEditRowHelper.h>

// One row of an Oracle table being inserted or edited: its columns from the
// catalogue, and one INSERT or UPDATE with Oracle literals (OracleDataFormatter).
// An UPDATE finds the row by the keys' values as read and sets every
// changed column, keys included; a table without a key is not updated. A
// run must change exactly one row, inside a transaction that is rolled
// back otherwise; then the row is read back by its key.
class MORROWORACLE_EXPORT OracleEditRowHelper : public QBEditRowHelper {
public:
    OracleEditRowHelper();
    ~OracleEditRowHelper() override;

    // The name as Oracle stores it: a name that could stand unquoted reads
    // back upper-case; any other keeps its case (it was quoted).
    static QString catalogueName(const QString& name);
    // [schema, table] as the catalogue names them; a lone table is in the
    // user's schema (the login name in stored form).
    static QStringList cataloguePath(const QStringList& tablePath, const QString& userName);

    // The path in stored form, so the catalogue and the statements name the same table.
    QStringList tablePath() const override;

    using QBEditRowHelper::loadTableColumns;
    void loadTableColumns(const std::optional<QStringList>& columnNames, QBError* error = nullptr) override;
    QList<QBEditRowColumnPtr> loadColumnsForInsert(QBError* error = nullptr) override;
    bool loadColumnDetails(const QList<QBEditRowColumnPtr>& columns, QBError* error = nullptr) override;
    // Empty when nothing changed or the table has no key.
    QString generateUpdate() override;
    QString generateInsert() override;
    bool applyChanges(QBError* error = nullptr) override;

private:
    struct CatalogueColumn {
        QString name;
        QString type;
        bool isPrimaryKey = false;
        QVariant defaultValue;
    };
    QList<CatalogueColumn> readColumns(const QString& identifier, QBError* error) const;
    bool hasKey() const;
};
