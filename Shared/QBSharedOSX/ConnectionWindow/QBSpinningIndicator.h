/*
 * Declares a widget whose timer is its only running state, so starting and stopping need no extra
 * flag.
 */
#pragma once

#include "QBSharedExport.h"

#include <QTimer>
#include <QWidget>

// The platform's small spinning progress indicator: twelve fading spokes.
class QBSHARED_EXPORT QBSpinningIndicator : public QWidget {
    Q_OBJECT

public:
    explicit QBSpinningIndicator(QWidget* parent = nullptr);

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer m_timer;
    // Stays within 0 to 11 and is kept across a stop.
    int m_step = 0;
};
