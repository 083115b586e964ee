#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Client/MorrowDatabaseResultSet.h>

#include <QVariantMap>

#include <memory>

// One cell of a cursor's current row in the driver's own bytes, valid until
// the cursor moves (see DatabaseResultSet::currentRowCells).
struct DatabaseRowCell {
    enum class Kind : quint8 {
        Null,
        // A number with digits, an optional leading '-' and at most one
        // period, in the form objectForColumnIndex's value prints.
        Number,
        // The value's text, as UTF-8.
        Text,
        // The value's bytes.
        Bytes,
        // Any other value: objectForColumnIndex gives it.
        Other,
    };
    const char* bytes = nullptr;
    qsizetype length = 0;
    Kind kind = Kind::Other;
};

// The base of every connector's result cursor. A connector overrides the
// primitive operations: next, columnNames, columnTypes, numberOfAffectedRows
// and objectForColumnIndex; each one left out stops the process with
// "<class>:<operation> must be overridden in a subclass/category" when
// called. The other accessors are derived from them here (a connector
// overrides one only where its driver answers better):
// - columnCount: the number of columnNames;
// - the by-name forms: the by-index form for the first column of that name,
//   an invalid value or no text for a name that is not there;
// - stringForColumnIndex: the object's text; no text for NULL or no value;
// - trimmedStringForColumnIndex: the same, a text value trimmed;
// - boolForColumnIndex: false for NULL; a number's truth; a text's truth by
//   its first letter or digit ("Y", "y", "T", "t", "1" to "9", after white
//   space, a sign and leading zeros); false for other values;
// - numberForColumnIndex: nothing for NULL; a text parsed as an integer, or
//   else a floating-point number, in the system locale (nothing when it does
//   not parse); any other value unchanged.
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
    QVariant objectForColumnIndex(quint64 index) override;

    quint64 columnCount() override;
    std::optional<QString> stringForColumn(const QString& columnName) override;
    std::optional<QString> stringForColumnIndex(quint64 index) override;
    std::optional<QString> trimmedStringForColumnIndex(quint64 index) override;
    QVariant boolForColumn(const QString& columnName) override;
    QVariant boolForColumnIndex(quint64 index) override;
    QVariant numberForColumn(const QString& columnName) override;
    QVariant numberForColumnIndex(quint64 index) override;
    QVariant objectForColumn(const QString& columnName) override;

    // The current row's columnCount cells without a value object each, for
    // writers that copy bytes (a script's literals); false, the cells
    // untouched, where the driver keeps no such form. The default has none.
    virtual bool currentRowCells(DatabaseRowCell* cells);

    // The index of the first column of that name; nothing when there is none.
    std::optional<quint64> indexOfColumn(const QString& columnName);
    // The current row, column name to value; of two columns of one name the
    // last one's.
    QVariantMap currentRecord();

    // next() told apart: true on a row, false at the end, nothing when moving
    // failed (the cursor's error in the out-parameter).
    std::optional<bool> boxedNext(QBError* error = nullptr);
    // The same, with a generic error when the cursor failed without one.
    std::optional<bool> nextRow(QBError* error = nullptr);
};

using DatabaseResultSetPointer = std::shared_ptr<DatabaseResultSet>;
