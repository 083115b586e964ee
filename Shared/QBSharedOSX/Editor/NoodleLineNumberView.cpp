/*
 * Draws line numbers beside a text view and turns clicks and drags on them into line selections.
 * Signals from the client trigger repaints, and a text change first checks whether the gutter
 * needs another width, which is announced by requiredThicknessChanged. Each paint finds the lines
 * in view, asks the client where each one sits, and records both the current line range and the
 * numbers drawn. Later range checks compare against that recorded range, so it describes the last
 * paint and not the live selection.
 */
#include "Editor/NoodleLineNumberView.h"

#include "Editor/QBTextStorage.h"

#include <MorrowCore/Highlighting/QBTextDocumentString.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Extensions/ColorDarkLight.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Timing/MachTimer.h>
#include <QBNXMultiCursorTextView/QBNXMultiCursorTextView.h>

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPolygonF>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace {

QFont defaultGutterFont()
{
    QFont font(QStringLiteral("Menlo"));
    // The hint steers Qt to another fixed-width font where Menlo is not installed.
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(11);
    return font;
}

QColor calibratedWhite(double white)
{
    return QColor::fromRgbF(float(white), float(white), float(white), 1.0f);
}

// Counts blocks before the position, clamped to the text. In "a\nb" positions 0 and 1 give 0, and
// positions 2 and 3 give 1.
qint64 lineFeedsBefore(const QTextDocument* document, qint64 position)
{
    const qint64 clamped = std::clamp<qint64>(position, 0, QBTextDocumentString::length(document));
    return document->findBlock(int(clamped)).blockNumber();
}

} // namespace

NoodleLineNumberView::NoodleLineNumberView(QPlainTextEdit* client)
    : QWidget(client), m_font(defaultGutterFont()), m_textColor(calibratedWhite(0.42)),
      m_backgroundColor(calibratedWhite(0.94))
{
    // Qt does not clear the widget before painting, so paintEvent must fill the whole dirty area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
    updateTextAttributes();
    // Has to come before setClientView, which computes the first thickness from the digit width.
    updateDigitWidthCache();
    setClientView(client);
}

NoodleLineNumberView::~NoodleLineNumberView()
{
    QBLog(QString::asprintf("NoodleLineNumberView dealloc started %p", this));
    for (const QMetaObject::Connection& connection : m_connections)
        disconnect(connection);
    QBLog(QString::asprintf("NoodleLineNumberView dealloc finished %p", this));
}

void NoodleLineNumberView::setClientView(QPlainTextEdit* client)
{
    QBLog(
        QString::asprintf("NoodleLineNumberView (%p) setClientView: %p. IsMainThread: %s.", this, client,
                          QThread::currentThread() == thread() ? "YES" : "NO"));
    // Drop the old client's signals first, or it would go on repainting and resizing this gutter.
    for (const QMetaObject::Connection& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    m_client = client;
    if (!client)
        return;
    // Redrawn when the text, its layout or the scroll position change.
    QPointer<NoodleLineNumberView> weak(this);
    // The weak pointer turns the block into a no-op if the gutter is destroyed before it runs.
    const auto redisplay = [weak]() {
        fc_executeOnMainThread([weak]() {
            if (weak)
                weak->update();
        });
    };
    m_connections.append(connect(client, &QPlainTextEdit::updateRequest, this, [this](const QRect&, int) { update(); }));
    // Only a thickness that changed lays the view out again: laying it out
    // sizes the text's viewport anew, which repaints both scroll bars.
    m_connections.append(connect(client, &QPlainTextEdit::textChanged, this, [this]() {
        adoptRequiredThickness();
        update();
    }));
    m_connections.append(connect(client->verticalScrollBar(), &QScrollBar::valueChanged, this, redisplay));
    recomputeThickness();
}

void NoodleLineNumberView::setFont(const QFont& font)
{
    m_font = font;
    updateTextAttributes();
    // The thickness is a multiple of the digit width, so this must precede recomputeThickness.
    updateDigitWidthCache();
    recomputeThickness();
    update();
}

void NoodleLineNumberView::setTextColor(const QColor& color)
{
    m_textColor = color;
    // Replaces an invalid colour by the default grey before the repaint uses it.
    updateTextAttributes();
    update();
}

void NoodleLineNumberView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void NoodleLineNumberView::setMinimumWidth(qreal width)
{
    m_minimumWidth = width;
    recomputeThickness();
    update();
}

void NoodleLineNumberView::setStartingLineNumber(quint64 number)
{
    m_startingLineNumber = number;
    update();
}

void NoodleLineNumberView::setDecorations(const QVariantMap& decorations)
{
    m_decorations = decorations;
    recomputeThickness();
    update();
}

void NoodleLineNumberView::setShowsLineNumbers(bool shows)
{
    m_showsLineNumbers = shows;
    recomputeThickness();
    update();
}

void NoodleLineNumberView::updateTextAttributes()
{
    if (!m_textColor.isValid())
        m_textColor = calibratedWhite(0.42);
    const QColor background = m_backgroundColor.isValid() ? m_backgroundColor : calibratedWhite(0.94);
    const QColor rgb = background.toRgb();
    // The highlight colour starts from the background's opposite: the default grey 0.94 becomes
    // 0.06. It is then pushed further the same way, dark ones darker and light ones lighter, to
    // stand out from the background.
    const QColor inverse = QColor::fromRgbF(1.0f - rgb.redF(), 1.0f - rgb.greenF(), 1.0f - rgb.blueF(), rgb.alphaF());
    m_currentLineColor = QBColor::isDark(inverse) ? QBColor::darkerColor(inverse) : QBColor::lighterColor(inverse);
}

// Takes the widest of the ten digits, so that any number fits even in a font whose digits differ
// in width.
void NoodleLineNumberView::updateDigitWidthCache()
{
    const QFontMetricsF metrics(m_font);
    qreal widest = 0;
    for (int digit = 0; digit <= 9; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QString::number(digit)));
    m_digitWidth = widest;
}

