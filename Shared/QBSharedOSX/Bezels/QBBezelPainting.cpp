#include "QBBezelPainting.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

namespace QBBezelPainting {

QSize panelSize()
{
    return QSize(200, 100);
}

QRect centeredFrame(const QPoint& center, const QSize& size)
{
    return QRect(center - QPoint(size.width() / 2, size.height() / 2), size);
}

void paintSymbolAndText(QPainter& painter, const QRect& bounds, const QPalette& palette, Symbol symbol,
                        const QString& text)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette.color(QPalette::WindowText);
    const QRectF symbolBox(bounds.center().x() - 16, bounds.top() + 16, 32, 32);
    QPen pen(ink, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (symbol == Symbol::CheckMark) {
        QPainterPath check;
        check.moveTo(symbolBox.left() + 4, symbolBox.center().y() + 1);
        check.lineTo(symbolBox.left() + 13, symbolBox.bottom() - 5);
        check.lineTo(symbolBox.right() - 3, symbolBox.top() + 5);
        painter.drawPath(check);
    } else {
        // Most of a circle, running anticlockwise, with an arrow head
        // where it ends.
        const QRectF ring = symbolBox.adjusted(3, 3, -3, -3);
        const double endAngle = 40.0;
        painter.drawArc(ring, 110 * 16, 290 * 16);
        const double radians = qDegreesToRadians(endAngle);
        const QPointF end(ring.center().x() + ring.width() / 2 * std::cos(radians),
                          ring.center().y() - ring.height() / 2 * std::sin(radians));
        // The direction of travel at the end, y down.
        const QPointF forward(-std::sin(radians), -std::cos(radians));
        const QPointF across(-forward.y(), forward.x());
        QPolygonF head;
        head << end + forward * 6 << end - forward * 3 + across * 6 << end - forward * 3 - across * 6;
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawPolygon(head);
        painter.setBrush(Qt::NoBrush);
    }
    QFont font = painter.font();
    font.setPointSizeF(font.pointSizeF() * 1.25);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(ink);
    const QRect textBox(bounds.left() + 8, static_cast<int>(symbolBox.bottom()) + 6, bounds.width() - 16,
                        bounds.bottom() - static_cast<int>(symbolBox.bottom()) - 10);
    painter.drawText(textBox, Qt::AlignHCenter | Qt::AlignTop, text);
}

} // namespace QBBezelPainting
