#pragma once

#include "MorrowSQLiteMacOSExport.h"

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// The platform's answers of a cell's hit test that these cells give.
enum class SQLiteCellHit { None, ContentArea };

// The drawing the cells share.
namespace SQLiteTreeCells {
// The margin a text field cell keeps on either side of its text.
constexpr double kTextMargin = 2;
QSizeF textSize(const QFont& font, const QString& text);
void drawText(QPainter* painter, const QRectF& rect, const QFont& font, const QColor& color, const QString& text,
              Qt::TextElideMode elide, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);
} // namespace SQLiteTreeCells

