#pragma once

#include "MorrowHelpersExport.h"

#include <QColor>
#include <QWidget>

class QLabel;

// A flat button without bezel: a title and a small chevron, with no
// background until the mouse is over it. A click emits action().
class MORROWHELPERS_EXPORT BorderlessButton : public QWidget {
    Q_OBJECT
public:
    explicit BorderlessButton(QWidget* parent = nullptr);

    QString title() const { return m_title; }
    // Shows the title and lays out again; the ideal size is not recomputed.
    void setTitle(const QString& title);
    QColor highlightColor() const { return m_highlightColor; }
    void setHighlightColor(const QColor& color);
    QColor tappedColorBackground() const { return m_tappedColorBackground; }
    void setTappedColorBackground(const QColor& color);
    // The value is ignored: the control returns to idle.
    void setState(int state);

    QSize intrinsicContentSize() const;
    QSize sizeHint() const override { return intrinsicContentSize(); }
    void sizeToFit();
    bool accessibilityPerformPress();

    bool isHovered() const { return m_isHovered; }
    bool isPressed() const { return m_isPressed; }
    // The colour behind the title in the current state.
    QColor currentBackground() const { return m_background; }

Q_SIGNALS:
    void action();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void sendAction();
    void layoutParts();
    void updateAppearance();

    QString m_title = QStringLiteral("Action");
    QColor m_highlightColor;
    QColor m_tappedColorBackground;
    QColor m_background = Qt::transparent;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_arrowView = nullptr;
    bool m_isHovered = false;
    bool m_isPressed = false;
};
