#pragma once

#include "QBSharedExport.h"

#include <QBCore/Platform/QBRange.h>

#include <QColor>
#include <QList>
#include <QStyledItemDelegate>

#include <memory>

class QBDatabaseTreeEntrySearchResult;
class QBOutlineView;

// The cells of the database tree, chosen by the entry's cell identifier (the
// cell class name): "MorrowGeneralTableCellView" (one line),
// "MorrowColumnDetailsTableCellView" (a name and a details line),
// "MorrowServerDetailsTableCellView" (host in capitals with its badges, the
// version, a colour bar under the icon), "MorrowErrorDetailsTableCellView"
// (two fixed lines), "MorrowSQLiteHeaderTableCellView" (a header without
// icon). Each cell draws its icon, or the spinner in its place while the
// entry loads, the context button over the icon on the row under the
// pointer, and the yellow highlight of a search hit. An identifier that
// names no cell draws an empty row.
class QBSHARED_EXPORT MorrowDatabaseTreeCellView : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit MorrowDatabaseTreeCellView(QBOutlineView* outline);

    static bool isKnownCellIdentifier(const QString& identifier);
    // The character ranges a search result marks in the text: its range when
    // it lies inside the text, else (for a range of no length) its fuzzy
    // positions inside the text; none otherwise.
    static QList<QBRange> highlightedRanges(const QString& text, const QBDatabaseTreeEntrySearchResult* result);
    // Yellow at alpha 0.25.
    static QColor highlightColor();
    // The left offset of the icon: 12 for the server cell, 2 otherwise.
    static int imageViewLeftOffset(const QString& identifier);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void drawText(QPainter* painter, const QRect& rect, const QString& text, const QFont& font, const QColor& color,
                  const QBDatabaseTreeEntrySearchResult* highlight, Qt::Alignment alignment = Qt::AlignVCenter) const;
    void drawSpinner(QPainter* painter, const QRect& rect, const QColor& color) const;

    QBOutlineView* m_outline;
};
