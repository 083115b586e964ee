/*
 * Drives the SQL highlighter on a real QTextDocument and checks its two layers: the token entries,
 * which follow each edit, and the colours, which are drawn on request as overlays beside the text.
 * Edits made through a cursor update the entries; highlightRange then draws a range and remembers
 * it, so drawing it again costs nothing unless the caller asks to clear that memory. Overlays live
 * in an object belonging to the document, where error marks share the space with colours. Later
 * tests cover the length limit, off-screen copies, the adapters that give the highlighter its
 * target, and reading long texts.
 */
#include "Highlighting/HighligherDelegate.h"
#include "Highlighting/QBHighlightable.h"
#include "Highlighting/QBHighlightableAttributedString.h"
#include "Highlighting/QBHighlightableLayoutManager.h"
#include "Highlighting/QBTemporaryAttributes.h"
#include "Highlighting/QBTextDocumentString.h"
#include "SQL/SQLHighlighter.h"
#include "SQL/SQLParserTokenizerToken.h"

#include <QBrush>
#include <QPlainTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// Counts what it is told.
class CountingDelegate : public HighligherDelegate {
public:
    void finishedTextStorageDidProcessEditing(QBSyntaxHighlighter*) override { ++finished; }
    void highlighterFinishedHighlighting(QBSyntaxHighlighter*, QBRange) override { ++highlighted; }
    int finished = 0;
    int highlighted = 0;
};

// The SQL highlighter counting the entries it draws.
class CountingHighlighter : public SQLHighlighter {
public:
    using SQLHighlighter::SQLHighlighter;
    // Counts and then forwards to the real drawing, so colours still appear and the tests can
    // check both the work done and its result.
    void highlightParserStringType(const QBTokenizerTokenPointer& entry, QBHighlightable& highlightable,
                                   const CoderThemePointer& theme, QBRange temporaryRange) override
    {
        ++drawn;
        SQLHighlighter::highlightParserStringType(entry, highlightable, theme, temporaryRange);
    }
    int drawn = 0;
};

class QBSyntaxHighlighterTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The plain text layout replaces the default one; the document takes ownership of it, so
        // it is not deleted here.
        document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
        highlighter = std::make_unique<CountingHighlighter>(&document);
        highlighter->setTheme(CoderTheme::newDefaultTheme(QStringLiteral("Test")));
        highlighter->setDelegate(&delegate);
    }
    // Unhooks the delegate while both objects are alive, so no callback can reach it during
    // destruction.
    void TearDown() override { highlighter->setDelegate(nullptr); }

    // Replaces the whole text through a cursor, which makes it an ordinary edit that the
    // highlighter sees and the undo stack records.
    void setText(const QString& text)
    {
        QTextCursor cursor(&document);
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
    }
    // Selects the range and types over it. A length of 0 is a pure insertion, and an empty text is
    // a pure deletion.
    void replace(qint64 location, qint64 length, const QString& text)
    {
        QTextCursor cursor(&document);
        cursor.setPosition(int(location));
        cursor.setPosition(int(location + length), QTextCursor::KeepAnchor);
        cursor.insertText(text);
    }
    // The entries must tile the text and match a fresh parse of it.
    void expectEntriesMatchFreshParse()
    {
        const QString text = QBTextDocumentString::string(&document);
        const QList<QBTokenizerTokenPointer>& entries = highlighter->syntaxHighlightEntries().tokens();
        ASSERT_TRUE(QBTokenizerTokenArray::isSequential(entries));
        const QList<QBTokenizerTokenPointer> fresh = highlighter->parseString(text);
        ASSERT_EQ(entries.size(), fresh.size()) << text.toStdString();
        for (qsizetype i = 0; i < fresh.size(); ++i) {
            EXPECT_EQ(entries.at(i)->range(), fresh.at(i)->range()) << i;
            EXPECT_EQ(entries.at(i)->type(), fresh.at(i)->type()) << i;
        }
    }
    // Reads the overlay at a position, not the character format stored in the document.
    QColor foregroundAt(qint64 index)
    {
        return QBTemporaryAttributes::forDocument(&document)->attributesAtIndex(index).foreground().color();
    }

    // Members are destroyed in reverse order, so the highlighter goes first, while the document
    // and delegate it refers to still exist. Keep it last.
    QTextDocument document;
    CountingDelegate delegate;
    std::unique_ptr<CountingHighlighter> highlighter;
};

} // namespace

