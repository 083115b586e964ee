/*
 * Holds the text and font of a header cell, which can report its size and draw itself on a given
 * painter. The font stays a default QFont, as the class offers no way to set it.
 */
#pragma once

#include "MorrowSQLiteMacOSExport.h"

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// A plain cell of header rows.
class MORROWSQLITEMACOS_EXPORT OutlineHeaderCell {
public:
    OutlineHeaderCell() = default;
    QString stringValue() const { return m_text; }
    void setStringValue(const QString& text) { m_text = text; }
    QFont font() const { return m_font; }
    bool truncatesTail() const { return true; }
    bool isSelectable() const { return true; }
    QSizeF cellSize() const;
    void drawWithFrame(QPainter* painter, const QRectF& frame, const QColor& color) const;

private:
    QString m_text;
    QFont m_font;
};
