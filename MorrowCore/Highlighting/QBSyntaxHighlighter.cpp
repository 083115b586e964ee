#include "Highlighting/QBSyntaxHighlighter.h"

#include "Highlighting/HighligherDelegate.h"
#include "Highlighting/QBHighlightableAttributedString.h"
#include "Highlighting/QBHighlightableLayoutManager.h"
#include "Highlighting/QBTemporaryAttributes.h"
#include "Highlighting/QBTextDocumentString.h"

#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>
#include <QBCore/Timing/MachTimer.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

#include <QGuiApplication>
#include <QPalette>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFormat>

#include <algorithm>
#include <cstdlib>

namespace {

QString highlighterRangeText(QBRange range)
{
    return QStringLiteral("{%1, %2}").arg(range.location).arg(range.length);
}

QColor systemTextColorWithAlpha(double alpha)
{
    QColor color = QGuiApplication::palette().color(QPalette::Text);
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

QBSyntaxHighlighter::Text QBSyntaxHighlighter::textOf(const QString& string)
{
    return Text{string.size(), [string](QBRange range) {
                    if (range.location == QBNotFound || range.location < 0)
                        return QString();
                    return string.mid(range.location, range.length);
                }};
}

QBSyntaxHighlighter::Text QBSyntaxHighlighter::textOf(const QTextDocument* document)
{
    return Text{QBTextDocumentString::length(document), [document](QBRange range) {
                    if (range.location == 0 && range.length >= QBTextDocumentString::length(document))
                        return QBTextDocumentString::string(document);
                    return QBTextDocumentString::substring(document, range);
                }};
}

QBSyntaxHighlighter::QBSyntaxHighlighter() = default;

QBSyntaxHighlighter::QBSyntaxHighlighter(QTextDocument* textStorage)
    : m_internalTextStorage(textStorage), m_enabled(true), m_theme(CoderTheme::currentTheme()),
      m_debugHighlightColor(systemTextColorWithAlpha(0.1))
{
    if (textStorage) {
        // The overlays move with the text before the entries are processed.
        QBTemporaryAttributes::forDocument(textStorage);
        connect(textStorage, &QTextDocument::contentsChange, this, &QBSyntaxHighlighter::textStorageDidProcessEditing);
    }
}

QBSyntaxHighlighter::~QBSyntaxHighlighter() = default;

void QBSyntaxHighlighter::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    forgetUnpairedBrackets(0);
    if (enabled || !m_internalTextStorage)
        return;
    if (QBTemporaryAttributes* attributes = QBTemporaryAttributes::forDocument(m_internalTextStorage))
        attributes->removeAllAttributes();
    // Edits are not followed while off: what was parsed would no longer fit the text.
    m_syntaxHighlightEntries.removeAllObjects();
    m_syntaxRenderedRanges.clear();
    m_lastStringLength = 0;
}

void QBSyntaxHighlighter::setDebugEnabled(bool enabled)
{
    m_debugEnabled = enabled;
    invalidateAllSyntax();
}

void QBSyntaxHighlighter::setTheme(const CoderThemePointer& theme)
{
    m_theme = theme;
    // Text drawn in the old colours (scrolled past earlier, out of view now)
    // is drawn again as it comes into view, not only the part in view.
    m_syntaxRenderedRanges.clear();
    m_debugHighlightColor = systemTextColorWithAlpha(0.1);
    m_debugDeltaRange = QBRange{QBNotFound, QBNotFound};
}

void QBSyntaxHighlighter::invalidateAllSyntax()
{
    forgetUnpairedBrackets(0);
    m_syntaxHighlightEntries = QBTokenizerTokenArray();
    m_syntaxRenderedRanges.clear();
    processText(QBRange{0, QBTextDocumentString::length(m_internalTextStorage)});
}

void QBSyntaxHighlighter::textStorageDidProcessEditing(int position, int removed, int added)
{
    // Laying out overlays changes no character.
    if (!m_internalTextStorage || QBTemporaryAttributes::isApplyingOverlays(m_internalTextStorage))
        return;
    // What an earlier bracket search read from here on no longer holds.
    forgetUnpairedBrackets(position);
    if (!m_enabled)
        return;
    const qint64 length = QBTextDocumentString::length(m_internalTextStorage);
    if (length == 0) {
        m_syntaxHighlightEntries.removeAllObjects();
        m_syntaxRenderedRanges.clear();
        m_lastStringLength = 0;
        return;
    }
    const qint64 location = std::clamp<qint64>(position, 0, length);
    const QBRange edited{location, std::clamp<qint64>(added, 0, length - location)};
    if (length == m_lastStringLength && edited.length == 0 && removed == 0)
        return;
    if (length >= MaximumLength) {
        // The colours of a text that was shorter go once; after that there
        // are none to look for, and a key never walks every line.
        if (m_lastStringLength == 0 && m_syntaxHighlightEntries.count() == 0)
            return;
        QBLog(
            QString::asprintf("Disabled syntax highlighting (string length: %ld)", long(length)));
        if (QBTemporaryAttributes* attributes = QBTemporaryAttributes::forDocument(m_internalTextStorage))
            attributes->removeAllAttributes();
        // Forgotten, so that a text that gets shorter again is parsed anew.
        m_syntaxHighlightEntries.removeAllObjects();
        m_syntaxRenderedRanges.clear();
        m_lastStringLength = 0;
        return;
    }
    processText(edited);
    if (m_delegate)
        m_delegate->finishedTextStorageDidProcessEditing(this);
}

void QBSyntaxHighlighter::processText(QBRange editedRange)
{
    processText(editedRange, textOf(m_internalTextStorage), m_syntaxHighlightEntries, m_syntaxRenderedRanges);
}

void QBSyntaxHighlighter::processText(QBRange editedRange, const Text& text, QBTokenizerTokenArray& entries,
                                      RenderedSet& rendered)
{
    const qint64 length = text.length;
    if (length == 0 || length >= MaximumLength) {
        entries.removeAllObjects();
        rendered.clear();
        return;
    }
    const bool full = entries.count() == 0 || (editedRange.location == 0 && editedRange.length == length);
    if (full) {
        fullRetokenize(text, entries, rendered);
    } else {
        const MachTimer timer = MachTimer::startTimer();
        bool extended = false;
        qint64 processedLength = 0;
        bool requiredFull = false;
        processDeltaHighlight(editedRange, text, entries, rendered, &extended, &processedLength, &requiredFull);
        const double seconds = timer.elapsedSeconds();
        if (!extended && seconds > 0.3) {
            const QVariantMap details{
                {QStringLiteral("QueryLength"), length},
                {QStringLiteral("ProcessLength"), processedLength},
                {QStringLiteral("Extended"), extended},
                {QStringLiteral("RequiredFull"), requiredFull},
                {QStringLiteral("DebugDeltaRange"), highlighterRangeText(m_debugDeltaRange)},
            };
            QBLogHelper::sharedInstance().logErrorMessage(QStringLiteral("SyntaxHighlighter::processDelta"),
                                                          QBApplicationIdentifier +
                                                              QStringLiteral(".slow.syntaxProcessDelta"),
                                                          details, seconds, 0.3);
        }
    }
    while (entries.count() > 0 && entries.lastObject()->range().location > length) {
        rendered.remove(entries.lastObject().get());
        entries.removeLastObject();
    }
    if (m_delegate)
        m_delegate->highlighterFinishedHighlighting(this, editedRange);
    m_lastStringLength = length;
}

void QBSyntaxHighlighter::fullRetokenize(const Text& text, QBTokenizerTokenArray& entries, RenderedSet& rendered)
{
    forgetUnpairedBrackets(0);
    entries = QBTokenizerTokenArray(parseString(text.substring(QBRange{0, text.length})));
    rendered.clear();
    m_debugDeltaRange = QBRange{0, text.length};
}

void QBSyntaxHighlighter::dropEntries(QBTokenizerTokenArray& entries, RenderedSet& rendered, qint64 from,
                                      qint64 count)
{
    if (count <= 0)
        return;
    const QList<QBTokenizerTokenPointer>& list = entries.tokens();
    for (qint64 i = from; i < from + count; ++i)
        rendered.remove(list.at(i).get());
    entries.removeObjectsInRange(QBRange{from, count});
}

void QBSyntaxHighlighter::logOutOfRange(const QString& domain, const QString& description, QVariantMap details,
                                        qint64 length)
{
    details.insert(QStringLiteral("stringLength"), length);
    details.insert(QStringLiteral("previousStringLength"), m_lastStringLength);
    QBLogHelper::sharedInstance().logError(QBError::withDescription(domain, 0, description), details);
}

bool QBSyntaxHighlighter::rangesMeet(QBRange a, QBRange b)
{
    const qint64 start = std::max(a.location, b.location);
    const qint64 end = std::min(a.end(), b.end());
    if (start > end)
        return false;
    return !(start == 0 && end == 0);
}

qint64 QBSyntaxHighlighter::findParserWithRange(QBRange range, const QBTokenizerTokenArray& entries)
{
    const QList<QBTokenizerTokenPointer>& list = entries.tokens();
    // Entries ending before the range sort before it; the first that does not is the lowest candidate.
    const auto it = std::partition_point(list.cbegin(), list.cend(), [&range](const QBTokenizerTokenPointer& entry) {
        return entry->range().end() < range.location;
    });
    if (it == list.cend() || !rangesMeet((*it)->range(), range))
        return QBNotFound;
    return it - list.cbegin();
}

void QBSyntaxHighlighter::processDeltaHighlight(QBRange editedRange, const Text& text, QBTokenizerTokenArray& entries,
                                                RenderedSet& rendered, bool* extendedHighlight,
                                                qint64* processedLength, bool* requiredFull)
{
    const qint64 length = text.length;
    if (length == 0) {
        entries.removeAllObjects();
        rendered.clear();
        return;
    }
    if (entries.count() < 2) {
        fullRetokenize(text, entries, rendered);
        *requiredFull = true;
        return;
    }
    const qint64 delta = length - m_lastStringLength;
    const qint64 e = editedRange.location;
    const qint64 f = editedRange.length;

    qint64 anchor = QBNotFound;
    if (e == 0) {
        anchor = 0;
    } else {
        anchor = findParserWithRange(QBRange{e, 0}, entries);
        if (anchor == QBNotFound && delta < 0)
            anchor = entries.count() - 1;
        if (anchor != QBNotFound && anchor > 0 && entries.objectAtIndexedSubscript(anchor)->range().location == e)
            anchor -= 1;
        if (anchor == QBNotFound) {
            const qint64 before = findParserWithRange(QBRange{e - 1, 0}, entries);
            if (before != QBNotFound)
                anchor = before + 1 < entries.count() ? before + 1 : before;
        }
        if (anchor == QBNotFound) {
            anchor = entries.count() - 1;
            logOutOfRange(QStringLiteral("syntaxoutofrange"), QStringLiteral("syntaxoutofrange"),
                          {{QStringLiteral("entries"), entries.count()}}, length);
        }
    }

    updateTextHighlightRanges(anchor, delta, entries, rendered, editedRange);

    if (e + f >= length) {
        while (entries.count() > 0 && entries.lastObject()->range().end() >= length) {
            const QBTokenizerTokenPointer last = entries.lastObject();
            // An entry left with no text is dropped rather than kept empty.
            if (last->range().location >= length) {
                rendered.remove(last.get());
                entries.removeLastObject();
                continue;
            }
            last->setRange(QBRange{last->range().location, length - last->range().location});
            break;
        }
        if (anchor > 0)
            anchor -= 1;
    }
    if (entries.count() < 2) {
        fullRetokenize(text, entries, rendered);
        *requiredFull = true;
        return;
    }

    const QList<QBTokenizerTokenPointer>& list = entries.tokens();
    qint64 start = 0;
    for (qint64 i = std::min(anchor, entries.count() - 1); i >= 0; --i) {
        if (list.at(i)->range().end() <= e) {
            start = i;
            break;
        }
    }
    const QBRange startRange = list.at(start)->range();
    const qint64 target = std::min(e + f + std::abs(delta), length);
    qint64 processed = startRange.length;
    if (startRange.end() < target) {
        qint64 j = start + 1;
        while (j < entries.count() - 1 && list.at(j)->range().location < target)
            ++j;
        processed = list.at(std::min(j, entries.count() - 1))->range().end() - startRange.location;
    }
    if (processed > length)
        processed = length - startRange.location;
    *processedLength = processed;

    QBRange reparse = start == 0 ? QBRange{0, startRange.location + processed} : QBRange{startRange.location, processed};
    if (reparse.length > length)
        reparse.length = length - reparse.location;
    m_debugDeltaRange = reparse;

    int errorCode = -1;
    if (reparse.location == QBNotFound)
        errorCode = 4;
    else if (reparse.length == QBNotFound)
        errorCode = 5;
    else if (reparse.length <= 0)
        errorCode = 0;
    else if (reparse.location > length)
        errorCode = 1;
    else if (reparse.length > length)
        errorCode = 2;
    else if (reparse.end() > length)
        errorCode = 3;
    if (errorCode >= 0) {
        logOutOfRange(QStringLiteral("syntaxoutofrange2-1"), QStringLiteral("syntaxoutofrange2"),
                      {{QStringLiteral("entries"), entries.count()},
                       {QStringLiteral("targetRange"), highlighterRangeText(reparse)},
                       {QStringLiteral("editRange"), highlighterRangeText(editedRange)},
                       {QStringLiteral("inputStringLength"), length},
                       {QStringLiteral("errorCode"), errorCode}},
                      length);
        fullRetokenize(text, entries, rendered);
        *requiredFull = true;
        return;
    }
    qint64 lastProcessedIndex = 0;
    processDeltaInRange(reparse, text, start, entries, rendered, extendedHighlight, &lastProcessedIndex);
}

void QBSyntaxHighlighter::updateTextHighlightRanges(qint64 index, qint64 textAddedLength,
                                                    QBTokenizerTokenArray& entries, RenderedSet& rendered,
                                                    QBRange editedRange)
{
    if (index < 0 || index >= entries.count())
        return;
    const QList<QBTokenizerTokenPointer>& list = entries.tokens();
    const QBTokenizerTokenPointer& entry = list.at(index);
    const QBRange range = entry->range();
    qint64 newLength = range.length + textAddedLength;
    if (textAddedLength < 0 && newLength < 0)
        newLength = editedRange.location - range.location;
    qint64 referenceEnd = 0;
    qint64 firstLater = index + 1;
    if (newLength < 0) {
        referenceEnd = index > 0 ? list.at(index - 1)->range().end() : 0;
        entry->setRange(QBRange{QBNotFound, QBNotFound});
        dropEntries(entries, rendered, index, 1);
        firstLater = index;
    } else if (newLength == 0) {
        referenceEnd = range.location;
        dropEntries(entries, rendered, index, 1);
        firstLater = index;
    } else {
        entry->setRange(QBRange{range.location, newLength});
        referenceEnd = range.location + newLength;
    }
    // Later entries move together, so those now starting before the
    // reference end are the first few of them.
    const QList<QBTokenizerTokenPointer>& after = entries.tokens();
    qint64 overlapping = 0;
    if (textAddedLength == 0) {
        // An edit that keeps the length (a line moved, a word retyped) moves
        // nothing later: only those first few are read.
        while (firstLater + overlapping < after.size()
               && after.at(firstLater + overlapping)->range().location < referenceEnd)
            ++overlapping;
    } else {
        for (qint64 i = firstLater; i < after.size(); ++i) {
            const QBTokenizerTokenPointer& later = after.at(i);
            const QBRange moved{later->range().location + textAddedLength, later->range().length};
            later->setRange(moved);
            if (moved.location < referenceEnd && i == firstLater + overlapping)
                ++overlapping;
        }
    }
    dropEntries(entries, rendered, firstLater, overlapping);
}

void QBSyntaxHighlighter::removeOldHighlightEntries(QBRange indexRange, QBTokenizerTokenArray& entries,
                                                    RenderedSet& rendered)
{
    const qint64 from = std::clamp<qint64>(indexRange.location, 0, entries.count());
    const qint64 count = std::clamp<qint64>(indexRange.length, 0, entries.count() - from);
    dropEntries(entries, rendered, from, count);
}

void QBSyntaxHighlighter::processDeltaInRange(QBRange range, const Text& text, qint64 firstEntryIndex,
                                              QBTokenizerTokenArray& entries, RenderedSet& rendered,
                                              bool* extendedHighlight, qint64* lastProcessedIndex)
{
    QString substring = text.substring(range);
    QList<QBTokenizerTokenPointer> fresh = parseString(substring);
    qint64 end = range.end();
    if (!fresh.isEmpty() && end < text.length) {
        const QBTokenizerTokenPointer& last = fresh.last();
        const QString lastText = substring.mid(last->range().location, last->range().length);
        const bool kindChanged = firstEntryIndex < entries.count() &&
                                 fresh.first()->type() != entries.objectAtIndexedSubscript(firstEntryIndex)->type();
        if (needsToExpandParserStringType(last, lastText) || kindChanged) {
            const MachTimer timer = MachTimer::startTimer();
            *extendedHighlight = true;
            if (firstEntryIndex < entries.count())
                dropEntries(entries, rendered, firstEntryIndex, entries.count() - firstEntryIndex);
            substring = text.substring(QBRange{range.location, text.length - range.location});
            fresh = parseString(substring);
            end = text.length;
            QBLogHelper::sharedInstance().logErrorMessage(
                QStringLiteral("SyntaxHighlighter::HighlightExtras"),
                QBApplicationIdentifier + QStringLiteral(".slow.syntaxHighlightExtra"),
                QVariantMap{{QStringLiteral("QueryLength"), text.length}}, timer.elapsedSeconds(), 0.2);
        }
    }
    *lastProcessedIndex = firstEntryIndex + fresh.size();
    if (range.location != 0) {
        for (const QBTokenizerTokenPointer& entry : fresh)
            entry->setRange(QBRange{entry->range().location + range.location, entry->range().length});
    }
    const QList<QBTokenizerTokenPointer>& list = entries.tokens();
    qint64 stale = 0;
    while (firstEntryIndex + stale < list.size() && list.at(firstEntryIndex + stale)->range().location < end)
        ++stale;
    // Stale entries are overwritten in place first, so that an edit that
    // keeps the number of entries moves none of the list's later ones.
    const qint64 at = std::min(firstEntryIndex, entries.count());
    const qint64 common = std::min<qint64>(stale, fresh.size());
    for (qint64 i = 0; i < common; ++i) {
        rendered.remove(entries.tokens().at(at + i).get());
        entries.setObject(fresh.at(i), at + i);
    }
    if (stale > common)
        dropEntries(entries, rendered, at + common, stale - common);
    else if (fresh.size() > common)
        entries.insertObjects(fresh.mid(common), at + common);
}

// ---- Drawing ----

void QBSyntaxHighlighter::highlightRange(QBRange range, bool clearCache)
{
    highlightRange(range, clearCache, QBRange{QBNotFound, 0});
}

void QBSyntaxHighlighter::highlightRange(QBRange range, bool clearCache, QBRange temporaryRange)
{
    if (!m_enabled || !m_internalTextStorage)
        return;
    if (clearCache && range.location != QBNotFound) {
        const qint64 first = findParserWithRange(range, m_syntaxHighlightEntries);
        const QList<QBTokenizerTokenPointer>& list = m_syntaxHighlightEntries.tokens();
        for (qint64 i = first == QBNotFound ? list.size() : first; i < list.size(); ++i) {
            const QBRange entry = list.at(i)->range();
            if (!rangesMeet(entry, range))
                break;
            const bool startInside = entry.location >= range.location && entry.location < range.end();
            const bool endInside = entry.end() >= range.location && entry.end() < range.end();
            if (startInside || endInside)
                m_syntaxRenderedRanges.remove(list.at(i).get());
        }
    }
    QBHighlightableLayoutManager highlightable(QBTemporaryAttributes::forDocument(m_internalTextStorage));
    highlightRange(range, highlightable, &m_syntaxRenderedRanges, temporaryRange);
}

void QBSyntaxHighlighter::highlightRange(QBRange range, QBHighlightable& highlightable, RenderedSet* cache)
{
    highlightRange(range, highlightable, cache, QBRange{QBNotFound, 0});
}

void QBSyntaxHighlighter::highlightRange(QBRange range, QBHighlightable& highlightable, RenderedSet* cache,
                                         QBRange temporaryRange)
{
    qint64 first = findParserWithRange(range, m_syntaxHighlightEntries);
    if (first == QBNotFound) {
        if (range == QBRange{0, 0} && m_syntaxHighlightEntries.count() > 0)
            first = 0;
        else
            return;
    }
    const QList<QBTokenizerTokenPointer>& list = m_syntaxHighlightEntries.tokens();
    qint64 last = first + 1;
    while (last < list.size() && rangesMeet(list.at(last)->range(), range))
        ++last;
    highlightStringTypes(list.mid(first, last - first), highlightable, range, cache, temporaryRange);
}

void QBSyntaxHighlighter::highlightStringTypes(const QList<QBTokenizerTokenPointer>& entries,
                                               QBHighlightable& highlightable, QBRange targetRange,
                                               RenderedSet* cache, QBRange temporaryRange)
{
    Q_UNUSED(targetRange);
    if (m_debugEnabled) {
        highlightable.removeAttribute(QTextFormat::BackgroundBrush, QBRange{0, highlightable.length()});
        if (m_debugDeltaRange.location != QBNotFound)
            highlightable.addAttribute(QTextFormat::BackgroundBrush, QBrush(m_debugHighlightColor), m_debugDeltaRange);
    }
    QList<QBTokenizerTokenPointer> toDraw;
    if (!cache) {
        toDraw = entries;
    } else {
        for (const QBTokenizerTokenPointer& entry : entries) {
            if (!cache->contains(entry.get())) {
                cache->insert(entry.get());
                toDraw.append(entry);
            }
        }
    }
    if (toDraw.isEmpty())
        return;
    const qint64 length = highlightable.length();
    highlightable.beginEditing();
    for (const QBTokenizerTokenPointer& entry : toDraw) {
        if (entry->range().end() <= length)
            highlightParserStringType(entry, highlightable, m_theme, temporaryRange);
    }
    highlightable.endEditing();
}

QBStyledText QBSyntaxHighlighter::highlightedAttributedStringForRange(QBRange range)
{
    auto copy = std::make_shared<QBStyledText>(QBTextDocumentString::string(m_internalTextStorage));
    QBHighlightableAttributedString highlightable(copy);
    highlightRange(range, highlightable, nullptr);
    return copy->attributedSubstring(range);
}

QBStyledText QBSyntaxHighlighter::highlightString(const QString& string, const CoderThemePointer& theme)
{
    auto styled = std::make_shared<QBStyledText>(string);
    QBHighlightableAttributedString highlightable(styled);
    for (const QBTokenizerTokenPointer& entry : parseString(string))
        highlightParserStringType(entry, highlightable, theme, QBRange{QBNotFound, 0});
    return *styled;
}

// ---- What a subclass provides ----

void QBSyntaxHighlighter::updateCache()
{
    QB_MUST_BE_OVERRIDDEN("updateCache");
}

QString QBSyntaxHighlighter::highlighterTitle() const
{
    QB_MUST_BE_OVERRIDDEN("highlighterTitle");
}

QList<QBTokenizerTokenPointer> QBSyntaxHighlighter::parseString(const QString&)
{
    QB_MUST_BE_OVERRIDDEN("parseString:");
}

void QBSyntaxHighlighter::highlightTextInString(QBHighlightable&, QBRange)
{
    QB_MUST_BE_OVERRIDDEN("highlightTextInString:inRange:");
}

qint64 QBSyntaxHighlighter::findMatchingBracket(QChar, const QString&, qint64, bool)
{
    QB_MUST_BE_OVERRIDDEN("findMatchingBracket:inString:bracketPosition:searchDirectionIsRight:");
}

bool QBSyntaxHighlighter::entryHidesBrackets(quint64) const
{
    return false;
}

std::optional<qint64> QBSyntaxHighlighter::findMatchingBracketInDocument(QChar bracket, QChar partner, qint64 position,
                                                                         bool searchRight) const
{
    const QTextDocument* document = m_internalTextStorage;
    const QList<QBTokenizerTokenPointer>& entries = m_syntaxHighlightEntries.tokens();
    if (!document || !m_enabled || entries.isEmpty() || !pairsBracketsFromEntries())
        return std::nullopt;
    const qint64 length = document->characterCount() - 1;
    if (entries.last()->range().end() != length || position < 0 || position > length)
        return std::nullopt;
    // The kinds whose brackets do not pair, as bits: the walk over the
    // entries below only looks at their kinds.
    quint64 hiding = 0;
    for (quint64 type = 0; type < 64; ++type) {
        if (entryHidesBrackets(type))
            hiding |= quint64(1) << type;
    }
    const auto hides = [&entries, hiding](qint64 index) {
        const quint64 type = entries.at(index)->type();
        return type < 64 && ((hiding >> type) & 1) != 0;
    };
    const qint64 count = entries.size();
    qint64 at = searchRight ? position + 1 : position - 1;
    if (at < 0 || at >= length)
        return QBNotFound;
    // A search to the left from here on meets no partner before the end of
    // an earlier search that found none (its depth never fell to zero, and
    // this one's is at least one where it ends): it stops there.
    static const QString brackets = QStringLiteral("()[]{}");
    const qsizetype kind = brackets.indexOf(bracket);
    const qint64 stop = !searchRight && kind >= 0 && m_unpairedBefore[size_t(kind)] <= position
                            ? m_unpairedBefore[size_t(kind)]
                            : 0;
    // The last entry that starts at or before `at`.
    const auto first = std::partition_point(entries.cbegin(), entries.cend(), [at](const QBTokenizerTokenPointer& entry) {
        return entry->range().location <= at;
    });
    qint64 index = std::max<qint64>(0, (first - entries.cbegin()) - 1);
    QTextBlock block;
    QString line;
    qint64 lineStart = 0;
    qint64 depth = 1;
    // Scans [from, to] (to < from when searching left) line by line.
    const auto scan = [&](qint64 from, qint64 to) -> qint64 {
        qint64 i = from;
        while (searchRight ? i <= to : i >= to) {
            if (!block.isValid() || i < lineStart || i > lineStart + line.size()) {
                // The next line in the search's direction is its neighbour:
                // no search of the document's blocks, no position worked out.
                const QTextBlock neighbour = !block.isValid() ? QTextBlock()
                                             : searchRight    ? block.next()
                                                              : block.previous();
                const qint64 neighbourStart = !neighbour.isValid() ? -1
                                              : searchRight        ? lineStart + block.length()
                                                                   : lineStart - neighbour.length();
                if (neighbour.isValid() && i >= neighbourStart && i < neighbourStart + neighbour.length()) {
                    block = neighbour;
                    lineStart = neighbourStart;
                } else {
                    block = document->findBlock(int(i));
                    if (!block.isValid())
                        return QBNotFound;
                    lineStart = block.position();
                }
                line = block.text();
            }
            if (i == lineStart + line.size()) {
                // The line's break: no bracket.
                i += searchRight ? 1 : -1;
                continue;
            }
            const QChar* characters = line.constData();
            if (searchRight) {
                const qint64 end = std::min<qint64>(to, lineStart + line.size() - 1);
                for (; i <= end; ++i) {
                    const QChar c = characters[i - lineStart];
                    if (c == bracket)
                        ++depth;
                    else if (c == partner && --depth == 0)
                        return i;
                }
            } else {
                const qint64 start = std::max<qint64>(to, lineStart);
                for (; i >= start; --i) {
                    const QChar c = characters[i - lineStart];
                    if (c == bracket)
                        ++depth;
                    else if (c == partner && --depth == 0)
                        return i;
                }
            }
        }
        return -1;
    };
    const auto unpaired = [&]() -> qint64 {
        if (!searchRight && kind >= 0)
            m_unpairedBefore[size_t(kind)] = position;
        return QBNotFound;
    };
    while (at >= stop && at < length) {
        const QBRange range = entries.at(index)->range();
        const bool inside = range.location <= at && at < range.end();
        if (inside && hides(index)) {
            at = searchRight ? range.end() : range.location - 1;
            index = std::clamp<qint64>(index + (searchRight ? 1 : -1), 0, count - 1);
            continue;
        }
        // The plain stretch from `at` to the next entry whose brackets do not
        // pair (the entry at `index` is behind it unless `at` comes before
        // every entry, or lies between it and the next).
        qint64 next;
        if (searchRight)
            next = range.location > at ? index : index + 1;
        else
            next = inside ? index - 1 : range.location > at ? -1 : index;
        while (next >= 0 && next < count && !hides(next))
            next += searchRight ? 1 : -1;
        const qint64 edge = next < 0 ? 0 : next >= count ? length - 1
                                          : searchRight ? entries.at(next)->range().location - 1
                                                        : entries.at(next)->range().end();
        const qint64 found = scan(at, searchRight ? edge : std::max(edge, stop));
        if (found != -1)
            return found;
        if (next < 0 || next >= count)
            return unpaired();
        at = searchRight ? edge + 1 : edge - 1;
        index = next;
    }
    return unpaired();
}

void QBSyntaxHighlighter::forgetUnpairedBrackets(qint64 from)
{
    // Only a search from that same end or beyond may stop there: one from a
    // shorter stretch starts with another depth, so nothing of it is kept.
    for (qint64& end : m_unpairedBefore) {
        if (from < end)
            end = 0;
    }
}

bool QBSyntaxHighlighter::shouldAutoCompleteTriggerForPositions(const QList<qint64>&)
{
    QB_MUST_BE_OVERRIDDEN("shouldAutoCompleteTriggerForPositions:");
}

bool QBSyntaxHighlighter::arePositionsInCommentOrString(const QList<qint64>&, quint64*, qint64*)
{
    QB_MUST_BE_OVERRIDDEN("arePositionsInCommentOrString:resultType:firstLocation:");
}

void QBSyntaxHighlighter::highlightParserStringType(const QBTokenizerTokenPointer&, QBHighlightable&,
                                                    const CoderThemePointer&, QBRange)
{
    QB_MUST_BE_OVERRIDDEN("highlightParserStringType:inputString:withTheme:temporaryRange:");
}

bool QBSyntaxHighlighter::needsToExpandParserStringType(const QBTokenizerTokenPointer&, const QString&) const
{
    QB_MUST_BE_OVERRIDDEN("needsToExpandParserStringType:targetString:");
}

#include "moc_QBSyntaxHighlighter.cpp"
