/*
 * Builds the messages text of a run and sizes the stacked grids. Text is gathered in m_messages,
 * and renderMessages copies the part past m_renderedLength into the view. updateQueryResultMessage
 * drives this during a run: it walks the holder's finished sets under the monitor, lets
 * updateMessagesForResultSet write each one once, and adds the closing lines on the final call.
 * For the grids, autosizeResultSetViewControllers sets all panes from computed heights, while
 * fixResultSetSizesToEnsureProper keeps the sizes it finds and changes just the last one. Both
 * raise m_disableSplitViewResizeTrigger around their own resizing.
 */
#include "Query/QBQueryTabResultsViewController.h"

#include "Query/QBResultStacking.h"
#include "Controls/QBQuerySplitView.h"
#include "Grid/QBResultSetViewController.h"
#include "Query/QBQueryTabResultsViewControllerDelegate.h"
#include "Query/QBQueryTabSupport.h"
#include "Query/QBResultMessagesTextView.h"

#include <QBCore/Extensions/FontFixedPitch.h>
#include <MorrowCore/Theme/CoderTheme.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Extensions/StringVeltrane.h>
#include <QBCore/Logging/QBLogHelper.h>

#include <QFontDatabase>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextCursor>

#include <cmath>
#include <mutex>
#include <utility>

namespace {

// Its length and its text also serve updateQueryResultMessage as the test for a run that has said
// nothing else yet, so the reset text must stay exactly this.
const QString kInitializingConnection = QStringLiteral("Initializing connection...");

// A server message is a text, or a map with "message" and an "isError" flag.
QString serverMessageText(const QVariant& message)
{
    // A map without "message" gives an empty text, which updateMessagesForResultSet skips.
    if (message.typeId() == QMetaType::QVariantMap)
        return message.toMap().value(QStringLiteral("message")).toString();
    return message.toString();
}

bool serverMessageIsError(const QVariant& message)
{
    return message.typeId() == QMetaType::QVariantMap && message.toMap().value(QStringLiteral("isError")).toBool();
}

// Writes the link target that textViewClickedOnLink parses back: location 12 and length 30 become
// "{12, 30}". The two must change together.
QString rangeText(QBRange range)
{
    return QStringLiteral("{%1, %2}").arg(range.location).arg(range.length);
}

} // namespace

// ---- Messages ----

QTextCharFormat QBQueryTabResultsViewController::textFormat() const
{
    // No colour of its own: the view's text colour, light or dark.
    return QTextCharFormat();
}

QTextCharFormat QBQueryTabResultsViewController::errorFormat() const
{
    QTextCharFormat format;
    format.setForeground(QBQueryTabSupport::errorMessageColor());
    return format;
}

// The family is chosen once, on the first call, and kept in a static; the size is compared with
// the theme's on each call, so a new editor size is picked up without looking up the families
// again.
QFont QBQueryTabResultsViewController::queryResultFont()
{
    static QFont font;
    static bool made = false;
    const CoderThemePointer theme = CoderTheme::currentTheme();
    const double size = theme ? theme->font().pointSizeF() : QBFont::fixedPitchFont().pointSizeF();
    if (!made) {
        made = true;
        const QStringList families = QFontDatabase::families();
        if (families.contains(QStringLiteral("SFMono-Regular")))
            font = QFont(QStringLiteral("SFMono-Regular"));
        else if (families.contains(QStringLiteral("Monaco")))
            font = QFont(QStringLiteral("Monaco"));
        else
            // Messages line up in columns: the system's fixed-pitch font here.
            font = QBFont::fixedPitchFont();
        // pointSizeF() is -1 for a font sized in pixels, hence the fallback to 11. On later calls
        // such a size is ignored and the last good one stays.
        font.setPointSizeF(size > 0 ? size : 11);
    } else if (size > 0 && font.pointSizeF() != size) {
        font.setPointSizeF(size);
    }
    return font;
}

bool QBQueryTabResultsViewController::messagesEndWithNewline() const
{
    return m_messages.string().endsWith(QLatin1Char('\n'));
}

void QBQueryTabResultsViewController::appendMessage(const QString& text, const QTextCharFormat& format)
{
    m_messages.append(text, format);
}

void QBQueryTabResultsViewController::appendMessage(const QBStyledText& text)
{
    // Appending run by run keeps each stretch's own format; a run's range counts from the start of
    // the text passed in, not of m_messages.
    for (const QBStyledText::Run& run : text.runs())
        m_messages.append(text.string().mid(run.range.location, run.range.length), run.format);
}

void QBQueryTabResultsViewController::appendLateFailure(const QString& text)
{
    // renderMessages does nothing without a text view, so the view is made first to let the
    // failure show at once.
    loadViewIfNeeded();
    if (m_messages.length() > 0 && !messagesEndWithNewline())
        appendMessage(QStringLiteral("\n"), textFormat());
    appendMessage(text, errorFormat());
    renderMessages();
}

