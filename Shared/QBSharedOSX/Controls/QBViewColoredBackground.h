#pragma once

#include "QBSharedExport.h"

#include <QColor>
#include <QBrush>
#include <QWidget>

// A view filled with a colour and/or an angled gradient over it.
class QBSHARED_EXPORT QBViewColoredBackground : public QWidget {
    Q_OBJECT
public:
    explicit QBViewColoredBackground(QWidget* parent = nullptr);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    // Empty stops: no gradient.
    QGradientStops backgroundGradient() const { return m_backgroundGradient; }
    void setBackgroundGradient(const QGradientStops& stops);
    double gradientAngle() const { return m_gradientAngle; }
    // Takes effect at the next redisplay.
    void setGradientAngle(double degrees) { m_gradientAngle = degrees; }
    bool clipsToBounds() const { return true; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_backgroundColor;
    QGradientStops m_backgroundGradient;
    double m_gradientAngle = 270;
};
