/*
 * Draws the line numbers down the table's left side and lets whole rows be picked there. Presses
 * and drags change a set of rows kept here, which is then pushed to the table as its new
 * selection; in the other direction, the table's row selection signal leads to a repaint. The
 * width depends on the number of digits in the row count, and a new width reaches the table
 * through geometriesChanged. The table's corner button is watched through an event filter, so that
 * it runs the same callback as the context menu.
 */
#include "Grid/QBTableLineNumberRulerView.h"

#include "Grid/QBSpreadSheetTable.h"

#include <MorrowCore/Grid/QBSpreadsheetSelectionHelper.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetricsF>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QThread>

#include <cmath>

namespace {

const QColor kDefaultBackground(236, 236, 236);

} // namespace

QBTableLineNumberRulerView::QBTableLineNumberRulerView(QBSpreadSheetTable* tableView)
    : QHeaderView(Qt::Vertical, tableView), m_table(tableView)
{
    m_font = QApplication::font();
    m_font.setPointSizeF(std::max(7.0, m_font.pointSizeF() - 2));
    setFont(m_font);
    m_textColor = QColor::fromRgbF(0.42f, 0.42f, 0.42f);
    m_selectedTextColor = palette().color(QPalette::Highlight);
    m_backgroundColor = kDefaultBackground;
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Fixed);
    m_table->setVerticalHeader(this);
    // Counting at least 100 rows keeps the ruler three digits wide for small tables, so it doesn't
    // change width between 9 and 10 rows.
    m_rowCount = quint64(std::max<qint64>(m_table->rowCountInTable(), 100));
    m_thickness = requiredThickness();
    connect(m_table, &QBSpreadSheetTable::rowSelectionDidChange, this, [this] {
        const auto rows = m_table->selectedRowRuns();
        // The flag lets the first signal through even when its runs are empty and so equal the
        // initial previous value.
        if (!m_seenRowSelection || rows != m_previousRowSelection) {
            m_seenRowSelection = true;
            m_previousRowSelection = rows;
            viewport()->update();
        }
    });
    // The table's top-left corner opens the grid's menu.
    if (auto* corner = m_table->findChild<QAbstractButton*>())
        corner->installEventFilter(this);
    updateLines(true);
}

QBTableLineNumberRulerView::~QBTableLineNumberRulerView() = default;

// The value must be at least 1, as the logarithm of 0 is not finite. 999 gives floor(2.99) + 1 =
// 3, 1000 gives 4.
int QBTableLineNumberRulerView::digitsOf(quint64 value)
{
    return int(std::floor(std::log10(double(value)))) + 1;
}

// The text is measured once per digit count and kept; a stored 0 means not measured yet. The
// stored widths hold for the font set in the constructor.
int QBTableLineNumberRulerView::requiredThickness() const
{
    const quint64 n = quint64(std::max<qint64>(m_table->rowCountInTable(), 100));
    const int digits = digitsOf(n);
    int& thickness = m_thicknessForDigits[size_t(digits)];
    if (thickness == 0) {
        const double w = QFontMetricsF(m_font).horizontalAdvance(QString(digits, QLatin1Char('8')));
        thickness = int(std::ceil(std::max(w + 10, 22.0)));
    }
    return thickness;
}

// Only a change in the number of digits lays the table out again: going from 100 to 999 rows just
// repaints, 999 to 1000 widens. The old count is replaced after the comparison, which needs both.
void QBTableLineNumberRulerView::updateThickness()
{
    Q_ASSERT_X(QThread::currentThread() == qApp->thread(), "QBTableLineNumberRulerView",
               "Function must be on the main thread.");
    const quint64 m = quint64(std::max<qint64>(m_table->rowCountInTable(), 100));
    if (m_rowCount != 0 && digitsOf(m_rowCount) != digitsOf(m)) {
        m_thickness = requiredThickness();
        // The table lays its margins out again from the new size hint.
        Q_EMIT geometriesChanged();
    }
    m_rowCount = m;
    viewport()->update();
}

void QBTableLineNumberRulerView::updateLines(bool full)
{
    if (full) {
        const int required = requiredThickness();
        if (m_thickness != required) {
            m_thickness = required;
            Q_EMIT geometriesChanged();
        }
    }
    updateThickness();
}

QSize QBTableLineNumberRulerView::sizeHint() const
{
    // The table asks only for the width. The base would measure the contents
    // of two hundred rows again after every reset, on each hand-over.
    return QSize(m_thickness, defaultSectionSize());
}

void QBTableLineNumberRulerView::setSelectedLineNumbers(const std::set<quint64>& rows)
{
    m_selected = rows;
    applySelectionToTable();
}

// Empties the ruler's own set only; the table's selection stays as it is.
void QBTableLineNumberRulerView::clearLineSelections()
{
    m_selected.clear();
    viewport()->update();
}

// Membership is read before the set is cleared, so a plain click on a selected row deselects it.
// With rows 3 and 5 selected, a plain click on 5 leaves none, a plain click on 4 leaves only 4,
// and an extending click on 5 leaves 3.
void QBTableLineNumberRulerView::toggleSingleRowHighlight(bool extend, quint64 row)
{
    const bool wasSelected = m_selected.count(row) != 0;
    if (!extend)
        m_selected.clear();
    if (wasSelected)
        m_selected.erase(row);
    else
        m_selected.insert(row);
    applySelectionToTable();
}

