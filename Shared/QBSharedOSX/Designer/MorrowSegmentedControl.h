#pragma once

#include "QBSharedExport.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QToolButton;

// A row of small buttons acting as one control: each segment reports its
// index when pressed and is enabled on its own.
class QBSHARED_EXPORT MorrowSegmentedControl : public QWidget {
    Q_OBJECT

public:
    // Labels are short glyphs ("+", "−"); tool tips say what they do.
    MorrowSegmentedControl(const QStringList& labels, const QStringList& toolTips, QWidget* parent = nullptr);

    int segmentCount() const { return int(m_buttons.size()); }
    void setEnabled(bool enabled, int segment);
    bool isEnabledForSegment(int segment) const;
    // Presses the segment as a click would (a disabled one does nothing).
    void clickSegment(int segment);
    // The buttons stand apart at the style's spacing, each as wide as its
    // glyph, as a designer sheet's row of buttons (off: joined, 28 wide).
    void setButtonsApart(bool apart);
    // The segment's button; null past the last.
    QToolButton* segmentButton(int segment) const { return m_buttons.value(segment); }

Q_SIGNALS:
    void segmentClicked(int segment);

private:
    QList<QToolButton*> m_buttons;
};
