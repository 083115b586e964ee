/*
 * Works out where the font field's text and picker button go and paints both. The button image
 * decides the layout: without it the text gets the whole title area and no button is drawn.
 */
#include "QBFontPickerTextFieldCell.h"

#include "Controls/QBSharedImages.h"

#include <QPainter>

QBFontPickerTextFieldCell::QBFontPickerTextFieldCell()
{
    const QPixmap image = QBSharedImages::imageNamed(QStringLiteral("QBFontPickerTextFieldButton"));
    if (!image.isNull())
        m_buttonImage = QIcon(image);
}

QRect QBFontPickerTextFieldCell::iconButtonRectForBounds(const QRect& bounds)
{
    // x plus width is used because QRect::right() is one less. In a 220 by 24 frame at the origin
    // the button starts at 204, 6.
    const int right = bounds.x() + bounds.width();
    return QRect(right - 16, bounds.y() + bounds.height() / 2 - 6, 12, 12);
}

bool QBFontPickerTextFieldCell::hitTestFrame(const QRect& frame, const QPoint& point) const
{
    return iconButtonRectForBounds(frame).contains(point);
}

QRect QBFontPickerTextFieldCell::textRectForFrame(const QRect& titleRect) const
{
    if (m_buttonImage.isNull())
        return titleRect;
    return titleRect.adjusted(0, 0, -(12 + 4), 0);
}

QString QBFontPickerTextFieldCell::displayedText() const
{
    return m_text.size() > 200 ? m_text.left(200) : m_text;
}

void QBFontPickerTextFieldCell::draw(QPainter& painter, const QRect& frame, const QRect& titleRect, const QColor& textColor) const
{
    painter.save();
    if (m_highlighted && m_backgroundColor.isValid())
        painter.fillRect(frame, m_backgroundColor);
    const QRect textRect = textRectForFrame(titleRect);
    painter.setPen(textColor);
    // With a button the text is cut to 200 characters before it is measured; in both cases it is
    // then elided to the width of textRect.
    const QString text = m_buttonImage.isNull() ? m_text : displayedText();
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, painter.fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    painter.restore();
    if (!m_buttonImage.isNull())
        m_buttonImage.paint(&painter, iconButtonRectForBounds(frame));
}
