#pragma once

#include "QBSharedExport.h"

#include <QLabel>

// An image view by which the user drags its window around.
class QBSHARED_EXPORT QBImageViewMoveWindow : public QLabel {
    Q_OBJECT
public:
    explicit QBImageViewMoveWindow(QWidget* parent = nullptr);
    bool mouseDownCanMoveWindow() const { return true; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