TEST_F(QBSyntaxHighlighterTest, EditsKeepTheEntriesEqualToAFreshParse)
{
    setText(QStringLiteral("SELECT a, 'x' FROM t -- note\nWHERE b = 12 /* c */ AND d = \"q\";\n"));
    expectEntriesMatchFreshParse();
    struct Edit {
        qint64 location, length;
        const char* text;
    };
    // The edits build on each other, so each location counts in the text left by the one before:
    // after the first, the letter a has moved from 7 to 8. The later same-length replacements
    // matter on their own, because a shift of 0 must not be mistaken for "nothing changed".
    const Edit edits[] = {
        {7, 0, "z"},          // typing in a word
        {10, 3, ""},          // deleting a string
        {0, 0, "-- top\n"},   // a comment before everything
        {20, 0, "'"},         // an unclosed quote runs to the end
        {20, 1, ""},          // and closed again
        {5, 10, "1.5 + "},    // a replacement across tokens
        {30, 0, "/*"},        // an unclosed block comment
        {30, 2, ""},          // and gone again
        // Replacements of the same length, which move nothing later.
        {7, 1, "q"},          // a letter retyped
        {0, 6, "UPDATE"},     // a keyword for another
        {9, 4, "'ab'"},       // a string's text
        {16, 6, "\n-- n\n"}, // a line break and a comment over words
    };
    for (const Edit& edit : edits) {
        replace(edit.location, edit.length, QString::fromUtf8(edit.text));
        SCOPED_TRACE(edit.text);
        expectEntriesMatchFreshParse();
    }
}

TEST_F(QBSyntaxHighlighterTest, TypingInALongTextMovesLaterEntriesWithoutParsingThem)
{
    // 200 lines give 6180 characters, long enough to tell a local update from a full parse.
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("SELECT 'value %1', %1 FROM t;\n").arg(i);
    setText(text);
    // Copied, not referenced, since the list inside the highlighter changes with the edit below.
    // The token taken near its end serves as a witness.
    const QList<QBTokenizerTokenPointer> before = highlighter->syntaxHighlightEntries().tokens();
    const QBTokenizerTokenPointer far = before.at(before.size() - 5);
    const QBRange farRange = far->range();
    replace(3, 0, QStringLiteral("x"));
    const QList<QBTokenizerTokenPointer>& after = highlighter->syntaxHighlightEntries().tokens();
    // Finds the token by pointer, so it must be the very same object. A new parse would create
    // another one with an equal range, and this would fail.
    EXPECT_TRUE(after.contains(far));
    EXPECT_EQ(far->range(), (QBRange{farRange.location + 1, farRange.length}));
    // The first line has 28 characters, so a reparsed stretch below 40 stays close to the edit
    // instead of running through all 6181.
    EXPECT_LT(highlighter->debugDeltaRange().length, 40);
    expectEntriesMatchFreshParse();
}

TEST_F(QBSyntaxHighlighterTest, DeletingEverythingEmptiesTheEntriesWithoutTellingTheDelegate)
{
    setText(QStringLiteral("SELECT 1;"));
    // Setting the first text may have called the delegate already, so only the change from here on
    // counts.
    const int finished = delegate.finished;
    setText(QString());
    EXPECT_EQ(highlighter->syntaxHighlightEntries().count(), 0);
    EXPECT_TRUE(highlighter->syntaxRenderedRanges().isEmpty());
    EXPECT_EQ(delegate.finished, finished);
}

TEST_F(QBSyntaxHighlighterTest, DrawingTwiceDrawsOnlyOnceUnlessTheCacheIsCleared)
{
    setText(QStringLiteral("SELECT 'a', 1 -- c\n"));
    const qint64 length = QBTextDocumentString::length(&document);
    highlighter->highlightRange(QBRange{0, length}, false);
    const int first = highlighter->drawn;
    EXPECT_GT(first, 0);
    highlighter->highlightRange(QBRange{0, length}, false);
    // The range is remembered as drawn, so the second request draws no entry.
    EXPECT_EQ(highlighter->drawn, first);
    highlighter->highlightRange(QBRange{0, length}, true);
    // Clearing the memory draws the same entries once more, so the total is exactly double. A
    // count above that would mean that entries were drawn twice within one pass.
    EXPECT_EQ(highlighter->drawn, 2 * first);
    // The string is coloured as a string, as an overlay only.
    EXPECT_EQ(foregroundAt(8), highlighter->theme()->stringColor());
    // In the line, 'a' covers 7 to 9 and the comment starts at 14, so 8 and 15 lie inside them.
    EXPECT_EQ(foregroundAt(15), highlighter->theme()->commentColor());
}

