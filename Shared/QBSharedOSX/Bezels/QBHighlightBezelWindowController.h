#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Bezels/QBBezelWindow.h>

// A yellow flash over a found cell.
class QBSHARED_EXPORT QBHighlightBezelWindowController : public QBBezelWindow {
    Q_OBJECT

public:
    static constexpr int fadeOutDuration = 900;

    // The one panel, made on first use.
    static QBHighlightBezelWindowController& shared();
    // Covers the rectangle at the point (its top-left, in global coordinates)
    // with the size, then fades.
    static void displayFloatingPanelAt(const QPoint& topLeft, const QSize& size, QWidget* over = nullptr);
    // Yellow.
    static QColor highlightColor();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QBHighlightBezelWindowController();
};