// Room for the longest number with 5 on either side, but not less than the minimum. With 120 lines
// from 1, digits 7 wide, no decorations and a minimum of 24, it is 3 * 7 + 5 + 5 = 31; with 5
// lines the sum is 17, so 24 wins.
qreal NoodleLineNumberView::thicknessFor(qint64 lineCount, quint64 startingLineNumber, qreal digitWidth,
                                         qreal decorationWidth, qreal minimumWidth, bool showsLineNumbers)
{
    qreal numberWidth = 0;
    if (showsLineNumbers) {
        // The last number shown, not the line count, decides the digits: 5 lines starting at 98
        // end at 102 and need three. Values below 10 count as one digit.
        const qint64 last = lineCount + qint64(startingLineNumber) - 1;
        int digits = 1;
        for (qint64 n = last; n >= 10; n /= 10)
            ++digits;
        numberWidth = digits * digitWidth + 5;
    }
    return std::ceil(std::max(decorationWidth + numberWidth + 5, minimumWidth));
}

qreal NoodleLineNumberView::requiredThickness() const
{
    if (!m_client || !m_client->document())
        return 0;
    return thicknessFor(lineCount(), m_startingLineNumber, m_digitWidth, decorationColumnWidth(), m_minimumWidth,
                        m_showsLineNumbers);
}

// Emits the signal even when the value stays the same; adoptRequiredThickness is the path that
// filters out unchanged widths.
void NoodleLineNumberView::recomputeThickness()
{
    m_ruleThickness = requiredThickness();
    Q_EMIT requiredThicknessChanged(m_ruleThickness);
}

void NoodleLineNumberView::adoptRequiredThickness()
{
    const qreal required = requiredThickness();
    // With digits 7 wide and a minimum of 24, going from 99 to 100 lines moves the width from 24
    // to 31 and signals once; edits that stay between 10 and 99 lines signal nothing.
    if (m_client && std::abs(required - m_ruleThickness) >= 1)
        recomputeThickness();
}

// Prefers the index kept by the text storage. For other documents one fallback object is created
// and then rebuilt from the whole text at each call, so a reference held by a caller stays valid
// while its contents follow the text.
const QBTextLineIndex& NoodleLineNumberView::lineIndex() const
{
    if (m_client) {
        if (const auto* storage = qobject_cast<const QBTextStorage*>(m_client->document()))
            return storage->lineIndex();
    }
    if (!m_fallbackIndex)
        m_fallbackIndex = std::make_unique<QBTextLineIndex>();
    m_fallbackIndex->rebuild(m_client ? QBTextDocumentString::string(m_client->document()) : QString());
    return *m_fallbackIndex;
}

qint64 NoodleLineNumberView::lineCount() const
{
    return m_client ? lineIndex().lineCount() : 0;
}

