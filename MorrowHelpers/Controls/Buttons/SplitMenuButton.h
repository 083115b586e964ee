#pragma once

#include "MorrowHelpersExport.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QMenu;

// A push button with a drop-down part: the wide left area performs the
// button's action, the 20-point right area with a chevron opens its menu.
// Each area lights up on its own under the mouse and while pressed.
class MORROWHELPERS_EXPORT SplitMenuButton : public QWidget {
    Q_OBJECT
public:
    explicit SplitMenuButton(QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QMenu* menu() const;
    // Not owned.
    void setMenu(QMenu* menu);
    std::function<void()> actionHandler() const { return m_actionHandler; }
    void setActionHandler(std::function<void()> handler) { m_actionHandler = std::move(handler); }

    // The handler, then the action (when connected).
    void performPrimaryAction();
    void showDropdownMenu();
    void sizeToFit();
    QSize intrinsicContentSize() const;
    QSize sizeHint() const override { return intrinsicContentSize(); }
    // Runs the primary action, as the accessibility press does.
    bool accessibilityPerformPress();

    QWidget* buttonArea() const { return m_buttonArea; }
    QWidget* menuArea() const { return m_menuArea; }
    QLabel* titleLabel() const { return m_titleLabel; }
    bool isButtonAreaHovered() const { return m_isButtonAreaHovered; }
    bool isMenuAreaHovered() const { return m_isMenuAreaHovered; }
    bool isButtonAreaPressed() const { return m_isButtonAreaPressed; }
    bool isMenuAreaPressed() const { return m_isMenuAreaPressed; }

Q_SIGNALS:
    // The button's target and action.
    void action();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyTitle();
    void layoutAreas();
    void clearFlags();
    void updateAppearance();

    QString m_title = QStringLiteral("Action");
    std::function<void()> m_actionHandler;
    QPointer<QMenu> m_menu;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_arrowView = nullptr;
    QWidget* m_buttonArea = nullptr;
    QWidget* m_menuArea = nullptr;
    bool m_isButtonAreaHovered = false;
    bool m_isMenuAreaHovered = false;
    bool m_isButtonAreaPressed = false;
    bool m_isMenuAreaPressed = false;
};
