/*
 * Paints a cell in two passes: the style draws the item without its text, then a text layout draws
 * the owner's styled text over it in one line. The styled text is asked for by row and selection
 * state at each paint, and its runs are fitted to the elided string.
 */
#include "MorrowDesignerStyledTextDelegate.h"

#include <QBCore/Text/QBStyledText.h>

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

MorrowDesignerStyledTextDelegate::MorrowDesignerStyledTextDelegate(StyledTextFunction function, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_function(std::move(function))
{
}

void MorrowDesignerStyledTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // initStyleOption has filled in the model's text; left there, the style would draw it beneath
    // the styled one.
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    if (!m_function)
        return;
    const bool selected = option.state & QStyle::State_Selected;
    const QBStyledText styled = m_function(index.row(), selected);
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &background, widget).adjusted(2, 0, -2, 0);
    // Eliding at the right keeps the start of the string, so the runs' offsets into the full text
    // stay valid.
    const QString elided = option.fontMetrics.elidedText(styled.string(), Qt::ElideRight, textRect.width());
    QList<QTextLayout::FormatRange> formats;
    for (const QBStyledText::Run& run : styled.runs()) {
        // Stopping here relies on the runs coming in ascending order of location.
        if (run.range.location >= elided.size())
            break;
        QTextCharFormat format;
        // Only the foreground is taken over, so a run's bold or other font cannot make the line
        // wider than the elided width.
        if (run.format.hasProperty(QTextFormat::ForegroundBrush))
            format.setForeground(run.format.foreground());
        else
            format.setForeground(option.palette.brush(selected ? QPalette::HighlightedText : QPalette::Text));
        // Cuts a run at the end of the elided text: with 10 characters left, a run at 6 of length
        // 8 becomes 4 long.
        formats.append({int(run.range.location), int(std::min<qint64>(run.range.length, elided.size() - run.range.location)),
                        format});
    }
    QTextLayout layout(elided, option.font);
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(textRect.width());
    layout.endLayout();
    painter->save();
    // The pen colours any text that no run covers.
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const qreal y = textRect.top() + (textRect.height() - line.height()) / 2;
    layout.draw(painter, QPointF(textRect.left(), y));
    painter->restore();
}

#include "moc_MorrowDesignerStyledTextDelegate.cpp"