// Returns the first selected line, counted from 0, and the number of lines. A multi-cursor view
// answers for itself; otherwise the selection's ends are converted to line numbers.
QBRange NoodleLineNumberView::calculateCurrentLineNumberRange() const
{
    if (!m_client)
        return QBRange{QBNotFound, QBNotFound};
    if (const auto* multi = qobject_cast<const QBNXMultiCursorTextView*>(m_client.data())) {
        const QBNXRange lines = multi->selectedLineRange();
        return QBRange{lines.location, lines.length};
    }
    const QTextCursor cursor = m_client->textCursor();
    const QTextDocument* document = m_client->document();
    const qint64 first = cursor.selectionStart();
    const qint64 end = cursor.selectionEnd();
    const qint64 location = lineFeedsBefore(document, first);
    // Line feeds inside the selection, which is one less than the lines touched unless the
    // selection ends just after a line feed.
    qint64 length = lineFeedsBefore(document, end) - location;
    const QString text = QBTextDocumentString::substring(document, QBRange{end - 1, 1});
    // In "a\nb\nc", selecting 0 to 2 covers "a\n" and stays at one line, since nothing of the
    // second is selected. Selecting 0 to 3 reaches "b" and becomes two. A bare caret spans no line
    // feed and always needs the extra one.
    if (QBTextDocumentString::length(document) == 0 || end == 0)
        length += 1;
    else if (text != QStringLiteral("\n") || end - first < 2)
        length += 1;
    return QBRange{location, length};
}

// A read-only view without a selection has no line worth marking. This also decides the colour of
// the single number shown for an empty text.
bool NoodleLineNumberView::highlightEmptySelectedLines() const
{
    return m_client && (!m_client->isReadOnly() || m_client->textCursor().hasSelection());
}

QRectF NoodleLineNumberView::wholeLineRectForLine(qint64 line) const
{
    if (!m_client)
        return QRectF();
    const qint64 first = lineIndex().firstCharacterOfLine(line);
    // The index has no such line, so the caller gets an empty rectangle.
    if (first == QBNotFound)
        return QRectF();
    const qint64 position = std::min(first, QBTextDocumentString::length(m_client->document()));
    // A cursor made on a block stands at its start without working out its x
    // (which lays out and shapes the line): most lines start a block.
    const QTextBlock block = m_client->document()->findBlock(int(position));
    QTextCursor cursor = block.isValid() ? QTextCursor(block) : QTextCursor(m_client->document());
    // The line index may start a line inside a block; only then is the cursor moved to the exact
    // position.
    if (cursor.position() != position)
        cursor.setPosition(int(position));
    // The row's top and height, from the client's viewport (aligned with the gutter).
    const QRect caret = m_client->cursorRect(cursor);
    return QRectF(0, caret.top(), width(), caret.height());
}

// Ignores x, so the whole gutter width acts for the row at that height. The result counts line
// feeds, matching the block numbers selectLines expects; -1 means there is no client.
qint64 NoodleLineNumberView::lineAtPoint(QPointF point) const
{
    if (!m_client)
        return -1;
    const QTextCursor cursor = m_client->cursorForPosition(QPoint(0, int(point.y())));
    return lineFeedsBefore(m_client->document(), cursor.position());
}

// Unlike lineAtPoint this follows the line index, and it reports a missing client as QBNotFound.
qint64 NoodleLineNumberView::lineNumberForLocation(qreal y) const
{
    if (!m_client)
        return QBNotFound;
    const QTextCursor cursor = m_client->cursorForPosition(QPoint(0, int(y)));
    return lineIndex().lineForCharacterIndex(cursor.position());
}

void NoodleLineNumberView::redrawIfLineNumberChanged()
{
    // The stored range is refreshed only by painting, so calls made before the next paint still
    // see a change and ask again.
    if (!m_client || calculateCurrentLineNumberRange() == m_currentLineRange)
        return;
    QPointer<NoodleLineNumberView> weak(this);
    fc_executeOnMainThread([weak]() {
        if (weak)
            weak->update();
    });
}

