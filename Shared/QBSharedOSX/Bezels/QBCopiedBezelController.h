#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Bezels/QBBezelWindow.h>

// "Copied", with a check mark, after something went to the clipboard.
class QBSHARED_EXPORT QBCopiedBezelController : public QBBezelWindow {
    Q_OBJECT

public:
    static constexpr int fadeOutDuration = 1500;

    static QBCopiedBezelController& shared();
    // Centred on the point (global coordinates), then fades.
    static void displayFloatingPanelAt(const QPoint& center);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QBCopiedBezelController();
};
