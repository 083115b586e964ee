#pragma once

#include "MorrowCoreExport.h"
#include "Client/MorrowDatabaseResultSet.h"

#include <memory>
#include <optional>

// The base of every connector's result cursor. Each operation a connector
// leaves out stops the process with "<class>:<operation> must be overridden
// in a subclass/category" when called.
class MORROWCORE_EXPORT DatabaseResultSet : public MorrowDatabaseResultSet {
public:
    DatabaseResultSet();
    ~DatabaseResultSet() override;
    DatabaseResultSet(const DatabaseResultSet&) = delete;
    DatabaseResultSet& operator=(const DatabaseResultSet&) = delete;

    bool next(QBError* error = nullptr) override;
    // next() as a value: true on a row, false at the end, none when it failed
    // with an error (then in the out-parameter).
    std::optional<bool> boxedNext(QBError* error = nullptr);
    QStringList columnNames() override;
    QStringList columnTypes() override;
    qint64 numberOfAffectedRows() override;
    quint64 columnCount() override;
    std::optional<QString> stringForColumn(const QString& columnName) override;
    std::optional<QString> stringForColumnIndex(quint64 index) override;
    std::optional<QString> trimmedStringForColumnIndex(quint64 index) override;
    QVariant boolForColumn(const QString& columnName) override;
    QVariant boolForColumnIndex(quint64 index) override;
    QVariant numberForColumn(const QString& columnName) override;
    QVariant numberForColumnIndex(quint64 index) override;
    QVariant objectForColumn(const QString& columnName) override;
    QVariant objectForColumnIndex(quint64 index) override;
};

using DatabaseResultSetPointer = std::shared_ptr<DatabaseResultSet>;
