#pragma once

#include "MorrowCoreExport.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>

class QBDatabaseResultSetRowBatch;
class QBError;

// A forward-only cursor over one statement's result. A new cursor stands
// before the first row; next() moves to it. Values come from the current row:
// SQL NULL is QBNull() from objectForColumnIndex and no text from
// stringForColumnIndex. The by-name operations answer for the first column
// of that name. Booleans and numbers come as QVariant so that a missing value
// shows as an invalid one.
//
// A statement may have several results (a procedure's SELECTs, a script sent
// as one text): nextResultSet() moves to the next one. The result grid's
// rows come through MorrowResultSetFiller, which reads them with
// addCurrentRowTo().
class MORROWCORE_EXPORT MorrowDatabaseResultSet {
public:
    virtual ~MorrowDatabaseResultSet();
    // False at the end and on a read error (then in the out-parameter).
    virtual bool next(QBError* error = nullptr) = 0;
    virtual QStringList columnNames() = 0;
    // One type description per column, as the result set stores them: what
    // each is (a storage class, a field type code, a type id) is the connector's.
    virtual QVariantList columnTypes() = 0;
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

    // Appends the current row to the batch as one finished row, every column
    // in order. By default each cell is objectForColumnIndex's value (a
    // missing one stored as NULL); a connector overrides it to put the
    // driver's bytes straight into the batch.
    virtual void addCurrentRowTo(QBDatabaseResultSetRowBatch& batch);
    // Moves to the statement's next result that has columns, standing before
    // its first row. False when there is none, and on an error (then in the
    // out-parameter). The default: a cursor of one result.
    virtual bool nextResultSet(QBError* error = nullptr);
    // The table every column of the current result was read from, as the
    // driver names it ({database, table}), whatever the session's current
    // database was: empty where the columns come from several tables or
    // none, or the driver does not say (the default).
    virtual QStringList sourceTablePath();
};
