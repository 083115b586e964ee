#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowCore/Grid/QBEditRowHelper.h>

// One row of a Snowflake table being inserted or edited: the table's columns
// from "ColumnsForTable", one INSERT or UPDATE, and the row read back by its
// key. Snowflake does not enforce keys, so an UPDATE that would change other
// than exactly one row is rolled back and reported.
class MORROWSNOWFLAKECORE_EXPORT SnowflakeEditRowHelper : public QBEditRowHelper {
public:
    SnowflakeEditRowHelper();
    ~SnowflakeEditRowHelper() override;

    using QBEditRowHelper::loadTableColumns;
    void loadTableColumns(const std::optional<QStringList>& columnNames, QBError* error = nullptr) override;
    QList<QBEditRowColumnPtr> loadColumnsForInsert(QBError* error = nullptr) override;
    bool loadColumnDetails(const QList<QBEditRowColumnPtr>& columns, QBError* error = nullptr) override;
    bool applyChanges(QBError* error = nullptr) override;
    QString generateInsert() override;
    QString generateUpdate() override;
    using QBEditRowHelper::clauseForValue;
    // Snowflake's NUMBER, FLOAT and DOUBLE columns take a typed numeric
    // literal bare, as the base does for the usual numeric type names.
    QString clauseForValue(const QVariant& value, const QBEditRowColumnPtr& column, bool isSet) override;
    // The UPDATE when initial values are given, else the INSERT; "" when an
    // edited row has nothing modified.
    QString generateQuery();
    // "SELECT names FROM path WHERE key = value … LIMIT 1"; "" when no key
    // column has a value (an empty text is none).
    QString readBackQuery();

private:
    std::optional<QString> columnsQuery(QBError* error) const;
};
