#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Theme/CoderTheme.h>
#include <MorrowCore/Tokenizers/QBTokenizerTokenArray.h>
#include <QBCore/Platform/QBRange.h>

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTextDocument>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class HighligherDelegate;
class QBHighlightable;
class QBStyledText;
class QTextDocument;

// The base of the syntax highlighters. Attached to a document, it keeps the
// whole text cut into typed entries and, after every edit, re-tokenizes only
// a small stretch around it. Colouring is a separate, lazy step: a range is
// drawn on request, entry by entry, through a highlightable; drawn entries
// are remembered (the rendered set) and not drawn again until cleared.
//
// Main thread only. A subclass supplies tokenizing, colouring and the
// language questions; the base stops the process for any it leaves out.
class MORROWCORE_EXPORT QBSyntaxHighlighter : public QObject {
    Q_OBJECT

public:
    // Entries already drawn, by identity.
    using RenderedSet = QSet<const QBTokenizerToken*>;
    // The text the processing steps read: its length and its parts.
    struct Text {
        qint64 length = 0;
        std::function<QString(QBRange)> substring;
    };
    static Text textOf(const QString& string);
    static Text textOf(const QTextDocument* document);

    // Texts this long or longer are not highlighted.
    static constexpr qint64 MaximumLength = 10'000'001;

    // For highlightString only: no document, no theme, disabled.
    QBSyntaxHighlighter();
    // Attached to the document (not owned), enabled, with the current theme.
    explicit QBSyntaxHighlighter(QTextDocument* textStorage);
    ~QBSyntaxHighlighter() override;

    QTextDocument* internalTextStorage() const { return m_internalTextStorage; }
    const QBTokenizerTokenArray& syntaxHighlightEntries() const { return m_syntaxHighlightEntries; }
    const RenderedSet& syntaxRenderedRanges() const { return m_syntaxRenderedRanges; }
    qint64 lastStringLength() const { return m_lastStringLength; }

    bool enabled() const { return m_enabled; }
    // Turning off takes every overlay colour off the text (the view's plain
    // colour shows) and forgets the entries, which no longer follow edits.
    void setEnabled(bool enabled);
    bool debugEnabled() const { return m_debugEnabled; }
    void setDebugEnabled(bool enabled);
    const CoderThemePointer& theme() const { return m_theme; }
    // Neither re-tokenizes nor redraws; the caller redraws.
    void setTheme(const CoderThemePointer& theme);
    // Not owned; cleared by its owner before it goes.
    HighligherDelegate* delegate() const { return m_delegate; }
    void setDelegate(HighligherDelegate* delegate) { m_delegate = delegate; }
    QColor debugHighlightColor() const { return m_debugHighlightColor; }
    QBRange debugDeltaRange() const { return m_debugDeltaRange; }

    void invalidateAllSyntax();
    // The document's change notification: the edited range and the number
    // of characters removed and added there.
    void textStorageDidProcessEditing(int position, int removed, int added);
    void processText(QBRange editedRange);

    void highlightRange(QBRange range, bool clearCache);
    void highlightRange(QBRange range, bool clearCache, QBRange temporaryRange);
    void highlightRange(QBRange range, QBHighlightable& highlightable, RenderedSet* cache);
    void highlightRange(QBRange range, QBHighlightable& highlightable, RenderedSet* cache, QBRange temporaryRange);
    void highlightStringTypes(const QList<QBTokenizerTokenPointer>& entries, QBHighlightable& highlightable,
                              QBRange targetRange, RenderedSet* cache, QBRange temporaryRange);
    // A coloured copy of part of the text; the editor is not touched.
    QBStyledText highlightedAttributedStringForRange(QBRange range);
    QBStyledText highlightString(const QString& string, const CoderThemePointer& theme);

