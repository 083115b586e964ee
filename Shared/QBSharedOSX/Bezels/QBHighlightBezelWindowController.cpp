#include "QBHighlightBezelWindowController.h"

#include <QPainter>

QBHighlightBezelWindowController::QBHighlightBezelWindowController() = default;

QBHighlightBezelWindowController& QBHighlightBezelWindowController::shared()
{
    // Kept for the life of the process.
    static auto* instance = new QBHighlightBezelWindowController;
    return *instance;
}

void QBHighlightBezelWindowController::displayFloatingPanelAt(const QPoint& topLeft, const QSize& size, QWidget* over)
{
    shared().showFrame(QRect(topLeft, size), fadeOutDuration, over);
}

QColor QBHighlightBezelWindowController::highlightColor()
{
    return QColor(255, 255, 0, 140);
}

void QBHighlightBezelWindowController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Translucent, so the found value stays readable under the flash.
    painter.fillRect(rect(), highlightColor());
}

#include "moc_QBHighlightBezelWindowController.cpp"
