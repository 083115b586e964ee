#pragma once

#include "QBSharedExport.h"

#include <QStyledItemDelegate>
#include <QWidget>

// Pop-ups and combo boxes for the cells that ask for them; the items are
// asked for each time an editor opens.
class QBSHARED_EXPORT MorrowDesignerItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // Where an IconText cell draws its icon: square, at the cell's right edge.
    static QRect iconRect(const QRect& cell);

private:
    void paintCenteredCheck(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // A click anywhere in the cell, or Space, toggles it; a double click does nothing.
    static bool toggleCenteredCheck(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index);
};
