#pragma once

#include "QBSharedExport.h"

#include <QStyledItemDelegate>

// Draws a cell's colour value as a swatch inset 10 points left and right
// and 2 top and bottom; any other value draws nothing.
class QBSHARED_EXPORT LVColorWellCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QRect swatchRect(const QRect& cellFrame) { return cellFrame.adjusted(10, 2, -10, -2); }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
