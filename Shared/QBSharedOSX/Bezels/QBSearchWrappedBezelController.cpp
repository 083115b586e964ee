/*
 * Reuses one fixed-size panel for each notice: the static call computes a frame around the point
 * and hands it to the base class, which shows and fades it, and paintEvent adds the symbol and
 * text.
 */
#include "QBSearchWrappedBezelController.h"

#include "Bezels/QBBezelPainting.h"

#include <QPainter>

QBSearchWrappedBezelController::QBSearchWrappedBezelController()
{
    setFixedSize(QBBezelPainting::panelSize());
}

QBSearchWrappedBezelController& QBSearchWrappedBezelController::shared()
{
    // Kept for the life of the process.
    static auto* instance = new QBSearchWrappedBezelController;
    return *instance;
}

void QBSearchWrappedBezelController::displayFloatingPanelAt(const QPoint& center, QWidget* over)
{
    QBSearchWrappedBezelController& panel = shared();
    // A null over is passed on as it is; showFrame then falls back to the active window.
    panel.showFrame(QBBezelPainting::centeredFrame(center, panel.size()), fadeOutDuration, over);
}

void QBSearchWrappedBezelController::paintEvent(QPaintEvent* event)
{
    // The background comes first, since its fill would otherwise cover the symbol and text.
    QBBezelWindow::paintEvent(event);
    QPainter painter(this);
    QBBezelPainting::paintSymbolAndText(painter, rect(), palette(), QBBezelPainting::Symbol::WrapAround,
                                        tr("Search wrapped"));
}

#include "moc_QBSearchWrappedBezelController.cpp"
