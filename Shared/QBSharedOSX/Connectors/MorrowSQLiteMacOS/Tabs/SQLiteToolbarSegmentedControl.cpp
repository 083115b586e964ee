/*
 * Builds a row of checkable tool buttons that acts as one segmented control. A segment's number is
 * both its index in m_buttons and its id in m_group, so selection and clicks need no translation.
 * Text and image changes meet in setLabel(), which picks the button style that suits what the
 * segment holds.
 */
#include "Tabs/SQLiteToolbarSegmentedControl.h"

#include "Outline/VerticalCenterTextFieldCell.h"

#include <MorrowHelpers/Controls/Sidebar/SidebarStateManager.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBSharedOSX/ConnectionWindow/MorrowConnectionWindowImages.h>

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

#include <cmath>

// ---- Segmented control ----

SQLiteToolbarSegmentedControl::SQLiteToolbarSegmentedControl(int segmentCount, QWidget* parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Checking one button unchecks the others, so setSelectedSegment() has nothing to clear.
    m_group->setExclusive(true);
    for (int segment = 0; segment < segmentCount; ++segment) {
        auto* button = new QToolButton(this);
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setFocusPolicy(Qt::TabFocus);
        button->setIconSize(QSize(16, 16));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setFixedHeight(28);
        m_group->addButton(button, segment);
        layout->addWidget(button);
        m_buttons.append(button);
    }
    // idClicked is not emitted by setChecked(), so code can move the selection to match the
    // current tab without setting off another switch.
    connect(m_group, &QButtonGroup::idClicked, this, &SQLiteToolbarSegmentedControl::segmentClicked);
    setFixedHeight(28);
}

int SQLiteToolbarSegmentedControl::segmentCount() const
{
    return int(m_buttons.size());
}

int SQLiteToolbarSegmentedControl::selectedSegment() const
{
    // Gives -1 while no segment is checked, as is the case after construction.
    return m_group->checkedId();
}

void SQLiteToolbarSegmentedControl::setSelectedSegment(int segment)
{
    // A number out of range keeps the present selection. The accessors that use at() instead
    // require a valid segment.
    if (segment >= 0 && segment < segmentCount())
        m_buttons.at(segment)->setChecked(true);
}

QString SQLiteToolbarSegmentedControl::label(int segment) const
{
    return m_buttons.at(segment)->text();
}

void SQLiteToolbarSegmentedControl::setLabel(int segment, const QString& label)
{
    QToolButton* button = m_buttons.at(segment);
    button->setText(label);
    // An empty label gives the icon-only style even when there is no icon; a label without an icon
    // gives text only, and both together put the text beside the icon.
    button->setToolButtonStyle(label.isEmpty() ? Qt::ToolButtonIconOnly
                               : button->icon().isNull() ? Qt::ToolButtonTextOnly
                                                         : Qt::ToolButtonTextBesideIcon);
}

QIcon SQLiteToolbarSegmentedControl::image(int segment) const
{
    return m_buttons.at(segment)->icon();
}

void SQLiteToolbarSegmentedControl::setImage(int segment, const QIcon& image)
{
    m_buttons.at(segment)->setIcon(image);
    // Setting the same label again recomputes the style, so a text-only segment that receives an
    // image changes to text beside the icon.
    setLabel(segment, label(segment));
}

double SQLiteToolbarSegmentedControl::width(int segment) const
{
    // setFixedWidth() sets minimum and maximum alike, so the minimum is the width last set.
    return m_buttons.at(segment)->minimumWidth();
}

void SQLiteToolbarSegmentedControl::setWidth(int segment, double width)
{
    // Fractions are cut off: 70.9 becomes 70, and width() then returns 70.
    m_buttons.at(segment)->setFixedWidth(int(width));
}

QString SQLiteToolbarSegmentedControl::toolTip(int segment) const
{
    return m_buttons.at(segment)->toolTip();
}

void SQLiteToolbarSegmentedControl::setToolTip(int segment, const QString& toolTip)
{
    m_buttons.at(segment)->setToolTip(toolTip);
}

QToolButton* SQLiteToolbarSegmentedControl::button(int segment) const
{
    // Unlike at(), value() answers a number out of range with null.
    return m_buttons.value(segment);
}

#include "moc_SQLiteToolbarSegmentedControl.cpp"