void QBQueryTabResultsViewController::resetMessages()
{
    m_messages = QBStyledText();
    // Must go back to zero together with the text: a count left from a longer run would start the
    // next tail beyond the end of the new text.
    m_renderedLength = 0;
    if (m_messageTextView)
        m_messageTextView->clear();
    appendMessage(kInitializingConnection, textFormat());
    renderMessages();
}

void QBQueryTabResultsViewController::renderMessages()
{
    // Returning before m_renderedLength moves leaves the text pending, so a later call with a view
    // still inserts it.
    if (!m_messageTextView)
        return;
    // Messages only grow during a run: append what is new.
    QTextCursor cursor(m_messageTextView->document());
    cursor.movePosition(QTextCursor::End);
    // With 26 characters shown and 60 gathered, the range is {26, 34}. Text changed before
    // position 26 would not reach the view; only resetMessages starts over.
    const QBStyledText tail =
        m_messages.attributedSubstring(QBRange{m_renderedLength, m_messages.length() - m_renderedLength});
    for (const QBStyledText::Run& run : tail.runs())
        cursor.insertText(tail.string().mid(run.range.location, run.range.length), run.format);
    m_renderedLength = m_messages.length();
    const QFont font = queryResultFont();
    m_messageTextView->document()->setDefaultFont(font);
    m_messageTextView->setFont(font);
}

void QBQueryTabResultsViewController::trimAttributedString(QBStyledText& text)
{
    // Works on positions and cuts once, so the formats of what remains are kept. For "\n ok \n"
    // start stops at 2 and end at 4, giving the range {2, 2}. In a text of nothing but spaces
    // start reaches the end and the result is empty.
    qint64 start = 0;
    const QString& string = text.string();
    while (start < string.size() && string.at(start).isSpace())
        ++start;
    qint64 end = string.size();
    while (end > start && string.at(end - 1).isSpace())
        --end;
    if (start == 0 && end == string.size())
        return;
    text = text.attributedSubstring(QBRange{start, end - start});
}

void QBQueryTabResultsViewController::updateMessagesForResultSet(const std::shared_ptr<QBDatabaseResultSet>& resultSet,
                                                                 QBStyledText& resultMessage)
{
    if (!resultSet)
        return;
    SetFlags& flags = flagsFor(resultSet);
    if (flags.haveMessagesBeenProcessed)
        return;
    // Set once and for good, so a set must be finished when it gets here: messages it gained
    // afterwards would not be written.
    flags.haveMessagesBeenProcessed = true;
    const QTextCharFormat plain = textFormat();
    for (const QVariant& message : resultSet->serverMessages()) {
        const QString text = serverMessageText(message).trimmed();
        if (text.isEmpty())
            continue;
        resultMessage.append(text, serverMessageIsError(message) ? errorFormat() : plain);
        resultMessage.append(QStringLiteral("\n"), plain);
    }
    // Marks where this set's own messages begin, so that line breaks from server messages or from
    // earlier sets in the same buffer don't count in the test for several lines below.
    const qint64 messagesStart = resultMessage.length();
    for (const QBStyledText& message : resultSet->messages())
        for (const QBStyledText::Run& run : message.runs())
            resultMessage.append(message.string().mid(run.range.location, run.range.length), run.format);
    // A message of several lines (a server's error with its LINE text and
    // caret) keeps its last line to itself: the time goes on the next one.
    bool lineStart = false;
    {
        const QString& all = resultMessage.string();
        qint64 end = all.size();
        // Trailing breaks are left out of the test: "a\n" counts as one line, "a\nb\n" as two.
        while (end > messagesStart && (all.at(end - 1) == u'\n' || all.at(end - 1) == u'\r'))
            --end;
        if (QStringView(all).mid(messagesStart, end - messagesStart).contains(u'\n')) {
            if (end == all.size())
                resultMessage.append(QStringLiteral("\n"), plain);
            lineStart = true;
        }
    }
    // Gives the separator for the next piece: nothing the first time after a message of several
    // lines, a space from then on. Whichever of the time and the line number comes first uses up
    // the line start.
    const auto lead = [&lineStart] { return std::exchange(lineStart, false) ? QString() : QStringLiteral(" "); };
    if (resultSet->elapsedSeconds() != 0)
        resultMessage.append(
            QStringLiteral("%1%2.").arg(lead(), QBString::stringFromSeconds(resultSet->elapsedSeconds(), true)), plain);
    if (resultSet->calculatedLineNumber() != quint64(QBNotFound)) {
        const QString line = QStringLiteral("%1(Line %2).").arg(lead()).arg(qint64(resultSet->calculatedLineNumber()) + 1);
        const qint64 start = resultMessage.length();
        resultMessage.append(line, plain);
        QTextCharFormat link;
        link.setAnchor(true);
        link.setAnchorHref(rangeText(resultSet->queryTextRange()));
        link.setFontUnderline(true);
        link.setForeground(QColor(0x3b, 0x82, 0xf6));
        // "Line N", without the brackets and the full stop.
        const qint64 linkStart = line.startsWith(u' ') ? 2 : 1;
        resultMessage.addAttributes(link, QBRange{start + linkStart, line.size() - linkStart - 2});
    }
    resultMessage.append(QStringLiteral("\n"), plain);
}

