#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Grid/QBResultSetUpdateValueEntry.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <set>

class MorrowBlockQueryLoader;
class MorrowDBC;
class QBDatabaseResultSet;
class QBDatabaseResultSetRow;
class QBEditRowHelper;
class QBError;

// The pending changes of one result set in the grid (changed cells of read
// rows, added rows not saved yet) and the UPDATE and INSERT text that
// applies them, written by the connector's edit-row helper.
//
// Made with std::make_shared: the query loader keeps the helper alive while
// it generates. Changes are recorded and read on the main thread; the
// generation runs on the thread that loads the loader, and the caller records
// nothing meanwhile.
class MORROWCORE_EXPORT QBResultSetUpdateValueHelper
    : public std::enable_shared_from_this<QBResultSetUpdateValueHelper> {
public:
    // The details are the helper's own copy; the path is without its
    // database component.
    QBResultSetUpdateValueHelper(std::shared_ptr<QBDatabaseResultSet> resultSet, std::shared_ptr<MorrowDBC> dbc,
                                 QStringList tablePath);
    ~QBResultSetUpdateValueHelper();
    QBResultSetUpdateValueHelper(const QBResultSetUpdateValueHelper&) = delete;
    QBResultSetUpdateValueHelper& operator=(const QBResultSetUpdateValueHelper&) = delete;

    // Records one edit. In an added row the value goes straight into the
    // row's cell. Values are stored as given: only the QBNull() and
    // QBDefaultValue markers stand for NULL and DEFAULT, never a text.
    void setCellValue(const QVariant& value, const QVariant& origionalValue, quint64 column, quint64 row);
    void addInsertRowIndex(quint64 row);
    // Forgets the rows and renumbers the rest, as the result set does.
    void removeRows(const std::set<quint64>& rows);
    void handleColumnIndexMoved(quint64 oldIndex, quint64 newIndex);
    // Forgets every change; the edit-row helper and its columns are kept.
    void clear();

    // Ordered by row, then column.
    const QList<QBResultSetUpdateValueEntry>& entries() const { return m_modifiedCells; }
    const std::set<quint64>& insertRowsIndexSet() const { return m_insertIndexRows; }
    bool isRowModified(quint64 row) const;
    bool isCellModified(quint64 column, quint64 row, QVariant* updatedValue = nullptr,
                        QVariant* origionalValue = nullptr) const;
    // Changed cells, not rows.
    quint64 numberOfUpdates() const { return quint64(m_modifiedCells.size()); }
    quint64 numberOfInserts() const { return quint64(m_insertIndexRows.size()); }

    // A loader whose text is every UPDATE (in row order, separated by an
    // empty line) and then every INSERT (latest added row first). Any
    // failure gives no text and the error.
    std::shared_ptr<MorrowBlockQueryLoader> createQueryLoader();

    // The rows of the loader's last text whose statement is one of the
    // applied ones (compared trimmed, without a closing semicolon): what an
    // engine that cannot roll back kept of a run that stopped part-way.
    struct AppliedRows {
        std::set<quint64> updated;
        std::set<quint64> inserted;
    };
    AppliedRows appliedRows(const QStringList& appliedStatements) const;
    // The columns whose pending values a statement of the loader's last
    // text carries (compared as appliedRows compares), in the grid's order;
    // an inserted row's defaults left out. Empty for any other statement.
    QStringList columnsChangedBy(const QString& statement) const;
    // The rows whose statement of the loader's last text this is (compared
    // as appliedRows compares), in the text's order, each with whether it
    // inserts the row: two rows given the same values have one text.
    struct StatementRow {
        quint64 row;
        bool insert;
    };
    QList<StatementRow> rowsOfStatement(const QString& statement) const;
    // Forgets the changes of the rows without renumbering any.
    void forgetRows(const std::set<quint64>& rows);

    const std::shared_ptr<QBDatabaseResultSet>& resultSet() const { return m_resultSet; }
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    const QStringList& tablePath() const { return m_tablePath; }
    const std::set<quint64>& modifiedRows() const { return m_modifiedRows; }
    const std::shared_ptr<QBEditRowHelper>& editRowHelper() const { return m_editRowHelper; }

    // The indexes without the removed ones, each moved down by the number of
    // removed indexes below it.
    static std::set<quint64> updateIndexSet(const std::set<quint64>& indexes, const std::set<quint64>& removed);

private:
    QString generateStatements(QBError* error);
    std::optional<QString> generateUpdateStatement(QBError* error);
    std::optional<QString> generateInsertStatement(QBError* error);
    bool initializeEditRowHelper(QBError* error);
    bool initializeEditRowHelperForUpdateEntries(const QList<QBResultSetUpdateValueEntry>& entries, QBError* error);
    bool initializeEditRowHelperForInsertRow(const std::shared_ptr<QBDatabaseResultSetRow>& row, QBError* error);
    std::shared_ptr<QBDatabaseResultSetRow> findRowWithIndex(quint64 row) const;
    // The stored rows above this one that hold exactly its read cells and
    // that the run does not change before it (UPDATEs run in row order).
    qint64 identicalRowsAbove(quint64 row) const;

    std::shared_ptr<QBDatabaseResultSet> m_resultSet;
    std::shared_ptr<MorrowDBC> m_dbc;
    QList<QBResultSetUpdateValueEntry> m_modifiedCells;
    QStringList m_tablePath;
    std::set<quint64> m_modifiedRows;
    std::shared_ptr<QBEditRowHelper> m_editRowHelper;
    std::set<quint64> m_insertIndexRows;
    // What the last text held per row, in its order.
    struct GeneratedRow {
        quint64 row;
        bool insert;
        QString statement;
    };
    QList<GeneratedRow> m_generatedRows;
};
