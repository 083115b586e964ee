#pragma once

#include "QBSharedExport.h"

#include <QToolButton>

// A small image button that shows the pointing hand while the pointer is
// over it, enabled or not.
class QBSHARED_EXPORT QBCursorButton : public QToolButton {
    Q_OBJECT

public:
    explicit QBCursorButton(QWidget* parent = nullptr);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};