// A long text: its end was drawn while scrolled there, then the theme
// changed while its start was in view; scrolled back, the end takes the new
// theme's colours too.
TEST_F(QBSyntaxHighlighterTest, ANewThemeRecoloursTextDrawnEarlierOutOfView)
{
    QString text;
    for (int line = 0; line < 5000; ++line)
        text += QStringLiteral("SELECT 'a', 1 -- c\n");
    setText(text);
    const qint64 length = QBTextDocumentString::length(&document);
    // The repeated line has 19 characters with its line break, so going back 19 from the end
    // reaches the start of the last line.
    const qint64 lastLine = length - 19;
    highlighter->highlightRange(QBRange{lastLine, 19}, false);
    highlighter->highlightRange(QBRange{0, 19}, false);
    auto theme = CoderTheme::newDefaultTheme(QStringLiteral("Other"));
    theme->setStringColor(QColor(1, 2, 3));
    theme->setCommentColor(QColor(4, 5, 6));
    // The new theme has to invalidate what was drawn anywhere in the text. If only the range
    // redrawn next were forgotten, the end would still count as drawn and keep its old colours.
    highlighter->setTheme(theme);
    // In view now: the start, as a theme change draws it.
    highlighter->highlightRange(QBRange{0, 19}, true);
    EXPECT_EQ(foregroundAt(8), QColor(1, 2, 3));
    // Scrolled back to the end: drawn as scrolling draws.
    highlighter->highlightRange(QBRange{lastLine, 19}, false);
    EXPECT_EQ(foregroundAt(lastLine + 8), QColor(1, 2, 3));
    EXPECT_EQ(foregroundAt(lastLine + 15), QColor(4, 5, 6));
}

TEST_F(QBSyntaxHighlighterTest, ColouringAddsNoUndoStepAndLeavesTheTextUnmodified)
{
    setText(QStringLiteral("SELECT 'a' FROM t"));
    // Inserting the text was itself an undoable change, so both states are reset; whatever shows
    // up later comes from colouring.
    document.setModified(false);
    document.clearUndoRedoStacks();
    const int finished = delegate.finished;
    highlighter->highlightRange(QBRange{0, QBTextDocumentString::length(&document)}, true);
    // Removing overlays and drawing only part of the text again are further ways to touch the
    // layout, and they must leave no undo step either.
    QBTemporaryAttributes::forDocument(&document)->removeAllAttributes();
    highlighter->highlightRange(QBRange{0, 5}, true);
    EXPECT_FALSE(document.isUndoAvailable());
    EXPECT_FALSE(document.isModified());
    // Laying out overlays is no edit of the text.
    EXPECT_EQ(delegate.finished, finished);
}

TEST_F(QBSyntaxHighlighterTest, OverlaysMoveWithTheTextAndKeepErrorMarks)
{
    setText(QStringLiteral("SELECT 'a'"));
    highlighter->highlightRange(QBRange{0, 10}, false);
    QBTemporaryAttributes* overlays = QBTemporaryAttributes::forDocument(&document);
    QTextCharFormat mark;
    // The value is only compared with what is read back below; what matters is that it stays
    // attached to the string.
    mark.setProperty(QBTemporaryAttributes::ErrorUnderlineProperty, 15);
    overlays->addAttributes(mark, QBRange{7, 3});
    // Two spaces in front move the string from 7 to 9, and its colour and mark have to move along
    // without being drawn again.
    replace(0, 0, QStringLiteral("  "));
    EXPECT_EQ(foregroundAt(9), highlighter->theme()->stringColor());
    EXPECT_EQ(overlays->attributesAtIndex(9).intProperty(QBTemporaryAttributes::ErrorUnderlineProperty), 15);
    // Recolouring the string keeps its error mark.
    highlighter->highlightRange(QBRange{0, 12}, true);
    EXPECT_EQ(overlays->attributesAtIndex(10).intProperty(QBTemporaryAttributes::ErrorUnderlineProperty), 15);
    // A line split hands the tail's overlays to the new line.
    replace(8, 0, QStringLiteral("\n"));
    EXPECT_EQ(foregroundAt(11), highlighter->theme()->stringColor());
    EXPECT_EQ(overlays->attributesAtIndex(11).intProperty(QBTemporaryAttributes::ErrorUnderlineProperty), 15);
    EXPECT_FALSE(overlays->takeLostOverlays());
    // Joining the lines again drops the joined line's overlays, and says so.
    replace(8, 1, QString());
    // Overlays on the joined line can't be carried over, so the loss is reported and the caller
    // knows it has to draw again.
    EXPECT_TRUE(overlays->takeLostOverlays());
}

