/*
 * Paints a round swatch and turns mouse events into clicks. The setters and the enter and leave
 * handlers store their state and request a repaint, and paintEvent() draws from that state. A
 * click does not select the swatch here: clicked() hands it to the delegate, which decides on the
 * selection.
 */
#include "QBColorPicker.h"

#include "QBColorPickerColorHelper.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>

#include "QBColorPanel.h"

QBColorPickerDelegate::~QBColorPickerDelegate() = default;

QBColorPicker::QBColorPicker(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

void QBColorPicker::setIsSelected(bool selected)
{
    m_isSelected = selected;
    update();
}

void QBColorPicker::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void QBColorPicker::enterEvent(QEnterEvent*)
{
    m_mouseOver = true;
    update();
}

void QBColorPicker::leaveEvent(QEvent*)
{
    m_mouseOver = false;
    update();
}

void QBColorPicker::mousePressEvent(QMouseEvent* event)
{
    // A double click arrives as press, release, double-click, release, so its first release still
    // counts as a click; each new press clears the flag.
    m_doubleClick = false;
    event->accept();
}

void QBColorPicker::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The release that follows has a click count of 2: it does nothing.
    m_doubleClick = true;
    event->accept();
}

void QBColorPicker::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // Letting go of the button outside the swatch cancels the click.
    if (event->button() != Qt::LeftButton || m_doubleClick || !rect().contains(event->position().toPoint()))
        return;
    clicked();
}

void QBColorPicker::clicked()
{
    // Hides a panel that a custom swatch may have left open, before the delegate changes the
    // selection.
    QBColorPanel::sharedColorPanel().close();
    if (m_delegate)
        m_delegate->colorPickerWasClicked(this);
}

void QBColorPicker::drawRing(QPainter& painter) const
{
    if (!m_isSelected && !m_mouseOver)
        return;
    const QRectF ring(1, 1, width() - 2, height() - 2);
    painter.setPen(QPen(Qt::darkGray, 1));
    // Selection wins over hover when both apply.
    painter.setBrush(m_isSelected ? QColor(200, 200, 200, 128) : QColor(243, 243, 243));
    painter.drawEllipse(ring);
}

void QBColorPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawRing(painter);
    if (!m_backgroundColor.isValid())
        return;
    // At 24 by 24 pixels the ring is 22 across and the disc 16. The disc takes its height from the
    // width, so the widget is expected to be square.
    const QRectF disc(4, 4, width() - 8, width() - 8);
    const QColor outline = QBColorPickerColorHelper::isDark(m_backgroundColor)
        ? QBColorPickerColorHelper::lighterColor(m_backgroundColor)
        : QBColorPickerColorHelper::darkerColor(m_backgroundColor);
    painter.setPen(QPen(outline, 2));
    painter.setBrush(m_backgroundColor);
    painter.drawEllipse(disc);
}

#include "moc_QBColorPicker.cpp"
