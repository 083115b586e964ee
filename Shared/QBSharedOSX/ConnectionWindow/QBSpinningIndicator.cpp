/*
 * Draws twelve spokes whose brightness trails behind a moving step; a timer advances the step and
 * requests a repaint.
 */
#include "ConnectionWindow/QBSpinningIndicator.h"

#include <QPainter>

QBSpinningIndicator::QBSpinningIndicator(QWidget* parent)
    : QWidget(parent)
{
    // Twelve steps of 80 ms make one turn in about a second.
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % 12;
        update();
    });
}

void QBSpinningIndicator::startAnimation()
{
    m_timer.start();
    update();
}

void QBSpinningIndicator::stopAnimation()
{
    m_timer.stop();
    // Without this repaint the last frame would stay on screen.
    update();
}

void QBSpinningIndicator::paintEvent(QPaintEvent*)
{
    // Hidden when stopped, as the platform's indicator is.
    if (!isAnimating())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = qMin(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    QColor color = palette().color(QPalette::WindowText);
    for (int spoke = 0; spoke < 12; ++spoke) {
        // At step 3, spoke 3 has age 0 and is opaque; spoke 4 has age 11 and is faintest, at about
        // 0.15.
        const int age = (m_step - spoke + 12) % 12;
        color.setAlphaF(1.0 - age / 13.0);
        painter.setPen(QPen(color, qMax(1.5, side / 10), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -side * 0.25), QPointF(0, -side * 0.45));
        painter.rotate(30);
    }
}

#include "moc_QBSpinningIndicator.cpp"
