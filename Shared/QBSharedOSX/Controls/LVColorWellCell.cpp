/*
 * Paints the swatch straight from the model's display value, without the base delegate's
 * background or text.
 */
#include "Controls/LVColorWellCell.h"

#include <QColor>
#include <QPainter>

void LVColorWellCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::DisplayRole);
    if (value.typeId() != QMetaType::QColor)
        return;
    painter->save();
    const QRect swatch = swatchRect(option.rect);
    painter->fillRect(swatch, value.value<QColor>());
    painter->setPen(option.palette.color(QPalette::Mid));
    // A one-pixel outline reaches one pixel past its rectangle, so the shrink keeps it on the
    // swatch's edge.
    painter->drawRect(swatch.adjusted(0, 0, -1, -1));
    painter->restore();
}

#include "moc_LVColorWellCell.cpp"
