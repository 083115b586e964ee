#pragma once

#include "QBSharedExport.h"
#include <QBCore/Platform/QBRange.h>

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QVariantMap>
#include <QWidget>

#include <memory>

class QBTextLineIndex;
class QPlainTextEdit;
class QTextDocument;

// The line-number gutter at the left edge of a text view: one number per
// line of the text's line index for the lines in view, the lines holding the
// selection in a contrasting colour; a click or drag selects whole lines.
// Positions and numbers follow the line index; the current lines, clicks and
// line selection count line feeds only.
class QBSHARED_EXPORT NoodleLineNumberView : public QWidget {
    Q_OBJECT

public:
    explicit NoodleLineNumberView(QPlainTextEdit* client);
    ~NoodleLineNumberView() override;

    QPlainTextEdit* clientView() const { return m_client; }
    void setClientView(QPlainTextEdit* client);

    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    qreal minimumWidth() const { return m_minimumWidth; }
    void setMinimumWidth(qreal width);
    quint64 startingLineNumber() const { return m_startingLineNumber; }
    void setStartingLineNumber(quint64 number);
    const QVariantMap& decorations() const { return m_decorations; }
    void setDecorations(const QVariantMap& decorations);
    quint64 selectedLineNumber() const { return 0; }
    bool showsLineNumbers() const { return m_showsLineNumbers; }
    void setShowsLineNumbers(bool shows);
    bool drawSeperator() const { return m_drawSeperator; }
    void setDrawSeperator(bool draw) { m_drawSeperator = draw; update(); }
    QColor currentLineColor() const { return m_currentLineColor; }
    qreal digitWidth() const { return m_digitWidth; }

    // The width the gutter needs; 0 without a client.
    qreal requiredThickness() const;
    static qreal thicknessFor(qint64 lineCount, quint64 startingLineNumber, qreal digitWidth, qreal decorationWidth,
                              qreal minimumWidth, bool showsLineNumbers);
    qreal ruleThickness() const { return m_ruleThickness; }
    // A blank band of the gutter's colour after the numbers, beyond the rule
    // thickness: the client keeps it as a fixed margin before its text,
    // also when the text is scrolled sideways.
    qreal trailingMargin() const { return m_trailingMargin; }
    void setTrailingMargin(qreal value) { m_trailingMargin = value; }
    qint64 lineCount() const;
    QBRange calculateCurrentLineNumberRange() const;
    QBRange currentLineRange() const { return m_currentLineRange; }
    bool highlightEmptySelectedLines() const;
    // A line's first row, in the gutter's coordinates.
    QRectF wholeLineRectForLine(qint64 line) const;
    qint64 lineNumberForLocation(qreal y) const;
    qreal decorationColumnWidth() const { return 0; }
    // The numbers drawn by the last pass, in order, with their rectangles.
    const QList<QPair<QString, QRectF>>& drawnNumbers() const { return m_drawnNumbers; }

    // A tag pointing right in the colour, cached by colour for one size.
    QImage defaultMarkerImageWithSize(QSize size, const QColor& color);
    // Draws a marker into the rectangle, inset 5 on the left, on whole pixels.
    void drawMarkerInRect(QPainter& painter, const QRectF& rect, const QColor& color);

    void redrawIfLineNumberChanged();
    void selectLines(qint64 firstLine, qint64 count);
    // Sets the thickness anew when it differs by a point or more.
    void adoptRequiredThickness();

Q_SIGNALS:
    void requiredThicknessChanged(qreal thickness);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void updateTextAttributes();
    void updateDigitWidthCache();
    void recomputeThickness();
    void drawLineNumber(QPainter& painter, qint64 line, const QRectF& rect, bool highlight);
    // The line index of the client's text (its own when it keeps one).
    const QBTextLineIndex& lineIndex() const;
    qint64 lineAtPoint(QPointF point) const;

    QPointer<QPlainTextEdit> m_client;
    QFont m_font;
    QColor m_textColor;
    QColor m_backgroundColor;
    qreal m_minimumWidth = 24;
    quint64 m_startingLineNumber = 1;
    QVariantMap m_decorations;
    bool m_showsLineNumbers = true;
    bool m_drawSeperator = true;

    qreal m_digitWidth = 0;
    QColor m_currentLineColor;
    QBRange m_currentLineRange{QBNotFound, QBNotFound};
    qint64 m_dragStartLine = -1;
    qreal m_ruleThickness = 0;
    qreal m_trailingMargin = 0;
    QList<QPair<QString, QRectF>> m_drawnNumbers;
    mutable std::unique_ptr<QBTextLineIndex> m_fallbackIndex;
    QList<QMetaObject::Connection> m_connections;
    QHash<QString, QImage> m_markerImages;
    QSize m_markerImageSize;
};
