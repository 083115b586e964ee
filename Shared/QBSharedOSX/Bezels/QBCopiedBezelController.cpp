/*
 * Keeps a single panel of fixed size, centres it on the requested point and paints the symbol and
 * text over the base panel.
 */
#include "QBCopiedBezelController.h"

#include "Bezels/QBBezelPainting.h"

#include <QPainter>

QBCopiedBezelController::QBCopiedBezelController()
{
    // displayFloatingPanelAt centres by size(), so the size must be settled before the first
    // showing.
    setFixedSize(QBBezelPainting::panelSize());
}

QBCopiedBezelController& QBCopiedBezelController::shared()
{
    // Kept for the life of the process.
    static auto* instance = new QBCopiedBezelController;
    return *instance;
}

void QBCopiedBezelController::displayFloatingPanelAt(const QPoint& center)
{
    QBCopiedBezelController& panel = shared();
    panel.showFrame(QBBezelPainting::centeredFrame(center, panel.size()), fadeOutDuration);
}

void QBCopiedBezelController::paintEvent(QPaintEvent* event)
{
    // The base call's painter is gone when it returns, which matters because a widget takes one
    // active painter at a time.
    QBBezelWindow::paintEvent(event);
    QPainter painter(this);
    QBBezelPainting::paintSymbolAndText(painter, rect(), palette(), QBBezelPainting::Symbol::CheckMark, tr("Copied"));
}

#include "moc_QBCopiedBezelController.cpp"
