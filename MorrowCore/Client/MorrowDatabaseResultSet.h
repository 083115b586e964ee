#pragma once

#include "MorrowCoreExport.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class QBError;

// A forward-only cursor over one statement's result. A new cursor stands
// before the first row; next() moves to it. Values come from the current row:
// SQL NULL is QBNull() from objectForColumnIndex and no text from
// stringForColumnIndex. The by-name operations answer for the first column
// of that name. Booleans and numbers come as QVariant so that a missing value
// shows as an invalid one.
class MORROWCORE_EXPORT MorrowDatabaseResultSet {
public:
    virtual ~MorrowDatabaseResultSet();
    // False at the end and on a read error (then in the out-parameter).
    virtual bool next(QBError* error = nullptr) = 0;
    virtual QStringList columnNames() = 0;
    virtual QStringList columnTypes() = 0;
    virtual qint64 numberOfAffectedRows() = 0;
    virtual quint64 columnCount() = 0;
    virtual std::optional<QString> stringForColumn(const QString& columnName) = 0;
    virtual std::optional<QString> stringForColumnIndex(quint64 index) = 0;
    // Without white space and line ends at both ends.
    virtual std::optional<QString> trimmedStringForColumnIndex(quint64 index) = 0;
    virtual QVariant boolForColumn(const QString& columnName) = 0;
    virtual QVariant boolForColumnIndex(quint64 index) = 0;
    virtual QVariant numberForColumn(const QString& columnName) = 0;
    virtual QVariant numberForColumnIndex(quint64 index) = 0;
    virtual QVariant objectForColumn(const QString& columnName) = 0;
    virtual QVariant objectForColumnIndex(quint64 index) = 0;
};
