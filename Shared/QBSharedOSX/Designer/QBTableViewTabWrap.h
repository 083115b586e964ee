#pragma once

#include "QBSharedExport.h"

#include <QPersistentModelIndex>
#include <QTableView>

// A designer grid whose Tab and Shift+Tab move the editor to the next or
// previous editable text cell, wrapping across rows; check boxes and pop-ups
// are passed over. Past the last row (or before the first) editing ends.
// Return in an open editor ends that edit and goes no further, so the
// window's default button answers Return only when no cell is edited. F2,
// typing and, in a window without a default button, Return start an edit
// (typing replaces the cell's text), of the row's first text cell where the
// current one is a check box or read-only; Escape in an editor cancels it.
class QBSHARED_EXPORT QBTableViewTabWrap : public QTableView {
    Q_OBJECT

public:
    // The platform's codes for how an edit ended.
    static constexpr qint64 tabTextMovement = 17;
    static constexpr qint64 backtabTextMovement = 18;
    // A model marks a cell that is edited by a pop-up under this role (true).
    static constexpr int popUpCellRole = Qt::UserRole + 0x5400;

    explicit QBTableViewTabWrap(QWidget* parent = nullptr);
    ~QBTableViewTabWrap() override;

    qint64 lastEditedColumn() const { return m_lastEditedColumn; }
    qint64 lastEditedRow() const { return m_lastEditedRow; }
    qint64 lastTextMovement() const { return m_lastTextMovement; }

    // An edit of the cell ended with the movement; moves on for Tab and Shift+Tab.
    void textDidEndEditing(int row, int column, qint64 movement);
    void editNextCell();
    // Editable, and edited as text (not a check box or a pop-up).
    bool isTextCandidate(const QModelIndex& index) const;
    bool isEditing() const { return state() == EditingState; }
    using QTableView::edit;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The open editor holding the focus, or nullptr.
    QWidget* focusedEditor() const;
    // An edit started by the key, where it starts one.
    bool editByKey(QKeyEvent* event);

    // The cell of the open editor: the current cell may be another of its
    // row (a row selected, then one of its cells edited).
    QPersistentModelIndex m_editedIndex;
    qint64 m_lastEditedColumn = -1;
    qint64 m_lastEditedRow = -1;
    qint64 m_lastTextMovement = 0;
};