void NoodleLineNumberView::selectLines(qint64 firstLine, qint64 count)
{
    if (!m_client)
        return;
    QTextDocument* document = m_client->document();
    const qint64 total = QBTextDocumentString::length(document);
    const QTextBlock firstBlock = document->findBlockByNumber(int(firstLine));
    if (!firstBlock.isValid())
        return;
    const qint64 start = std::min<qint64>(firstBlock.position(), total);
    const QTextBlock lastBlock = document->findBlockByNumber(int(firstLine + std::max<qint64>(count, 1) - 1));
    // Up to the line feed ending the last line, or to the end of the text.
    const qint64 end = lastBlock.isValid() && lastBlock.next().isValid() ? lastBlock.position() + lastBlock.length() - 1
                                                                          : total;
    if (auto* multi = qobject_cast<QBNXMultiCursorTextView*>(m_client.data())) {
        // This view takes a start and a length, not two ends; the length is kept from going
        // negative.
        multi->setSelectedRange(QBNXRange{start, std::max<qint64>(end - start, 0)});
        return;
    }
    QTextCursor cursor(document);
    // The first call sets the anchor and the second moves only the caret, which therefore ends up
    // after the last selected line.
    cursor.setPosition(int(start));
    cursor.setPosition(int(std::max(end, start)), QTextCursor::KeepAnchor);
    m_client->setTextCursor(cursor);
}

void NoodleLineNumberView::mousePressEvent(QMouseEvent* event)
{
    if (!m_client)
        return QWidget::mousePressEvent(event);
    // Keyboard input then goes to the text whose lines were just selected.
    m_client->setFocus();
    const qint64 line = lineAtPoint(event->position());
    QBLog(QStringLiteral("NoodleLineNumberView row is: %1").arg(line));
    // Remembered as the fixed end of a drag that may follow.
    m_dragStartLine = line;
    selectLines(line, 1);
    event->accept();
}

