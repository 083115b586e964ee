#pragma once

#include "QBSharedExport.h"

#include <QLabel>

// An image view that takes focus when clicked and logs single clicks.
class QBSHARED_EXPORT QBClickImageView : public QLabel {
    Q_OBJECT
public:
    explicit QBClickImageView(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
