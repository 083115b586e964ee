#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The grids of the table designers keep no data of their own: every
// question goes to the controller that owns the model, by row and column
// identifier, as the designers' table-view data sources answer them.
class QBSHARED_EXPORT MorrowDesignerGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The display value of a cell (a bool for check boxes); for other roles
    // an invalid value leaves the view's default.
    using ValueFunction = std::function<QVariant(int row, const QString& identifier, int role)>;
    using CommitFunction = std::function<void(int row, const QString& identifier, const QVariant& value)>;
    using CellFunction = std::function<bool(int row, const QString& identifier)>;
    using ItemsFunction = std::function<QStringList(int row, const QString& identifier)>;
    // A row dragged from source and dropped above target (target may equal
    // the row count: past the end).
    using DropFunction = std::function<void(int sourceRow, int targetRow)>;
    // The icon of an IconText cell; a null icon leaves a plain text cell.
    using IconFunction = std::function<QIcon(int row, const QString& identifier)>;
    using IconClickFunction = std::function<void(int row, const QString& identifier)>;

    static const QString dragType;
    // The pasteboard type of the grid's row drags (dragType unless set); the
    // drag also names its grid, so a drop from another grid moves nothing.
    void setRowDragType(const QString& type) { m_rowDragType = type; }
    const QString& rowDragType() const { return m_rowDragType; }
    // True for a cell drawn disabled; the row stays selectable as a whole.
    static constexpr int CellDisabledRole = Qt::UserRole + 0x51;

    explicit MorrowDesignerGridModel(const QList<MorrowDesignerGridColumn>& columns, QObject* parent = nullptr);

    void setRowCountFunction(std::function<int()> function) { m_rowCount = std::move(function); }
    void setValueFunction(ValueFunction function) { m_value = std::move(function); }
    void setCommitFunction(CommitFunction function) { m_commit = std::move(function); }
    void setEditableFunction(CellFunction function) { m_editable = std::move(function); }
    void setEnabledFunction(CellFunction function) { m_enabled = std::move(function); }
    void setItemsFunction(ItemsFunction function) { m_items = std::move(function); }
    void setDropFunction(DropFunction function) { m_drop = std::move(function); }
    void setIconFunction(IconFunction function) { m_icon = std::move(function); }
    void setIconClickFunction(IconClickFunction function) { m_iconClick = std::move(function); }
    QIcon iconFor(const QModelIndex& index) const;
    // A click on the icon of the cell (as the delegate reports it).
    void iconClicked(const QModelIndex& index);

    const QList<MorrowDesignerGridColumn>& gridColumns() const { return m_columns; }
    // A column added after the grid was made (one shown only on some servers).
    void appendColumn(const MorrowDesignerGridColumn& column);
    // Every column replaced (a grid whose columns depend on the server's version).
    void setGridColumns(const QList<MorrowDesignerGridColumn>& columns);
    // A text or combo box editor closed on the cell's own text commits
    // nothing and reports no change (off unless set).
    void setIgnoresUnchangedText(bool ignores) { m_ignoresUnchangedText = ignores; }
    int columnOf(const QString& identifier) const;
    QString identifierAt(int column) const;
    MorrowDesignerCellKind kindAt(int column) const;
    // A check box column drawn in the middle of its cells.
    bool isCenteredCheckAt(int column) const;
    // The items a pop-up or combo box cell offers now.
    QStringList itemsFor(const QModelIndex& index) const;
    // Everything is asked again.
    void reload();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    // The row a drop lands above: a drop on a row goes above the next one,
    // a drop past the rows at the end.
    int dropTargetRow(int row, const QModelIndex& parent) const;

private:
    QList<MorrowDesignerGridColumn> m_columns;
    QString m_rowDragType = dragType;
    std::function<int()> m_rowCount;
    ValueFunction m_value;
    CommitFunction m_commit;
    CellFunction m_editable;
    CellFunction m_enabled;
    ItemsFunction m_items;
    DropFunction m_drop;
    IconFunction m_icon;
    IconClickFunction m_iconClick;
    bool m_ignoresUnchangedText = false;
};
