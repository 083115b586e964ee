/*
 * Paints a one-line title with an icon, its leading part dimmed and the rest in full colour.
 * setTitle() stores the content and requests layout and repainting, and paintEvent() then shortens
 * the text to fit and splits it by m_secondaryLength. A left-button release and a context-menu
 * event are passed on as signals for the owner to act on.
 */
#include "Tabs/SQLiteToolbarTitleField.h"

#include "Outline/VerticalCenterTextFieldCell.h"

#include <MorrowHelpers/Controls/Sidebar/SidebarStateManager.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBSharedOSX/ConnectionWindow/MorrowConnectionWindowImages.h>

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

// ---- Title field ----

SQLiteToolbarTitleField::SQLiteToolbarTitleField(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SQLiteToolbarTitleField::setTitle(const QIcon& icon, const QString& text, int secondaryLength)
{
    m_icon = icon;
    m_text = text;
    m_secondaryLength = secondaryLength;
    // The size hint depends on the text, so the layout has to ask for it again; update() repaints
    // even if the size stays the same.
    updateGeometry();
    update();
}

QSize SQLiteToolbarTitleField::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The icon's 20 points, the text, and the cell's margins.
    return {20 + metrics.horizontalAdvance(m_text.isEmpty() ? placeholder() : m_text) + 12, std::max(24, metrics.height() + 4)};
}

QSize SQLiteToolbarTitleField::minimumSizeHint() const
{
    // Lets a layout squeeze a long title down to 100 points, where paintEvent() elides its middle.
    return {100, sizeHint().height()};
}

void SQLiteToolbarTitleField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect bounds = rect();
    const QFontMetrics metrics(font());
    // The icon sits on the text's line: its baseline offset is half the cap
    // height minus the image height, rounded half away from zero.
    const double offset = std::round((metrics.capHeight() - 16) / 2.0);
    VerticalCenterTextFieldCell cell(m_text.isEmpty() ? placeholder() : m_text);
    cell.setFont(font());
    const QRectF textRect = cell.drawingRectForBounds(QRectF(bounds).adjusted(20, 0, 0, 0));
    const double baseline = textRect.top() + metrics.ascent();
    // With a cap height of 10 the offset is -3. At baseline 20 the icon's top is then 20 - 16 + 3
    // = 7 and its middle 15, halfway up the capitals.
    if (!m_icon.isNull())
        m_icon.paint(&painter, QRect(2, int(baseline - 16 - offset), 16, 16));
    const QString shown = metrics.elidedText(cell.stringValue(), Qt::ElideMiddle, int(textRect.width()));
    const QColor label = palette().color(QPalette::WindowText);
    QColor secondary = label;
    secondary.setAlphaF(0.55f);
    painter.setFont(font());
    // The placeholder is dimmed as a whole, and returning here keeps it out of the split, which is
    // meant for m_text.
    if (m_text.isEmpty()) {
        painter.setPen(secondary);
        painter.drawText(textRect, int(Qt::AlignLeft | Qt::AlignTop), shown);
        return;
    }
    // For "main/users" with a secondary length of 5, the name is "users" and the dimmed prefix
    // "main/".
    const QString name = m_text.mid(m_secondaryLength);
    // Eliding may cut into the name. If the name survived whole, everything before it, ellipsis
    // included, is the prefix; otherwise no split point is left and the text is drawn in one
    // colour.
    if (shown.endsWith(name) && shown.size() >= name.size()) {
        const QString prefix = shown.left(shown.size() - name.size());
        painter.setPen(secondary);
        painter.drawText(textRect, int(Qt::AlignLeft | Qt::AlignTop), prefix);
        painter.setPen(label);
        // Moved right by the prefix's width so that the two draws read as one line.
        painter.drawText(textRect.adjusted(metrics.horizontalAdvance(prefix), 0, 0, 0), int(Qt::AlignLeft | Qt::AlignTop), name);
    } else {
        painter.setPen(label);
        painter.drawText(textRect, int(Qt::AlignLeft | Qt::AlignTop), shown);
    }
}

void SQLiteToolbarTitleField::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go of the button outside the field does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void SQLiteToolbarTitleField::contextMenuEvent(QContextMenuEvent* event)
{
    Q_EMIT menuRequested(event->globalPos());
    event->accept();
}

#include "moc_SQLiteToolbarTitleField.cpp"