void NoodleLineNumberView::mouseMoveEvent(QMouseEvent* event)
{
    // A drag needs a line from an earlier press and the left button still held.
    if (!m_client || m_dragStartLine == -1 || !(event->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(event);
    const qint64 line = lineAtPoint(event->position());
    if (line != -1 && line != QBNotFound) {
        const qint64 first = std::min(line, m_dragStartLine);
        const qint64 last = std::max(line, m_dragStartLine);
        selectLines(first, last - first + 1);
    }
    // Dragging past an edge scrolls the text on.
    if (event->position().y() < 0)
        m_client->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (event->position().y() > height())
        m_client->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    event->accept();
}

void NoodleLineNumberView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Cleared before the early returns, so the list never shows numbers from an earlier pass.
    m_drawnNumbers.clear();
    // Background and the separator along the right edge.
    painter.fillRect(event->rect(), m_backgroundColor.isValid() ? m_backgroundColor : calibratedWhite(0.94));
    if (m_drawSeperator) {
        painter.setPen(calibratedWhite(0.58));
        painter.drawLine(QPointF(width() - 0.5, event->rect().top()), QPointF(width() - 0.5, event->rect().bottom()));
    }
    if (!m_client || !m_client->document())
        return;
    const QTextDocument* document = m_client->document();
    const qint64 length = QBTextDocumentString::length(document);
    const bool highlightEmpty = highlightEmptySelectedLines();
    // An empty text still shows one number, placed at the caret's row, without a walk through the
    // index.
    if (length == 0) {
        drawLineNumber(painter, 0, wholeLineRectForLine(0), highlightEmpty);
        return;
    }
    // Kept as a member so that redrawIfLineNumberChanged can tell whether the selection has since
    // moved to other lines.
    m_currentLineRange = calculateCurrentLineNumberRange();
    // The loop below calls lineIndex again through wholeLineRectForLine; for the fallback that
    // refills this same object from the same text, so the reference still holds.
    const QBTextLineIndex& index = lineIndex();
    const qint64 visibleStart = m_client->cursorForPosition(QPoint(0, 0)).position();
    const QTextBlock lastBlock =
        document->findBlock(m_client->cursorForPosition(QPoint(m_client->viewport()->width(), m_client->viewport()->height())).position());
    // A block's length includes its separator, hence the minus 1. The end is that of the whole
    // last block, even if only its first rows are in view.
    const qint64 visibleEnd = lastBlock.isValid() ? std::min<qint64>(lastBlock.position() + lastBlock.length() - 1, length)
                                                  : length;
    // Goes back to the start of the block, because the top visible row may be a later row of a
    // wrapped line.
    const qint64 L = document->findBlock(int(visibleStart)).position();
    const qint64 N = visibleEnd - L;
    const MachTimer timer = MachTimer::startTimer();
    bool logged = false;
    const qint64 firstLine = index.lineForCharacterIndex(L);
    qint64 start = index.firstCharacterOfLine(firstLine);
    // Walks the line starts in ascending order until one lies past the visible text or the index
    // has no more lines.
    for (qint64 k = 0; start != QBNotFound && start <= L + N + 1; ++k) {
        const qint64 line = firstLine + k;
        // The upper bound is inclusive so that an empty last line gets its number: in "ab\n" the
        // second line starts at 3, which is also the text's length.
        if (start >= L && start <= L + N) {
            const QRectF rect = wholeLineRectForLine(line);
            if (m_showsLineNumbers) {
                const bool inCurrent = m_currentLineRange.location != QBNotFound && line >= m_currentLineRange.location &&
                                       line < m_currentLineRange.location + m_currentLineRange.length;
                drawLineNumber(painter, line, rect, inCurrent && highlightEmpty);
            }
        }
        // Logs a slow pass once, but drawing carries on to the end.
        if (!logged && timer.elapsedSeconds() > 5) {
            QBLog(
                QStringLiteral("Taken more than five seconds to draw %1 lines.").arg(k + 1));
            logged = true;
        }
        start = index.firstCharacterOfLine(firstLine + k + 1);
    }
}

void NoodleLineNumberView::drawLineNumber(QPainter& painter, qint64 line, const QRectF& rect, bool highlight)
{
    const QString text = QString::number(line + qint64(m_startingLineNumber));
    const QFontMetricsF metrics(m_font);
    const qreal lineWidth = metrics.horizontalAdvance(text);
    // Right-aligned, 5 before the trailing margin. In a gutter 31 wide with no margin, a number 21
    // wide starts at x = 5.
    const qreal x = width() - m_trailingMargin - lineWidth - 5;
    // Measures up from the row's bottom with descent and leading rounded to whole units. A row at
    // y 40, 16 high, with descent 3.4 and no leading, has its baseline at 53.
    const qreal baseline = rect.y() + rect.height() - std::floor(metrics.descent() + 0.5) -
                           std::floor(metrics.leading() + 0.5);
    painter.setFont(m_font);
    painter.setPen(highlight ? m_currentLineColor : m_textColor);
    painter.drawText(QPointF(x, baseline), text);
    m_drawnNumbers.append({text, QRectF(x, rect.y(), lineWidth, rect.height())});
}

// Draws the tag on first use and afterwards returns the stored image. The cache holds one size at
// a time, so asking for another size empties it, and callers that alternate sizes redraw each
// time.
QImage NoodleLineNumberView::defaultMarkerImageWithSize(QSize size, const QColor& color)
{
    if (size != m_markerImageSize) {
        m_markerImages.clear();
        m_markerImageSize = size;
    }
    // The key includes alpha, so two opacities of one colour get separate images.
    const QString key = color.name(QColor::HexArgb);
    const auto cached = m_markerImages.constFind(key);
    if (cached != m_markerImages.constEnd())
        return *cached;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const qreal w = size.width();
    const qreal h = size.height();
    // Drawn with y up, as the tag's corners are given, then shown the right way round.
    QPolygonF tag{QPointF(w, 1 + (h - 1) / 2), QPointF(w - (h - 1) / 2.6, h), QPointF(0, h), QPointF(0, 1),
                  QPointF(w - (h - 1) / 2.6, 1)};
    // Flips y for the image's downward axis. At 27 by 14 the tip goes from (27, 7.5) to (27, 6.5),
    // the slanted edges begin at x = 22, and the tag covers y from 0 to 13.
    for (QPointF& point : tag)
        point.setY(h - point.y());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPolygon(tag);
    // Finish painting before the image is stored and returned, as both share its pixels.
    painter.end();
    m_markerImages.insert(key, image);
    return image;
}

void NoodleLineNumberView::drawMarkerInRect(QPainter& painter, const QRectF& rect, const QColor& color)
{
    // Rounds outwards to whole pixels: a rectangle at (0, 10.5) sized 20 by 12 becomes x 5 to 20
    // and y 10 to 23, so the image asked for is 15 by 13.
    const QRect target = QRectF(rect.x() + 5, rect.y(), rect.width() - 5, rect.height()).toAlignedRect();
    // An empty size would give a null image, which cannot be painted on.
    if (target.isEmpty())
        return;
    painter.save();
    // The marker shows only where the target already has opaque pixels, so the gutter's background
    // must be filled first. The surrounding save and restore keep this mode from affecting later
    // drawing.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.drawImage(target, defaultMarkerImageWithSize(target.size(), color));
    painter.restore();
}

#include "moc_NoodleLineNumberView.cpp"
