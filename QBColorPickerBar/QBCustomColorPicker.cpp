/*
 * Lets a swatch take its colour from the shared panel. A click opens the panel and then reports to
 * the delegate; a colour picked there comes back through colorPanelColorSelected(), which stores
 * it and notifies the delegate. Until a colour is set, a colour wheel is painted instead of the
 * plain disc.
 */
#include "QBCustomColorPicker.h"

#include "QBColorPanel.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPointer>

QBCustomColorPicker::QBCustomColorPicker(QWidget* parent)
    : QBColorPicker(parent)
{
}

void QBCustomColorPicker::clicked()
{
    // The shared panel outlives the swatch and keeps the action, so the call must do nothing once
    // the swatch is deleted.
    QPointer<QBCustomColorPicker> self(this);
    QBColorPanel::sharedColorPanel().orderFront([self](const QColor& color) {
        if (self)
            self->colorPanelColorSelected(color);
    });
    if (delegate())
        delegate()->colorPickerWasClicked(this);
    // Selected even when the bar's handling has just deselected it.
    setIsSelected(true);
}

void QBCustomColorPicker::colorPanelColorSelected(const QColor& color)
{
    // Stored first, because the bar reads backgroundColor() when it is notified.
    setBackgroundColor(color);
    if (delegate())
        delegate()->customColorPickerUpdateColor(this);
}

void QBCustomColorPicker::paintEvent(QPaintEvent* event)
{
    // The base class opens its own painter on this widget, so this branch returns before one is
    // made here.
    if (backgroundColor().isValid()) {
        QBColorPicker::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawRing(painter);
    const QRectF inner(4, 4, width() - 8, width() - 8);
    painter.setPen(QPen(Qt::lightGray, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(inner);
    // The colour wheel.
    const QRectF wheel = inner.adjusted(2, 2, -2, -2);
    QConicalGradient hues(wheel.center(), 90);
    // Stops 0 and 6 share hue 0, which closes the circle without a seam.
    for (int step = 0; step <= 6; ++step)
        hues.setColorAt(step / 6.0, QColor::fromHsvF(float(step % 6) / 6.0f, 0.85f, 1.0f));
    painter.setPen(Qt::NoPen);
    painter.setBrush(hues);
    painter.drawEllipse(wheel);
    QRadialGradient centre(wheel.center(), wheel.width() / 2);
    centre.setColorAt(0, QColor(255, 255, 255, 230));
    centre.setColorAt(1, QColor(255, 255, 255, 0));
    painter.setBrush(centre);
    painter.drawEllipse(wheel);
}

#include "moc_QBCustomColorPicker.cpp"
