#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Client/MorrowDatabaseResultSet.h>

#include <memory>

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
    QStringList columnNames() override;
    QVariantList columnTypes() override;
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

    // next() told apart: true on a row, false at the end, nothing when moving
    // failed (the cursor's error in the out-parameter).
    std::optional<bool> boxedNext(QBError* error = nullptr);
    // The same, with a generic error when the cursor failed without one.
    std::optional<bool> nextRow(QBError* error = nullptr);
};

using DatabaseResultSetPointer = std::shared_ptr<DatabaseResultSet>;
