#pragma once

#include "QBSharedExport.h"

#include <QWidget>

// A container whose hover reaches the mouse-over buttons inside it: the
// pointer entering or leaving the view hovers or unhovers them. Each view
// tells only its own buttons.
class QBSHARED_EXPORT QBTrackingView : public QWidget {
    Q_OBJECT
public:
    explicit QBTrackingView(QWidget* parent = nullptr);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};
