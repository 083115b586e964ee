#pragma once

#include "QBSharedExport.h"

#include <QWidget>

// The grey layer laid over a window's content while one of its sheets is up.
// It answers no click: presses on it go nowhere, not to the window beneath.
class QBSHARED_EXPORT QBDimView : public QWidget {
    Q_OBJECT

public:
    explicit QBDimView(QWidget* parent = nullptr);
    ~QBDimView() override;

    // Dark grey at 60 % opacity.
    static QColor dimColor();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};
