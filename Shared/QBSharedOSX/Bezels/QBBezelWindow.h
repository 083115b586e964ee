#pragma once

#include "QBSharedExport.h"

#include <QPointer>
#include <QWidget>

class QPropertyAnimation;

// A short-lived floating panel: frameless, above normal windows, never
// focused and transparent to the mouse, so clicks reach the window beneath.
// showFrame shows it at full opacity and fades it out, then hides it: without
// a compositing window manager the opacity does not show, and a panel left
// at opacity 0 would stay drawn above every window. It also goes with the
// window it was shown over.
class QBSHARED_EXPORT QBBezelWindow : public QWidget {
    Q_OBJECT

public:
    explicit QBBezelWindow(QWidget* parent = nullptr);
    ~QBBezelWindow() override;

    // The frame in global (screen) coordinates; restarts a running fade. The
    // owner is the window the panel belongs to (the active window when none).
    void showFrame(const QRect& frame, int fadeOutMilliseconds, QWidget* over = nullptr);
    bool isFading() const;
    int fadeOutMilliseconds() const;

protected:
    // The rounded panel in the palette's window colour; subclasses draw on it.
    void paintEvent(QPaintEvent* event) override;
    void paintPanel(QPainter& painter, const QColor& fill);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setOwnerWindow(QWidget* window);
    void dismiss();

    QPropertyAnimation* m_fade;
    QPointer<QWidget> m_owner;
};