    // The steps of incremental processing, on any entries and rendered set.
    void processText(QBRange editedRange, const Text& text, QBTokenizerTokenArray& entries, RenderedSet& rendered);
    void processDeltaHighlight(QBRange editedRange, const Text& text, QBTokenizerTokenArray& entries,
                               RenderedSet& rendered, bool* extendedHighlight, qint64* processedLength,
                               bool* requiredFull);
    void processDeltaInRange(QBRange range, const Text& text, qint64 firstEntryIndex, QBTokenizerTokenArray& entries,
                             RenderedSet& rendered, bool* extendedHighlight, qint64* lastProcessedIndex);
    // Returns the index of the first entry after the anchor (the anchor's own when it stays).
    void updateTextHighlightRanges(qint64 index, qint64 textAddedLength, QBTokenizerTokenArray& entries,
                                   RenderedSet& rendered, QBRange editedRange);
    void removeOldHighlightEntries(QBRange indexRange, QBTokenizerTokenArray& entries, RenderedSet& rendered);
    // The index of the first entry that meets the range, or QBNotFound.
    static qint64 findParserWithRange(QBRange range, const QBTokenizerTokenArray& entries);
    // Whether two ranges meet: they overlap or touch, except at 0 with
    // nothing shared.
    static bool rangesMeet(QBRange a, QBRange b);

    // ---- What a subclass provides ----
    virtual void updateCache();
    virtual QString highlighterTitle() const;
    virtual QList<QBTokenizerTokenPointer> parseString(const QString& string);
    virtual void highlightTextInString(QBHighlightable& highlightable, QBRange range);
    virtual qint64 findMatchingBracket(QChar bracket, const QString& string, qint64 bracketPosition,
                                       bool searchDirectionIsRight);
    // The bracket that pairs with `bracket` standing at `position` of the
    // attached document (`partner` is its other half): searched left from
    // position - 1 or right from position + 1, through the document's lines
    // and past the entries whose brackets do not pair (entryHidesBrackets),
    // so only the text between the two is read. Its position, or QBNotFound;
    // nullopt when the entries cannot answer (no document, off, a highlighter
    // that keeps no such kinds, entries that do not cover the text).
    std::optional<qint64> findMatchingBracketInDocument(QChar bracket, QChar partner, qint64 position,
                                                        bool searchRight) const;
    // Whether an entry of that kind (a comment, a string, a quoted name)
    // keeps its brackets out of pairing; none in a highlighter that does not
    // answer pairsBracketsFromEntries().
    virtual bool pairsBracketsFromEntries() const { return false; }
    virtual bool entryHidesBrackets(quint64 type) const;
    // What earlier searches to the left found is forgotten where they read
    // from that position on (the text, or the way it is cut, changed there);
    // the document's edits and a new tokenizing forget by themselves.
    void forgetUnpairedBrackets(qint64 from);
    virtual bool shouldAutoCompleteTriggerForPositions(const QList<qint64>& positions);
    virtual bool arePositionsInCommentOrString(const QList<qint64>& positions, quint64* resultType,
                                               qint64* firstLocation);
    virtual void highlightParserStringType(const QBTokenizerTokenPointer& entry, QBHighlightable& highlightable,
                                           const CoderThemePointer& theme, QBRange temporaryRange);
    // Whether an entry, given its text, is unterminated.
    virtual bool needsToExpandParserStringType(const QBTokenizerTokenPointer& entry, const QString& targetString) const;

private:
    void fullRetokenize(const Text& text, QBTokenizerTokenArray& entries, RenderedSet& rendered);
    void dropEntries(QBTokenizerTokenArray& entries, RenderedSet& rendered, qint64 from, qint64 count);
    void logOutOfRange(const QString& domain, const QString& description, QVariantMap details, qint64 length);

    QPointer<QTextDocument> m_internalTextStorage;
    QBTokenizerTokenArray m_syntaxHighlightEntries;
    RenderedSet m_syntaxRenderedRanges;
    qint64 m_lastStringLength = 0;
    bool m_enabled = false;
    bool m_debugEnabled = false;
    CoderThemePointer m_theme;
    HighligherDelegate* m_delegate = nullptr;
    QColor m_debugHighlightColor;
    QBRange m_debugDeltaRange{QBNotFound, QBNotFound};
    // For each bracket of "()[]{}": a search to the left from this position
    // found no partner, and the text and its entries before it have not
    // changed since.
    mutable std::array<qint64, 6> m_unpairedBefore{};
};
