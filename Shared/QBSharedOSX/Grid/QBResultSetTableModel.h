#pragma once

#include "QBSharedExport.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class MorrowResultSetViewControllerHelper;
class QBDatabaseResultSet;

// The grid's table model: reads the result set's cells in place, by
// displayed position, and makes a cell's text only when a view asks for it.
// The row count is the one read at the last reload, so rows that arrive in
// between appear at the next reload, not on their own. Main thread only.
class QBSHARED_EXPORT QBResultSetTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit QBResultSetTableModel(QObject* parent = nullptr);
    ~QBResultSetTableModel() override;

    enum Role {
        // The text colour of a selected cell that shows a marker or a
        // coloured value (NULL, DEFAULT, booleans, keys); none for plain text.
        SelectedForegroundRole = Qt::UserRole + 40,
        // The titles of a pick-list cell; none for other cells.
        PopupTitlesRole,
        // What a cell's editor shows greyed over an empty text in place of
        // its edit text ("DEFAULT" of a new row's column left to its
        // default); none where the edit text is the value's own.
        EditPlaceholderRole,
    };

    void setResultSet(std::shared_ptr<QBDatabaseResultSet> resultSet);
    const std::shared_ptr<QBDatabaseResultSet>& resultSet() const { return m_resultSet; }
    void setResultSetHelper(std::shared_ptr<MorrowResultSetViewControllerHelper> helper);

    // Reads the row count and the column names again. Appended rows are
    // inserted; anything else resets the model.
    void reload();
    // The displayed order as result-set positions, or none for the stored order.
    void setDisplayedRows(std::optional<std::vector<quint64>> rows);
    bool hasDisplayedRows() const { return m_displayed.has_value(); }
    // The result-set position shown at a displayed position (itself without an order).
    quint64 rowIndexForDisplayedRow(quint64 row) const;
    // The value shown in a cell; invalid past the end.
    QVariant cellValue(quint64 row, quint64 column) const;
    // The cell's text as the grid shows it ("NULL" for NULL).
    QString displayText(quint64 row, quint64 column) const;

    void setColumnAlignment(int column, Qt::Alignment alignment);
    void setColumnAlignments(std::vector<Qt::Alignment> alignments);
    Qt::Alignment columnAlignment(int column) const;
    void setTextColor(const QColor& color) { m_textColor = color; }
    void setNullColor(const QColor& color) { m_nullColor = color; }
    // A header title's own colour (a found column); invalid removes it.
    void setHeaderTextColor(int column, const QColor& color);
    QColor headerTextColor(int column) const { return m_headerColors.value(column); }

    // What grid editing adds: pending values over the stored ones, the
    // cells that may be edited, and typed values. Positions are displayed ones.
    struct EditingHooks {
        std::function<std::optional<QVariant>(quint64 row, quint64 column, int role)> data;
        std::function<QVariant(quint64 row, quint64 column)> value;
        std::function<bool(quint64 row, quint64 column)> canEdit;
        std::function<void(quint64 row, quint64 column, const QVariant& value)> setValue;
    };
    void setEditingHooks(EditingHooks hooks) { m_editing = std::move(hooks); }
    const std::optional<std::vector<quint64>>& displayedRows() const { return m_displayed; }
    // Cells changed in place: the views draw them again.
    void refreshRow(int row);
    void refreshAll();
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void setRowCountKeepingColumns(quint64 count);

    std::shared_ptr<QBDatabaseResultSet> m_resultSet;
    std::shared_ptr<MorrowResultSetViewControllerHelper> m_helper;
    std::optional<std::vector<quint64>> m_displayed;
    QStringList m_columnNames;
    std::vector<Qt::Alignment> m_alignments;
    quint64 m_rowCount = 0;
    QColor m_textColor;
    QColor m_nullColor;
    QHash<int, QColor> m_headerColors;
    EditingHooks m_editing;
};
