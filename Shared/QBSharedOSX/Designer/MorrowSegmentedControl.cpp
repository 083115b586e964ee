/*
 * Lays out a row of tool buttons and turns a click on one, or a call of clickSegment, into
 * segmentClicked with the button's position. That position in m_buttons is the segment number in
 * each method, and numbers outside the list are ignored.
 */
#include "Designer/MorrowSegmentedControl.h"

#include <QHBoxLayout>
#include <QToolButton>

MorrowSegmentedControl::MorrowSegmentedControl(const QStringList& labels, const QStringList& toolTips, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < labels.size(); ++i) {
        auto* button = new QToolButton(this);
        button->setText(labels.at(i));
        // value() gives an empty string past the end, so there may be fewer tool tips than labels.
        button->setToolTip(toolTips.value(i));
        button->setAutoRaise(false);
        button->setMinimumWidth(28);
        connect(button, &QToolButton::clicked, this, [this, i] { Q_EMIT segmentClicked(i); });
        layout->addWidget(button);
        m_buttons.append(button);
    }
}

void MorrowSegmentedControl::setButtonsApart(bool apart)
{
    // A spacing of -1 makes the layout ask the style for it.
    layout()->setSpacing(apart ? -1 : 0);
    for (QToolButton* button : m_buttons)
        button->setMinimumWidth(apart ? 0 : 28);
}

// Hides QWidget's one-argument setEnabled for callers of this class.
void MorrowSegmentedControl::setEnabled(bool enabled, int segment)
{
    if (segment >= 0 && segment < m_buttons.size())
        m_buttons.at(segment)->setEnabled(enabled);
}

bool MorrowSegmentedControl::isEnabledForSegment(int segment) const
{
    // Also false while the whole control or a parent is disabled.
    return segment >= 0 && segment < m_buttons.size() && m_buttons.at(segment)->isEnabled();
}

void MorrowSegmentedControl::clickSegment(int segment)
{
    if (isEnabledForSegment(segment))
        Q_EMIT segmentClicked(segment);
}

#include "moc_MorrowSegmentedControl.cpp"
