/*
 * Splits one button into a click area and an arrow area by comparing the pointer's x with
 * m_lineOffset. A left press on the arrow opens the menu at once; one elsewhere starts tracking,
 * which the move handler updates and the release handler ends, sending action() if the pointer was
 * last inside. These paths bypass QPushButton's own mouse handling, so they do not emit clicked().
 * The menu's show and hide signals drive m_menuIsOpen, which paintEvent() reads to move the
 * highlight from the click area to the arrow.
 */
#include "Controls/MorrowComboPopupButton.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

MorrowComboPopupButton::MorrowComboPopupButton(const QString& title, ControlSize size, QWidget* parent)
    : QPushButton(title, parent)
{
    switch (size) {
    case ControlSize::Mini: m_lineOffset = 13; break;
    case ControlSize::Small: m_lineOffset = 15; break;
    case ControlSize::Regular: m_lineOffset = 17; break;
    }
    // QPushButton's own clicked() is never used as the button's action.
    setAutoDefault(false);
}

QMenu* MorrowComboPopupButton::popupMenu() const
{
    return m_menu;
}

void MorrowComboPopupButton::setPopupMenu(QMenu* menu)
{
    // Without this the old menu would go on changing m_menuIsOpen, and setting the same menu twice
    // would connect the handlers twice.
    if (m_menu)
        disconnect(m_menu, nullptr, this, nullptr);
    m_menu = menu;
    if (!menu)
        return;
    connect(menu, &QMenu::aboutToShow, this, [this] {
        m_menuIsOpen = true;
        update();
    });
    connect(menu, &QMenu::aboutToHide, this, [this] {
        m_menuIsOpen = false;
        update();
    });
}

void MorrowComboPopupButton::performClick()
{
    if (isSignalConnected(QMetaMethod::fromSignal(&MorrowComboPopupButton::action)))
        Q_EMIT action();
}

// A button 100 wide and 24 high with offset 17 gives x 0 to 83 and y 2 to 21.
QRect MorrowComboPopupButton::clickTrackingRect() const
{
    // Qt's views are flipped: down by 2, 4 shorter, narrower by the arrow area.
    return QRect(0, 2, width() - (m_lineOffset - 1), height() - 4);
}

void MorrowComboPopupButton::openMenu()
{
    if (!m_menu || m_menu->actions().isEmpty())
        return;
    // Above the button, its left edge 2 points in.
    const QSize menuSize = m_menu->sizeHint();
    // A menu 120 high is placed at y -120, so its bottom edge meets the button's top.
    m_menu->popup(mapToGlobal(QPoint(2, -menuSize.height())));
}

void MorrowComboPopupButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QPushButton::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    // With width 100 and offset 17, x 83 and beyond belongs to the arrow.
    if (point.x() + m_lineOffset >= width()) {
        openMenu();
        event->accept();
        return;
    }
    // A press in the top or bottom 2 points still starts tracking, but with the button up;
    // dragging into the rectangle then presses it.
    m_tracking = true;
    m_inside = clickTrackingRect().contains(point);
    setDown(m_inside);
    event->accept();
}

void MorrowComboPopupButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_tracking) {
        QPushButton::mouseMoveEvent(event);
        return;
    }
    const bool inside = clickTrackingRect().contains(event->position().toPoint());
    // Touches the down state only when the pointer crosses the edge, not on every move.
    if (inside != m_inside) {
        m_inside = inside;
        setDown(inside);
    }
    event->accept();
}

void MorrowComboPopupButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_tracking) {
        QPushButton::mouseReleaseEvent(event);
        return;
    }
    // The last press or drag position decides, not the release's own.
    const bool click = m_inside;
    // Cleared before performClick(), so whatever handles action() finds the button up and tracking
    // over. The result was copied first because m_inside is reset here.
    m_tracking = m_inside = false;
    setDown(false);
    if (click)
        performClick();
    event->accept();
}

// Handles the keys without the base class, so Space and Return send action() on the key press.
// Alt+Down is the keyboard's way to the menu.
void MorrowComboPopupButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        performClick();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) {
        openMenu();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

QSize MorrowComboPopupButton::sizeHint() const
{
    QSize size = QPushButton::sizeHint();
    // Adds the arrow area, so the title keeps the width a plain button would give it.
    size.rwidth() += m_lineOffset;
    return size;
}

void MorrowComboPopupButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Width 100 and offset 17 put the split at 82.5: the title gets 81 points, the divider stands
    // at 82.5, and the arrow starts at 84 and is 12 wide.
    const double split = width() - m_lineOffset - 0.5;
    // While the menu is open, the click area draws un-highlighted.
    m_shouldDrawNonHighlightState = m_menuIsOpen;
    if (m_shouldDrawNonHighlightState)
        option.state &= ~QStyle::State_Sunken;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    // The flag is true only while the bevel is being drawn.
    m_shouldDrawNonHighlightState = false;
    if (m_menuIsOpen) {
        QColor highlight = palette().color(QPalette::Highlight);
        highlight.setAlphaF(0.35f);
        painter.fillRect(QRectF(split - 0.5, 2, m_lineOffset - 1, height() - 4), highlight);
    }
    // The title, 1 point narrower than the click area.
    QStyleOptionButton label = option;
    label.text = text();
    label.rect = QRect(0, 0, int(split) - 1, height());
    painter.drawControl(QStyle::CE_PushButtonLabel, label);
    // The divider and the arrow.
    QColor line = palette().color(QPalette::Mid);
    painter.setPen(line);
    painter.drawLine(QPointF(split, 5), QPointF(split, height() - 5));
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = QRect(int(split) + 2, (height() - 8) / 2, m_lineOffset - 5, 8);
    painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);
}

#include "moc_MorrowComboPopupButton.cpp"
