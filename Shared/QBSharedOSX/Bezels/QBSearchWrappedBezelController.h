#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Bezels/QBBezelWindow.h>

// "Search wrapped", with a circling arrow, when a find started over.
class QBSHARED_EXPORT QBSearchWrappedBezelController : public QBBezelWindow {
    Q_OBJECT

public:
    static constexpr int fadeOutDuration = 900;

    static QBSearchWrappedBezelController& shared();
    // Centred on the point (global coordinates), then fades; it goes with the
    // window of over (the active window when none).
    static void displayFloatingPanelAt(const QPoint& center, QWidget* over = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QBSearchWrappedBezelController();
};