void QBTableLineNumberRulerView::applySelectionToTable()
{
    // The copy is written back after the table's calls, so the requested rows stay marked even if
    // those calls empty the set. Deselecting comes first because selectRowIndexes only adds rows.
    const auto selected = m_selected;
    m_table->deselectAll();
    // The table's call clears the ruler through clearLineNumberSelection only on its own events.
    m_table->selectRowIndexes(selected);
    m_selected = selected;
    viewport()->update();
    m_table->viewport()->update();
}

void QBTableLineNumberRulerView::setTopImage(const QIcon& icon)
{
    m_topImage = icon;
    if (auto* corner = m_table->findChild<QAbstractButton*>())
        corner->update();
}

void QBTableLineNumberRulerView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color.isValid() ? color : kDefaultBackground;
    viewport()->update();
}

void QBTableLineNumberRulerView::setTextColor(const QColor& color)
{
    m_textColor = color;
    viewport()->update();
}

// The background must be filled before the base class draws the sections, and the edge line after
// them. The first painter ends with its block, since only one painter may be active on the
// viewport at a time.
void QBTableLineNumberRulerView::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), m_backgroundColor);
    }
    QHeaderView::paintEvent(event);
    QPainter painter(viewport());
    painter.setPen(QColor::fromRgbF(0.58f, 0.58f, 0.58f));
    const qreal x = viewport()->width() - 0.5;
    painter.drawLine(QPointF(x, 0), QPointF(x, viewport()->height()));
}

// Two marks are independent here: the tinted band shows rows in the ruler's own set, while the
// coloured number shows that the table has some selected cell in the row.
void QBTableLineNumberRulerView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const quint64 row = quint64(logicalIndex);
    const int width = viewport()->width();
    painter->save();
    if (m_selected.count(row)) {
        // Borders are drawn only at the ends of a run: with rows 4 to 6 selected, above 4 and
        // below 6. Testing row > 0 first keeps the unsigned subtraction from wrapping.
        const bool above = row > 0 && m_selected.count(row - 1);
        const bool below = m_selected.count(row + 1);
        QColor fill = m_selectedTextColor;
        fill.setAlphaF(0.22f);
        painter->fillRect(QRect(0, rect.top(), width - 1, rect.height()), fill);
        QColor border = m_selectedTextColor;
        border.setAlphaF(0.6f);
        painter->setPen(border);
        if (!above)
            painter->drawLine(0, rect.top(), width - 2, rect.top());
        if (!below)
            painter->drawLine(0, rect.bottom(), width - 2, rect.bottom());
    }
    const bool rowSelected = m_table->selectionHelper().isAnyCellInRowSelected(row);
    painter->setFont(m_font);
    painter->setPen(rowSelected ? m_selectedTextColor : m_textColor);
    const QRect label(0, rect.top(), width - 5, rect.height());
    painter->drawText(label, int(Qt::AlignRight | Qt::AlignVCenter), QString::number(row + 1));
    painter->restore();
}

void QBTableLineNumberRulerView::mousePressEvent(QMouseEvent* event)
{
    m_table->setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const bool extend = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    const int row = logicalIndexAt(event->position().toPoint());
    // A press below the last row selects nothing, and the -1 makes the following moves do nothing.
    if (row < 0) {
        m_dragStart = -1;
        return;
    }
    m_dragStart = row;
    toggleSingleRowHighlight(extend, quint64(row));
}

// Replaces the whole selection with the rows between the press and the pointer, in either
// direction: pressing on 7 and dragging to 4 gives 4 to 7. Rows picked earlier with an extending
// click are dropped.
void QBTableLineNumberRulerView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragStart < 0 || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint point = event->position().toPoint();
    const int row = logicalIndexAt(point);
    if (row >= 0) {
        const quint64 first = quint64(std::min<qint64>(m_dragStart, row));
        const quint64 last = quint64(std::max<qint64>(m_dragStart, row));
        std::set<quint64> rows;
        for (quint64 index = first; index <= last; ++index)
            rows.insert(index);
        setSelectedLineNumbers(rows);
    }
    // Dragging past an edge scrolls the table.
    if (point.y() < 0)
        m_table->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (point.y() > viewport()->height())
        m_table->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}

void QBTableLineNumberRulerView::mouseReleaseEvent(QMouseEvent*) {}

// Qt sends this in place of the second press, so two quick clicks toggle the row twice.
void QBTableLineNumberRulerView::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

void QBTableLineNumberRulerView::contextMenuEvent(QContextMenuEvent* event)
{
    // The ruler shows the table's context menu.
    if (m_onTopBlock)
        m_onTopBlock(m_table, m_table->viewport()->mapFrom(this, event->pos()));
}

bool QBTableLineNumberRulerView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // The corner click is handled whether or not an action is set.
        if (m_onTopBlock)
            m_onTopBlock(m_table, QPoint(requiredThickness() + 1, 1));
        // Consuming the press keeps the corner button from doing its usual select all.
        return true;
    }
    if (event->type() == QEvent::Paint && m_onTopBlock && !m_topImage.isNull()) {
        auto* corner = static_cast<QWidget*>(watched);
        QPainter painter(corner);
        painter.fillRect(corner->rect(), m_backgroundColor);
        const QSize size(12, 12);
        // Centres the icon; a corner lower than 12 pixels would give a negative top, which is held
        // at 0.
        const QRect target((corner->width() - size.width()) / 2, std::max(0, (corner->height() - size.height()) / 2),
                           size.width(), size.height());
        m_topImage.paint(&painter, target);
        return true;
    }
    return QHeaderView::eventFilter(watched, event);
}

#include "moc_QBTableLineNumberRulerView.cpp"
