#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Grid/QBEditRowColumn.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

class MorrowDBC;
class MorrowDatabaseClient;
class MorrowEscapingProtocol;
class QBError;

// The base of every connector's edit-row helper: the columns of one row of
// one table, each with its read and its wanted value, and the one INSERT or
// UPDATE statement that makes the change. The base keeps the row and builds
// SET and WHERE terms; loading the columns and writing and running the
// statements belong to the connector. One thread at a time.
class MORROWCORE_EXPORT QBEditRowHelper {
public:
    QBEditRowHelper();
    explicit QBEditRowHelper(bool isInsert);
    virtual ~QBEditRowHelper();
    QBEditRowHelper(const QBEditRowHelper&) = delete;
    QBEditRowHelper& operator=(const QBEditRowHelper&) = delete;

    // Every column back to unmodified, without its read and wanted values;
    // the column list, the path and the initial values stay.
    virtual void clearChanges();
    // Loads all columns, dropping any error (the edit-row window's first load).
    void loadTableColumns();
    // Sets tableColumns from the table named by tablePath, in the table's
    // order, only the given names (ignoring case) when a list is given.
    // Synchronous. Must be overridden.
    virtual void loadTableColumns(const std::optional<QStringList>& columnNames, QBError* error = nullptr);
    // The columns of a new row. Must be overridden.
    virtual QList<QBEditRowColumnPtr> loadColumnsForInsert(QBError* error = nullptr);
    // Completes type and nullability of the columns. Must be overridden.
    virtual bool loadColumnDetails(const QList<QBEditRowColumnPtr>& columns, QBError* error = nullptr);
    // Runs the UPDATE (initial values present) or the INSERT. Must be overridden.
    virtual bool applyChanges(QBError* error = nullptr);
    // The INSERT of the modified columns. Must be overridden.
    virtual QString generateInsert();
    // The UPDATE: SET from the modified columns' wanted values, WHERE from
    // the read values of the key columns (of all columns without a key).
    // Must be overridden.
    virtual QString generateUpdate();

    // The names the grid's statement of the row returns (a RETURNING
    // clause), by which the grid reads the row back as the database left
    // it, a key a trigger changed included: none (the default) where the
    // engine returns nothing from that statement. Asked once the row's
    // values are set.
    virtual QStringList returnedColumnNames(bool insert);
    // The statement with a RETURNING clause of those names, escaped, before
    // its closing semicolon; unchanged where there are none.
    QString withReturnedColumns(const QString& statement, bool insert);
    // Whether the UPDATE tells identical rows apart by their place
    // (identicalRowsAbove): rows without a key, which the engine numbers
    // (SQLite's rowid). The default does not.
    virtual bool placesIdenticalRows();
    // The rows the grid shows above the edited one that hold exactly its
    // read values and that no earlier statement of the run changes first.
    qint64 identicalRowsAbove() const { return m_identicalRowsAbove; }
    void setIdenticalRowsAbove(qint64 value) { m_identicalRowsAbove = value; }

    // One SET term (isSet) or WHERE term for the loaded column of exactly
    // this name; a name no column has falls back to the escaper.
    virtual QString clauseForValue(const QVariant& value, const QString& columnName, bool isSet);
    // One SET or WHERE term; numeric types take well-formed numeric literals
    // unquoted, everything else goes through the escaper.
    virtual QString clauseForValue(const QVariant& value, const QBEditRowColumnPtr& column, bool isSet);

    QList<QBEditRowColumnPtr> tableColumns() const { return m_tableColumns; }
    void setTableColumns(const QList<QBEditRowColumnPtr>& value) { m_tableColumns = value; }
    // Keyed by the result's column names; absent for a new row.
    std::optional<QVariantMap> initialColumnValues() const { return m_initialColumnValues; }
    void setInitialColumnValues(const std::optional<QVariantMap>& value) { m_initialColumnValues = value; }
    // Whoever hands the details in gives the helper its own copy.
    std::shared_ptr<MorrowDBC> dbc() const { return m_dbc; }
    void setDbc(const std::shared_ptr<MorrowDBC>& value) { m_dbc = value; }
    // Unescaped components, for example schema and table.
    virtual QStringList tablePath() const { return m_tablePath; }
    virtual void setTablePath(const QStringList& value) { m_tablePath = value; }
    bool isInsert() const { return m_isInsert; }
    void setIsInsert(bool value) { m_isInsert = value; }

    // True for text that is a plain numeric literal (what QBDecimal accepts):
    // an optional sign, ASCII digits with at most one decimal point, an
    // optional exponent.
    static bool isNumericLiteral(const QString& text);

protected:
    // The escaper of dbc.
    std::shared_ptr<MorrowEscapingProtocol> escaper() const;
    // Runs the SELECT of the stored row (its columns in tableColumns order)
    // and takes its values as the columns' current values.
    void readStoredRow(MorrowDatabaseClient& client, const QString& select, QBError* error);
    // The names of the key columns among tableColumns, in their order.
    QStringList keyColumnNames() const;

private:
    QList<QBEditRowColumnPtr> m_tableColumns;
    std::optional<QVariantMap> m_initialColumnValues;
    std::shared_ptr<MorrowDBC> m_dbc;
    QStringList m_tablePath;
    bool m_isInsert = false;
    qint64 m_identicalRowsAbove = 0;
};

using QBEditRowHelperPtr = std::shared_ptr<QBEditRowHelper>;