TEST_F(QBSyntaxHighlighterTest, TextsOverTheLimitAreLeftPlain)
{
    // Lines of plain words up to exactly the largest highlighted length.
    QString text;
    text.reserve(QBSyntaxHighlighter::MaximumLength);
    // Adds lines of 80 characters while they fit, then fills up with b to one below MaximumLength.
    // If the limit were 200, two lines would give 160 and 39 more letters would reach 199.
    while (text.size() + 80 <= QBSyntaxHighlighter::MaximumLength - 1)
        text += QString(79, u'a') + u'\n';
    text += QString(QBSyntaxHighlighter::MaximumLength - 1 - text.size(), u'b');
    setText(text);
    EXPECT_GT(highlighter->syntaxHighlightEntries().count(), 0);
    // One more character makes the length equal to MaximumLength, which is already too long, so
    // the entries are dropped.
    replace(0, 0, QStringLiteral("b"));
    EXPECT_EQ(highlighter->syntaxHighlightEntries().count(), 0);
    // Shorter again: parsed anew.
    replace(0, 1, QString());
    // The test asks for a full parse itself after shortening the text; it doesn't check what the
    // deletion alone does.
    highlighter->invalidateAllSyntax();
    EXPECT_GT(highlighter->syntaxHighlightEntries().count(), 0);
}

TEST_F(QBSyntaxHighlighterTest, OffScreenCopiesLeaveTheEditorAlone)
{
    setText(QStringLiteral("SELECT 'a'"));
    // Invalidates once while disabled and once after enabling, so the copy below is made from a
    // highlighter that went through both states.
    highlighter->setEnabled(false);
    highlighter->invalidateAllSyntax();
    highlighter->setEnabled(true);
    highlighter->invalidateAllSyntax();
    // The copy has its own positions starting at 0: index 1 is the letter that stands at 8 in the
    // document.
    const QBStyledText copy = highlighter->highlightedAttributedStringForRange(QBRange{7, 3});
    EXPECT_EQ(copy.string(), QStringLiteral("'a'"));
    EXPECT_EQ(copy.attributesAtIndex(1).foreground().color(), highlighter->theme()->stringColor());
    // Making the copy must not mark the range as drawn, or the editor would later skip it and
    // leave it uncoloured.
    EXPECT_TRUE(highlighter->syntaxRenderedRanges().isEmpty());
    const QBStyledText string = highlighter->highlightString(QStringLiteral("-- x"), highlighter->theme());
    EXPECT_EQ(string.attributesAtIndex(0).foreground().color(), highlighter->theme()->commentColor());
}

TEST(QBHighlightableTest, AdaptersWithoutATargetDoNothing)
{
    auto string = std::make_shared<QBStyledText>(QStringLiteral("abc"));
    QBHighlightableAttributedString adapter(string);
    adapter.addAttribute(QTextFormat::ForegroundBrush, QBrush(Qt::red), QBRange{0, 2});
    EXPECT_EQ(string->attributesAtIndex(1).foreground().color(), QColor(Qt::red));
    // The colour was set on a and b; removing it for one character from 1 clears b alone.
    adapter.removeAttribute(QTextFormat::ForegroundBrush, QBRange{1, 1});
    EXPECT_FALSE(string->attributesAtIndex(1).hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(adapter.rangeOfString(QStringLiteral("C"), QBHighlightable::CaseInsensitiveSearch, QBRange{0, 3}),
              (QBRange{2, 1}));
    // Drops the last owner outside the adapter. A length of 0 instead of 3 shows that the adapter
    // doesn't keep the string alive and copes with its loss.
    string.reset();
    EXPECT_EQ(adapter.length(), 0);
    QBHighlightableLayoutManager orphan(nullptr);
    EXPECT_EQ(orphan.length(), 0);
    EXPECT_TRUE(orphan.substringWithRange(QBRange{0, 1}).isEmpty());
}

// EXPECT_DEATH runs the call in a child process and matches the text against its error output, so
// the abort doesn't end the test run.
TEST(QBHighlightableDeathTest, TheBaseMustBeOverridden)
{
    EXPECT_DEATH(QBHighlightable().length(), "QBHighlightable:length must be overridden in a subclass/category");
}

TEST(QBTextDocumentStringTest, LongTextsAreReadAnewAfterEveryEdit)
{
    QTextDocument document;
    document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
    document.setPlainText(QString(200'000, u'a'));
    // The first read gives the reader a chance to keep a copy of the long text; the reads after
    // the edits would then reveal a stale one.
    EXPECT_EQ(QBTextDocumentString::string(&document).at(5), u'a');
    // Edits are tried with and without undo recording, since a change has to be noticed in both
    // modes. The letters differ, a to b and then b to c, so an outdated text can't pass by chance.
    for (const bool undo : {true, false}) {
        document.setUndoRedoEnabled(undo);
        QTextCursor cursor(&document);
        cursor.setPosition(5);
        cursor.setPosition(6, QTextCursor::KeepAnchor);
        const QChar next = undo ? u'b' : u'c';
        cursor.insertText(QString(next));
        EXPECT_EQ(QBTextDocumentString::string(&document).at(5), next) << undo;
    }
}
