#pragma once

#include "QBSharedExport.h"

#include <QWidget>

class QPropertyAnimation;

// A short-lived floating panel: frameless, above normal windows, never
// focused and transparent to the mouse, so clicks reach the window beneath.
// showFrame shows it at full opacity and fades it out; it stays shown at
// opacity 0 afterwards, ready to be shown again at a new place.
class QBSHARED_EXPORT QBBezelWindow : public QWidget {
    Q_OBJECT

public:
    explicit QBBezelWindow(QWidget* parent = nullptr);
    ~QBBezelWindow() override;

    // The frame in global (screen) coordinates; restarts a running fade.
    void showFrame(const QRect& frame, int fadeOutMilliseconds);
    bool isFading() const;
    int fadeOutMilliseconds() const;

protected:
    // The rounded panel in the palette's window colour; subclasses draw on it.
    void paintEvent(QPaintEvent* event) override;
    void paintPanel(QPainter& painter, const QColor& fill);

private:
    QPropertyAnimation* m_fade;
};
