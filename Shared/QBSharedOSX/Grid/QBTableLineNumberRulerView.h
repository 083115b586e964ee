#pragma once

#include "QBSharedExport.h"

#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QPointer>

#include <array>
#include <functional>
#include <set>

class QBSpreadSheetTable;

// The row numbers down the left of a grid, in place of the table's vertical
// header: numbers from 1, a width that grows with the digits of the row
// count, whole-row selection by clicking and dragging on the numbers, and
// the numbers of rows that hold selected cells in the selection colour.
// Main thread only.
class QBSHARED_EXPORT QBTableLineNumberRulerView : public QHeaderView {
    Q_OBJECT

public:
    explicit QBTableLineNumberRulerView(QBSpreadSheetTable* tableView);
    ~QBTableLineNumberRulerView() override;

    // The width for the table's row count (at least 100): the digits of the
    // count as "8"s, plus 10, at least 22, rounded up.
    int requiredThickness() const;
    int ruleThickness() const { return m_thickness; }
    // Re-judges the width when the count crossed a power of ten, and redraws.
    void updateThickness();
    void updateLines(bool full = false);

    const std::set<quint64>& selectedLineNumbers() const { return m_selected; }
    // The table's selection becomes exactly these whole rows.
    void setSelectedLineNumbers(const std::set<quint64>& rows);
    // Empties the ruler's own selection; the table's stays.
    void clearLineSelections();
    void toggleSingleRowHighlight(bool extend, quint64 row);

    using TopBlock = std::function<void(QWidget* view, const QPoint& point)>;
    void setOnTopBlock(TopBlock block) { m_onTopBlock = std::move(block); }
    void setTopImage(const QIcon& icon);

    QColor backgroundColor() const { return m_backgroundColor; }
    // An invalid colour restores the default.
    void setBackgroundColor(const QColor& color);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    QColor selectedTextColor() const { return m_selectedTextColor; }
    void setSelectedTextColor(const QColor& color) { m_selectedTextColor = color; }
    QFont rulerFont() const { return m_font; }
    quint64 rowCount() const { return m_rowCount; }
    qint64 dragSelectionStartLine() const { return m_dragStart; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applySelectionToTable();
    static int digitsOf(quint64 value);

    QBSpreadSheetTable* m_table;
    std::set<quint64> m_selected;
    std::vector<std::pair<quint64, quint64>> m_previousRowSelection;
    bool m_seenRowSelection = false;
    qint64 m_dragStart = -1;
    TopBlock m_onTopBlock;
    QIcon m_topImage;
    QFont m_font;
    QColor m_textColor;
    QColor m_selectedTextColor;
    QColor m_backgroundColor;
    quint64 m_rowCount = 0;
    int m_thickness = 0;
    // Measured once per number of digits (0: not yet): the font never changes.
    mutable std::array<int, 21> m_thicknessForDigits{};
};
