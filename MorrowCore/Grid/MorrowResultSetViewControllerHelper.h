#pragma once

#include "MorrowCoreExport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class MorrowDBC;
class MorrowQueryLoader;
class MorrowResultSetViewControllerHelperDelegate;
class QBDatabaseResultSet;
class QBDatabaseResultSetRow;
class QBEnumHelper;
class QBNumberFormatter;

// How the grid draws and edits a column's cells.
enum MorrowGridDataType : qint64 {
    MorrowGridDataTypeOther = 1,
    MorrowGridDataTypeText = 2,
    MorrowGridDataTypeDateTime = 3,
    MorrowGridDataTypeDate = 4,
    MorrowGridDataTypeTime = 5,
    MorrowGridDataTypeXML = 6,
    MorrowGridDataTypeJSON = 7,
    MorrowGridDataTypeEnum = 8,
    MorrowGridDataTypeBoolean = 9,
    MorrowGridDataTypeInteger = 10,
    MorrowGridDataTypeDecimal = 11,
    MorrowGridDataTypeImage = 13,
    MorrowGridDataTypePDF = 14,
};

// The per-result-set helper through which the grid asks a connector about
// one result set: data types, cell texts, pick lists, DEFAULT support,
// DELETE statements and the source table's primary keys. Used from the main
// thread. Operations marked "must be overridden" stop the process when the
// connector lacks them.
class MORROWCORE_EXPORT MorrowResultSetViewControllerHelper {
public:
    explicit MorrowResultSetViewControllerHelper(std::shared_ptr<MorrowDBC> dbc);
    virtual ~MorrowResultSetViewControllerHelper();
    MorrowResultSetViewControllerHelper(const MorrowResultSetViewControllerHelper&) = delete;
    MorrowResultSetViewControllerHelper& operator=(const MorrowResultSetViewControllerHelper&) = delete;

    // Drops the result set, the statement, the details and the delegate.
    virtual void close();
    // New rows start with DEFAULT in every cell (NULL when false).
    virtual bool supportsDefaultValues() const;
    // Why no cell of these results can be edited and no UPDATE be written
    // for them, said where the user tries; empty where the connector edits rows.
    virtual QString readOnlyReason() const;
    // Why one column's cells cannot be edited (a generated column); empty
    // where they can.
    virtual QString columnReadOnlyReason(qint64 columnIndex) const;
    // The display titles of a pick-list column.
    virtual QStringList popupTitlesAtIndex(qint64 columnIndex) const;
    // The value to store for what the grid's editor gave.
    virtual QVariant processSetObject(const QVariant& value, qint64 columnIndex) const;
    virtual std::optional<QString> stringValueForRowArray(const std::shared_ptr<QBDatabaseResultSetRow>& row,
                                                          qint64 column, bool allowTruncate) const;
    // The cell's text; nothing for NULL. forInsert asks connectors for SQL
    // literals; the base ignores it.
    virtual std::optional<QString> stringValueForObject(const QVariant& value, qint64 column, bool forInsert,
                                                        bool allowTruncate) const;

    // Finds the table's primary keys without blocking the main thread and
    // reports them to the delegate on the main thread. Must be overridden.
    virtual void beginLoadingPrimaryKeys(const QStringList& tablePath);
    // The grid column's identifier is its position as text. Must be overridden.
    virtual qint64 dataTypeForTableColumn(const QString& columnIdentifier, const QVariant& value) const;
    // Must be overridden.
    virtual qint64 dataTypeForTableColumnIndex(qint64 columnIndex, const QVariant& value) const;
    // How a JSON export writes the column's cells (an array column as a
    // JSON array, say), given the cell's row in the result set and its
    // value; none keeps them as they are. Asked on the main thread; the
    // answer may run on a worker and holds what it needs.
    using JSONExportConverter = std::function<QVariant(quint64 row, const QVariant& value)>;
    virtual JSONExportConverter jsonExportConverter(qint64 columnIndex) const;
    // The converter of a column whose cells hold the server's printed
    // floating-point numbers as text: a text that spells a number becomes
    // that number with the server's digits, so JSON holds a number (0.1
    // stays 0.1, never a double's nearest); NaN and the infinities, which
    // JSON has no number for, stay texts.
    static JSONExportConverter floatingPointTextConverter();
    // What every JSON export (the grid's, a table's) asks for a column: the
    // connector's converter, else for a boolean column one that makes the
    // truth values drivers hand over as "True"/"False" or 1/0 true and false.
    JSONExportConverter jsonExportConverterOfColumn(qint64 columnIndex) const;
    // One DELETE per row of identifying values. Must be overridden.
    virtual std::shared_ptr<MorrowQueryLoader> createQueryLoaderForDeleteFromTablePath(
        const QStringList& tablePath, const QStringList& columns, const QList<QVariantList>& data);
    // Must be overridden.
    virtual QString updateQueryForTablePath(const QStringList& tablePath, const QString& setClause,
                                            const QString& whereClause) const;
    // Must be overridden.
    virtual std::shared_ptr<QBEnumHelper> enumDetailsForColumn(const QString& columnIdentifier) const;

    QString executedQuery() const { return m_executedQuery; }
    void setExecutedQuery(const QString& value) { m_executedQuery = value; }
    std::shared_ptr<QBDatabaseResultSet> resultSet() const { return m_resultSet.lock(); }
    void setResultSet(const std::weak_ptr<QBDatabaseResultSet>& value) { m_resultSet = value; }
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    void setDbc(const std::shared_ptr<MorrowDBC>& value) { m_dbc = value; }
    std::shared_ptr<MorrowResultSetViewControllerHelperDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::weak_ptr<MorrowResultSetViewControllerHelperDelegate>& value) { m_delegate = value; }
    const std::shared_ptr<QBNumberFormatter>& numericFormatter() const { return m_numericFormatter; }
    void setNumericFormatter(const std::shared_ptr<QBNumberFormatter>& value) { m_numericFormatter = value; }

private:
    QString m_executedQuery;
    std::weak_ptr<QBDatabaseResultSet> m_resultSet;
    std::shared_ptr<MorrowDBC> m_dbc;
    std::weak_ptr<MorrowResultSetViewControllerHelperDelegate> m_delegate;
    std::shared_ptr<QBNumberFormatter> m_numericFormatter;
};

// Adopted (alongside MorrowResultSetViewControllerHelper) by a helper that
// writes the grid's tooltips itself; the grid asks it for every cell, NULL
// and DEFAULT included, with the value pending edits show.
class MORROWCORE_EXPORT MorrowResultSetHelperTooltipSupport {
public:
    virtual ~MorrowResultSetHelperTooltipSupport();
    virtual QString tooltipForObject(const QVariant& value, qint64 columnIndex) const = 0;
};