// May be called repeatedly during a run, as each call adds just the sets finished since the last
// one. The final call also writes the closing lines.
void QBQueryTabResultsViewController::updateQueryResultMessage(bool final)
{
    loadViewIfNeeded();
    const auto holder = m_resultSetHelper.lock();
    if (holder) {
        // Only a session that is ready is said to be: a failed connect's
        // error follows "Initializing connection..." alone.
        if (holder->sessionReady() && m_messages.length() <= kInitializingConnection.size() + 2
            && m_messages.string().startsWith(kInitializingConnection)) {
            if (m_messages.length() > 0 && !messagesEndWithNewline())
                appendMessage(QStringLiteral("\n"), textFormat());
            // This line takes the text past the 28 characters the test allows (26 of the opening
            // text plus 2), so it is said once after each reset.
            appendMessage(QStringLiteral("Connection ready. Took %1.\n\n")
                              .arg(QBString::stringFromSeconds(holder->connectingTimerElapsedSeconds(), true)),
                          textFormat());
        }
        const bool cancelled = holder->cancelledPtr() && holder->cancelledPtr()->load();
        QBStyledText buffer;
        {
            // Held only while the sets are read; trimming and rendering work on the local buffer
            // after it is released.
            std::lock_guard monitor(holder->monitor());
            // A set still running holds back the messages of every set after it.
            for (const auto& set : holder->resultSets()) {
                if (!set || !set->finished())
                    break;
                updateMessagesForResultSet(set, buffer);
            }
        }
        // Trimming also drops the newline after the last set, so a batch ends in the middle of a
        // line and the next one has to add the break itself.
        trimAttributedString(buffer);
        if (m_messages.length() > 0 && !messagesEndWithNewline())
            appendMessage(QStringLiteral("\n"), textFormat());
        appendMessage(buffer);
        if (final)
            updateQueryResultMessagesWithCompleted(cancelled);
    } else if (final) {
        // With the holder gone, a final call closes the run as cancelled, with a total time of 0.
        updateQueryResultMessagesWithCompleted(true);
    }
    renderMessages();
}

// Only appends to m_messages; the caller has to render afterwards. A cancelled run says so even
// when a stopped text is set.
void QBQueryTabResultsViewController::updateQueryResultMessagesWithCompleted(bool cancelled)
{
    const auto newlineFormat = [this] {
        return m_messages.length() > 0 ? m_messages.attributesAtIndex(m_messages.length() - 1) : textFormat();
    };
    // The first newline ends the current line if needed, the second leaves a blank one before the
    // closing lines. Both take the format of the last character.
    if (!messagesEndWithNewline())
        appendMessage(QStringLiteral("\n"), newlineFormat());
    appendMessage(QStringLiteral("\n"), newlineFormat());
    if (cancelled)
        appendMessage(QStringLiteral("Command cancelled by user."), errorFormat());
    else if (!m_runStoppedText.isEmpty())
        appendMessage(m_runStoppedText, textFormat());
    if (!messagesEndWithNewline())
        appendMessage(QStringLiteral("\n"), textFormat());
    const auto holder = m_resultSetHelper.lock();
    const double total = holder ? holder->runElapsedSeconds() : 0;
    appendMessage(QStringLiteral("Finished. Total time: %1.").arg(QBString::stringFromSeconds(total, true)), textFormat());
}

bool QBQueryTabResultsViewController::textViewClickedOnLink(const QString& link)
{
    // Matches the whole link or nothing, so other links return false. A line link returns true
    // even when there is no delegate to tell.
    static const QRegularExpression pattern(QStringLiteral("^\\{\\s*(\\d+)\\s*,\\s*(\\d+)\\s*\\}$"));
    const QRegularExpressionMatch match = pattern.match(link.trimmed());
    if (!match.hasMatch())
        return false;
    const QBRange range{match.captured(1).toLongLong(), match.captured(2).toLongLong()};
    if (m_delegate)
        m_delegate->queryTabResultsViewControllerRequrestsHighlightRange(this, range);
    return true;
}

// ---- Stacking ----

