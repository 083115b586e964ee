#pragma once

#include "QBSharedExport.h"

#include <QPointer>
#include <QPushButton>

class QMenu;

// A pop-up button split in two: the click area sends the button's own
// action() like a push button, the arrow area at the right-hand end opens
// its menu. Menu items carry their own actions and never send the button's.
class QBSHARED_EXPORT MorrowComboPopupButton : public QPushButton {
    Q_OBJECT
public:
    enum class ControlSize { Regular, Small, Mini };

    explicit MorrowComboPopupButton(const QString& title = QString(), ControlSize size = ControlSize::Regular,
                                    QWidget* parent = nullptr);

    // Width of the arrow area: 17 points, 15 small, 13 mini.
    int lineOffset() const { return m_lineOffset; }
    bool menuIsOpen() const { return m_menuIsOpen; }
    bool shouldDrawNonHighlightState() const { return m_shouldDrawNonHighlightState; }
    QMenu* popupMenu() const;
    // Not owned.
    void setPopupMenu(QMenu* menu);

    // Sends action() when it is connected; never opens the menu.
    void performClick();
    // The press-tracking rectangle of the click area.
    QRect clickTrackingRect() const;
    // True while a press in the click area is inside the tracking rectangle.
    bool isTrackingInside() const { return m_tracking && m_inside; }

Q_SIGNALS:
    void action();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QSize sizeHint() const override;

private:
    void openMenu();

    int m_lineOffset = 17;
    bool m_menuIsOpen = false;
    bool m_shouldDrawNonHighlightState = false;
    bool m_tracking = false;
    bool m_inside = false;
    QPointer<QMenu> m_menu;
};
