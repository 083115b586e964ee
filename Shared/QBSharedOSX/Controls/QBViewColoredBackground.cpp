#include "Controls/QBViewColoredBackground.h"

#include <QLinearGradient>
#include <QPainter>
#include <QtMath>

QBViewColoredBackground::QBViewColoredBackground(QWidget* parent)
    : QWidget(parent)
{
}

void QBViewColoredBackground::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void QBViewColoredBackground::setBackgroundGradient(const QGradientStops& stops)
{
    m_backgroundGradient = stops;
    update();
}

void QBViewColoredBackground::paintEvent(QPaintEvent*)
{
    if (!m_backgroundColor.isValid() && m_backgroundGradient.isEmpty())
        return;
    QPainter painter(this);
    if (m_backgroundColor.isValid())
        painter.fillRect(rect(), m_backgroundColor);
    if (m_backgroundGradient.isEmpty())
        return;
    // Angles count counter-clockwise from the x axis with y up, so 270 runs
    // from the top edge down to the bottom one.
    const QPointF centre = QRectF(rect()).center();
    const double radians = qDegreesToRadians(m_gradientAngle);
    const QPointF direction(std::cos(radians), -std::sin(radians));
    const double reach = (std::abs(direction.x()) * width() + std::abs(direction.y()) * height()) / 2;
    QLinearGradient gradient(centre - direction * reach, centre + direction * reach);
    gradient.setStops(m_backgroundGradient);
    painter.fillRect(rect(), gradient);
}

#include "moc_QBViewColoredBackground.cpp"
