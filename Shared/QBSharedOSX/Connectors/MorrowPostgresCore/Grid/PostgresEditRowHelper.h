#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/Grid/QBEditRowHelper.h>

// One row of a PostgreSQL table being inserted or edited: loads the table's
// columns with their key, identity and default details and turns the row into
// one INSERT or UPDATE. A run of it must change exactly one row, or it is
// rolled back.
class MORROWPOSTGRESCORE_EXPORT PostgresEditRowHelper : public QBEditRowHelper {
public:
    PostgresEditRowHelper();
    ~PostgresEditRowHelper() override;

    // One component names the table (the schema stays), two the schema and
    // the table; any other count is ignored.
    void setTablePath(const QStringList& value) override;
    QStringList tablePath() const override;
    QString tableSchema() const { return m_tableSchema; }
    QString tableName() const { return m_tableName; }

    using QBEditRowHelper::loadTableColumns;
    // Without a schema the client's first default schema is taken and kept.
    void loadTableColumns(const std::optional<QStringList>& columnNames, QBError* error = nullptr) override;
    QList<QBEditRowColumnPtr> loadColumnsForInsert(QBError* error = nullptr) override;
    bool loadColumnDetails(const QList<QBEditRowColumnPtr>& columns, QBError* error = nullptr) override;
    bool applyChanges(QBError* error = nullptr) override;
    QString generateInsert() override;
    QString generateUpdate() override;
    // The key, which a BEFORE trigger may change: every statement returns it.
    QStringList returnedColumnNames(bool insert) override;

private:
    std::optional<QString> columnsQuery(const QStringList& defaultSchemas, QBError* error);

    QString m_tableSchema;
    QString m_tableName;
};