double QBQueryTabResultsViewController::calculateRectAndSizes(QList<double>* heights)
{
    QList<QBResultStacking::Grid> grids;
    {
        // The lock covers only the copying of each grid's height and finished state; the stacking
        // is computed from that copy.
        std::lock_guard lock(m_resultViewHolderLock);
        for (QBResultSetViewController* grid : std::as_const(m_resultViewHolder))
            grids.append({grid->calculatedHeight(), grid->resultSet() && grid->resultSet()->finished()});
    }
    const double visible = m_scrollView ? m_scrollView->height() : 0;
    return QBResultStacking::calculateRectAndSizes(grids, m_splitView ? m_splitView->handleWidth() : 0, visible,
                                                   heights);
}

void QBQueryTabResultsViewController::autosizeResultSetViewControllers()
{
    if (m_isUserResizingManually || !m_splitView)
        return;
    QList<double> heights;
    const double document = calculateRectAndSizes(&heights);
    const auto holder = m_resultSetHelper.lock();
    const bool oneSet = holder && holder->resultSets().size() == 1;
    // Set before the height, because setScrollViewDocumentHeight reads the policy to decide
    // whether to leave room for the scroll bar.
    m_scrollView->setVerticalScrollBarPolicy(oneSet ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // Twice the height, so no divider is clamped on its way; the fit sets the real one.
    setScrollViewDocumentHeight(document * 2);
    m_scrollView->verticalScrollBar()->setValue(0);
    const int panes = m_splitView->count();
    const QList<double> positions = QBResultStacking::dividerPositions(heights, panes);
    // The flag is a plain bool and setScrollViewDocumentHeight lowers it on return, so it is
    // raised again for setSizes.
    m_disableSplitViewResizeTrigger = true;
    m_splitView->setSizes(QBResultStacking::paneSizesForDividers(positions, panes, m_splitView->handleWidth(),
                                                                 document * 2));
    m_disableSplitViewResizeTrigger = false;
}

// Unlike the autosizing, this also runs while the user is resizing by hand: the panes above the
// last keep the sizes they were dragged to.
void QBQueryTabResultsViewController::fixResultSetSizesToEnsureProper()
{
    if (!m_splitView)
        return;
    const int panes = m_splitView->count();
    if (panes <= 1) {
        setScrollViewDocumentHeight(m_scrollView->height());
        return;
    }
    QList<double> heights;
    const double document = calculateRectAndSizes(&heights);
    // value() gives 0 when there are no heights.
    const double last = heights.value(heights.size() - 1);
    const double visible = m_scrollView->height();
    QList<int> sizes = m_splitView->sizes();
    const int t = m_splitView->handleWidth();
    double lastDivider = 0;
    // Finds the top of the last divider. Panes of 100 and 80 above the last one, with a handle of
    // 5, give 100 + 80 + 5 = 185.
    for (int i = 0; i + 1 < panes; ++i)
        lastDivider += sizes.value(i) + (i > 0 ? t : 0);
    if (visible >= document) {
        // Fills what is left: with 400 visible and the divider at 185, the last pane gets 400 -
        // 185 - 5 = 210. If the panes above already take more than is visible, it gets 0 rather
        // than a negative size.
        sizes[panes - 1] = std::max(0, int(visible - lastDivider - t));
        QBLog(
            QStringLiteral("fixResultSetSizesToEnsureProper - %1 subviews. updatedHeight < frame.").arg(panes));
    } else {
        sizes[panes - 1] = int(last);
        QBLog(
            QStringLiteral("fixResultSetSizesToEnsureProper - %1 subviews. updatedHeight NOT < frame.").arg(panes));
    }
    double total = 0;
    for (int size : std::as_const(sizes))
        total += size;
    total += double(t) * (panes - 1);
    // The panes add up to the document, so the split view keeps them as set.
    setScrollViewDocumentHeight(total);
    m_disableSplitViewResizeTrigger = true;
    m_splitView->setSizes(sizes);
    m_disableSplitViewResizeTrigger = false;
}

void QBQueryTabResultsViewController::setScrollViewDocumentHeight(double height)
{
    if (!m_splitView)
        return;
    m_disableSplitViewResizeTrigger = true;
    // The bar's width is taken off only when the policy allows a bar and the document is taller
    // than the view, so the grids don't run under it.
    const bool scroller = m_scrollView->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && height > m_scrollView->height();
    int width = m_scrollView->width();
    if (scroller)
        width -= m_scrollView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scrollView);
    m_splitView->setGeometry(0, 0, std::max(0, width), std::max(0, int(std::lround(height))));
    m_disableSplitViewResizeTrigger = false;
}

void QBQueryTabResultsViewController::onSplitViewDidResize()
{
    fixResultSetSizesToEnsureProper();
}

void QBQueryTabResultsViewController::resizeFinished()
{
    fixResultSetSizesToEnsureProper();
}
