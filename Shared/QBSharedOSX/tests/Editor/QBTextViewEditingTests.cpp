#include "Editor/Completion/QBTextViewCompletionRules.h"
#include "Editor/Completion/QBTextViewAutocompleteTableCellView.h"
#include "Editor/Completion/QBTextViewCompletionsWindow.h"
#include "Editor/QBBlockWordMatcher.h"
#include "Editor/QBGoToLineWindowController.h"
#include "Editor/QBKeywordCaseHelper.h"
#include "Editor/QBSelectTextRangeWindowController.h"
#include "Editor/QBTextView.h"
#include "Editor/QBTextViewLinePrefix.h"
#include "Editor/QBTextViewMenuHelperDelegate.h"
#include "Editor/XMLHighlighter.h"
#include "Editor/JSONHighlighter.h"
#include "Editor/HTMLHighlighter.h"
#include "Editor/HTMLParserStringType.h"
#include "Editor/QBHighlightableTextView.h"
#include "MorrowTestSupport.h"
#include "QBSharedTestSupport.h"
#include "Editor/JavascriptHighlighter.h"

#include <MorrowCore/Autocomplete/QBAutocompleteEntryDBC.h>
#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegate.h>
#include <MorrowCore/Highlighting/QBTemporaryAttributes.h>
#include <MorrowCore/Theme/CoderTheme.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/Preferences/QBTextViewPreferencesDelegate.h>
#include <MorrowCore/SQL/SQLHighlighter.h>
#include <MorrowCore/SQL/SQLMetadataTokenizerOptions.h>
#include <QBCore/Tokenizer/QBTokenizerToken.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QFile>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Preferences whose varying answers are plain public fields. The getters read the field at each
// call, so a test may change a value after the view has been built, as the tests for pasted tabs
// and closed pairs do.
class TestPreferences : public QBTextViewPreferencesDelegate {
public:
    // Zero keeps real tab characters: the Tab test runs with 0 and expects "\ta", while the paste
    // test sets 4 and expects four spaces.
    quint64 tabsAsSpaceCount() const override { return tabs; }
    bool isAutocompleteEnabled() const override { return autocomplete; }
    bool insertAutocompleteWithEnterKey() const override { return true; }
    bool insertAutocompleteWithTabKey() const override { return true; }
    bool shouldAutoIndent() const override { return true; }
    bool shouldInsertClosingBracketsAndQuotes() const override { return pairs; }
    bool isLineWrapEnabled() const override { return true; }
    // In seconds. The view turns it into a timer interval in milliseconds, so typing an ordinary
    // letter must leave the completion timer at 1250.
    double autocompleteDelay() const override { return 1.25; }

    quint64 tabs = 0;
    bool autocomplete = true;
    bool pairs = true;
};

// Answers every request at once, on the main thread, with fixed entries.
class TestCompletionSource : public QBTextViewCompletionDelegate {
public:
    // The answer is posted with a zero timer instead of being given inside the call, so the block
    // runs on a later turn of the event loop. A test has to call spin() before it looks at the
    // completion list. Text, selection and block are captured by value because the caller's
    // references may be gone by then.
    void beginGettingCompletionsForString(const QString& string, QBRange selection, qint32 mode, bool, bool,
                                          CompletedBlock block) override
    {
        ++requests;
        lastMode = mode;
        QTimer::singleShot(0, [this, string, selection, block]() { answer(string, selection, block); });
    }
    // The synchronous twin: the block has already run when this returns, and the request counter
    // is left alone.
    void getCompletionsForString(const QString& string, QBRange selection, qint32, bool, bool,
                                 const CompletedBlock& block) override
    {
        answer(string, selection, block);
    }
    void cancel() override {}
    std::shared_ptr<MorrowDBC> dbc() const override { return nullptr; }
    // Only counts the call and returns true; no names arrive by themselves. A test plays the end
    // of the reading by changing the entries and calling completionNamesUpdated() on the view.
    bool readNamesAgain() override
    {
        ++namesReadAgain;
        return true;
    }
    std::optional<QStringList> keywords() override { return keywordList; }
    std::optional<QStringList> functions() override { return QStringList(); }
    std::optional<QStringList> allSchemasTablesAndColumnNames() override { return names; }

    // Finds the partial word by walking back from the caret over letters and digits, then answers
    // with the entries and that word's range. For "SELECT * FROM cu" with the caret at 16 the walk
    // stops at the space at 13, giving {14, 2}. The entries are not filtered by the word, so
    // narrowing the list is left to the view. An underscore stops the walk too.
    void answer(const QString& string, QBRange selection, const CompletedBlock& block)
    {
        qint64 start = selection.location;
        while (start > 0 && string.at(start - 1).isLetterOrNumber())
            --start;
        QList<QBAutocompleteEntryPtr> list;
        for (const QString& name : entries) {
            auto entry = std::make_shared<QBAutocompleteEntry>();
            entry->setText(name);
            entry->setCompletionType(QBCompletionTypeTables);
            list.append(entry);
        }
        block(list, QString(), QBRange{start, selection.location - start});
    }

    // The order matters to the preview tests: for "cu" they expect the rest of "customers" after
    // the caret. The test of names read again puts its new entry in front.
    QStringList entries{QStringLiteral("customers"), QStringLiteral("orders")};
    // These two lists hold the spelling the case tests expect in the text: "select" turns into
    // "SELECT" and "customers" into "Customers", while "id" is spelled here as it is typed and
    // stays.
    QStringList keywordList{QStringLiteral("FROM"), QStringLiteral("SELECT"), QStringLiteral("WHERE")};
    QStringList names{QStringLiteral("Customers"), QStringLiteral("id")};
    int requests = 0;
    int namesReadAgain = 0;
    qint32 lastMode = -1;
};

// Stands in for the owner that formats queries. Upper-casing is the default result because it is
// easy to predict and keeps the length, so a formatted selection can be checked at its old range.
class FormattingMenuDelegate : public QBTextViewMenuHelperDelegate {
public:
    void initializeMenu(QBTextView*, QMenu*) override {}
    std::optional<QString> formatQuery(const QString& text) override
    {
        // Tests for null, not for empty: an unset replacement gives the upper-cased text, while a
        // string that is set but empty would be returned as the result.
        return replacement.isNull() ? text.toUpper() : replacement;
    }
    // With background set, a job that reports progress and, with
    // untilCancelled, runs until it is told to stop (at most 30 s).
    FormatJob formatQueryJob() override
    {
        // An empty function means there is no background job; the view then calls formatQuery()
        // and the text has changed by the time the command returns.
        if (!background)
            return {};
        // Copied into a local so that the returned job captures a plain bool and not this
        // delegate. The job runs on a worker thread and so shares no state with the object the
        // test is using.
        const bool runsUntilCancelled = untilCancelled;
        return [runsUntilCancelled](const QString& text,
                                    const std::function<bool(double)>& progress) -> std::optional<QString> {
            for (int step = 0; step < 30000; ++step) {
                // The job reports a fraction, not a percentage: 0, 0.1 and so on up to 1.0 at step
                // 10, or a constant 0.5 while it waits to be cancelled. A false answer is the
                // request to stop, and the empty optional returned then means there is no
                // formatted text.
                if (!progress(runsUntilCancelled ? 0.5 : step / 10.0))
                    return std::nullopt;
                // Leaves the loop only after step 10 has been reported, so a normal run ends on
                // 1.0 after about ten sleeps of 1 ms. A run waiting for a cancel that does not
                // come falls out of the loop after 30000 steps and still returns the upper-cased
                // text.
                if (!runsUntilCancelled && step == 10)
                    break;
                QThread::msleep(1);
            }
            return text.toUpper();
        };
    }
    // The owner's progress: what it was told, and its Cancel.
    struct Shown {
        // Held through a shared pointer by both the delegate and the progress object. The test can
        // therefore still read the record after the view has given up the progress object it owns.
        QList<double> percents;
        bool finished = false;
        std::function<void()> cancel;
    };
    // Writes what the view reports into the shared record. The values arrive here as percentages,
    // so the job's 0.5 is recorded as 50.
    class RecordingProgress : public FormatProgress {
    public:
        explicit RecordingProgress(std::shared_ptr<Shown> shown) : m_shown(std::move(shown)) {}
        void setPercent(double percent) override { m_shown->percents.append(percent); }
        void finish() override { m_shown->finished = true; }

    private:
        std::shared_ptr<Shown> m_shown;
    };
    // Makes a new record for each run, so comparing the pointer before and after a command shows
    // whether another run was started. The cancel function is kept for the test to call, in the
    // place of a Cancel button.
    std::unique_ptr<FormatProgress> beginFormatProgress(QWidget*, std::function<void()> cancel) override
    {
        shown = std::make_shared<Shown>();
        shown->cancel = std::move(cancel);
        return std::make_unique<RecordingProgress>(shown);
    }
    QString replacement;
    bool background = false;
    bool untilCancelled = false;
    std::shared_ptr<Shown> shown;
};

// Gives each test a new view with SQL highlighting, the preferences above and the completion
// source. The two delegates are members of the fixture and declared before the view, so they are
// still alive when the view is destroyed.
class EditorBehaviourTest : public testing::Test {
protected:
    void SetUp() override
    {
        // As the application registers it; the model alone leaves colouring off.
        MorrowApplicationPreferences::sharedInstance().setEnableSyntaxHighlighting(true);
        view = std::make_unique<QBTextView>();
        view->setPreferencesDelegate(&preferences);
        view->setSyntaxHighlighter(std::make_shared<SQLHighlighter>(view->document()));
        view->setCompletionDelegate(&source);
        view->resize(800, 600);
        // The view is really shown and its pending events handled, because later steps need
        // laid-out text: caret rectangles, a grabbed image of the viewport and a visible
        // completion list.
        view->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The completion session is ended first, while its delegate is still connected; then both
        // delegates are detached, and only then is the view destroyed. The menu delegate is not
        // detached here, so a test that sets one clears it itself.
        view->cleanupCompletion();
        view->setCompletionDelegate(nullptr);
        view->setPreferencesDelegate(nullptr);
        view.reset();
    }
    // Replaces the whole text and puts an empty selection at the given position, counted in
    // characters from the start of the text with a line break as one.
    void setText(const QString& text, qint64 caret)
    {
        view->setString(text);
        view->setSelectedRange(QBNXRange{caret, 0});
    }
    // Sends one key press per character straight to the view, without running the event loop in
    // between. Without an explicit key the code is taken from the upper-case character, which
    // matches Qt's key codes for basic letters and punctuation: 'a' gives 0x41, which is
    // Qt::Key_A. An explicit key is used for each character of the text.
    void type(const QString& text, Qt::Key key = Qt::Key_unknown, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        for (const QChar c : text) {
            const Qt::Key k = key != Qt::Key_unknown ? key : Qt::Key(c.toUpper().unicode());
            QKeyEvent press(QEvent::KeyPress, k, modifiers, QString(c));
            QApplication::sendEvent(view.get(), &press);
        }
    }
    // For chords and special keys, where key code and text are independent: Escape carries no
    // text, and Return is given "\r" where the text matters. Only the press is sent, no release.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, k, modifiers, text);
        QApplication::sendEvent(view.get(), &press);
    }
    // Runs the event loop for at least the given time, handling events in slices of about 5 ms.
    // Zero timers, posted answers and delayed highlighting happen here and not during the calls
    // that asked for them.
    void spin(int ms = 30)
    {
        const qint64 until = QDateTime::currentMSecsSinceEpoch() + ms;
        while (QDateTime::currentMSecsSinceEpoch() < until)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    qint64 caret() const { return view->selectedRange().location; }

    TestPreferences preferences;
    TestCompletionSource source;
    std::unique_ptr<QBTextView> view;
};

} // namespace

// ---- Line prefixes ----

TEST(QBTextViewLinePrefixTest, TogglesOnlyTheLinesOfTheSelection)
{
    // With state -1 the helper decides from the text whether to add or remove the prefix; the rows
    // with state 0 only take it off.
    struct Case {
        const char* text;
        QBRange selection;
        const char* prefix;
        int state;
        const char* expected; // nullptr: nothing changes
        QBRange selectionAfter;
    };
    // In the first row the caret moves from 3 to 6 because the three characters of the prefix go
    // in before it on its own line. In the second, {0, 2} covers "a" and its line feed and becomes
    // {3, 2}. In the third, 11 characters lose two prefixes of three and leave 5. In the last row
    // the line has no tab to remove, so there is no change to report.
    const Case cases[] = {
        // The caret inside line 2 of 3 comments line 2 only.
        {"a\nbb\nc", {3, 0}, "-- ", -1, "a\n-- bb\nc", {6, 0}},
        // A selection ending right after a line feed leaves the next line alone.
        {"a\nb\nc", {0, 2}, "-- ", -1, "-- a\nb\nc", {3, 2}},
        // The first line has the prefix: it comes off every line that has it.
        {"-- a\nb\n-- c", {0, 11}, "-- ", -1, "a\nb\nc", {0, 5}},
        // Shift left with a four-space tab string takes two spaces off.
        {"  x", {3, 0}, "    ", 0, "x", {1, 0}},
        // The caret inside the removed prefix goes to the line's start.
        {"-- x", {1, 0}, "-- ", 0, "x", {0, 0}},
        {"x", {0, 0}, "\t", 0, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The helper leaves the text untouched and returns an optional edit: a range, its
        // replacement and the new selection. The test applies the edit to its own copy, which
        // shows that range and replacement fit together.
        const auto change = QBTextViewLinePrefix::toggle(QString::fromUtf8(c.text), c.selection,
                                                         QString::fromUtf8(c.prefix), c.state);
        if (!c.expected) {
            EXPECT_FALSE(change);
            continue;
        }
        ASSERT_TRUE(change);
        QString text = QString::fromUtf8(c.text);
        text.replace(change->range.location, change->range.length, change->replacement);
        EXPECT_EQ(text, QString::fromUtf8(c.expected));
        EXPECT_EQ(change->selection, c.selectionAfter);
    }
}

TEST(QBTextViewLinePrefixTest, NormalisesLineEndingsAndFindsTheCaretLine)
{
    // "\r\n" counts as one break and a lone "\r" as one as well, so no empty line appears between
    // "a" and "b".
    EXPECT_EQ(QBTextViewLinePrefix::normalizeLines(QStringLiteral("a\r\nb\rc\n")), QStringLiteral("a\nb\nc\n"));
    // Position 4 lies in "cd", which starts at 3; the range takes in the line feed after it, hence
    // length 3.
    EXPECT_EQ(QBTextViewLinePrefix::lineRangeAt(QStringLiteral("ab\ncd\nef"), 4), (QBRange{3, 3}));
    // The last line has no line feed, so its range is just the two characters, and the position at
    // the very end of the text still belongs to it.
    EXPECT_EQ(QBTextViewLinePrefix::lineRangeAt(QStringLiteral("ab\ncd"), 5), (QBRange{3, 2}));
}

// ---- Block words ----

TEST(QBBlockWordMatcherTest, EndSkipsNestedBlocks)
{
    // The last END is at 47. Reading back from there, the END at 42 belongs to the CASE at 23 and
    // the END at 18 to the BEGIN at 9, which leaves the BEGIN at 0 as the partner.
    const QString text = QStringLiteral("BEGIN x; BEGIN y; END; CASE WHEN 1 THEN 2 END; END");
    const qint64 end = text.lastIndexOf(QStringLiteral("END"));
    const QBRange found = QBBlockWordMatcher::rangeOfWord(text, {QStringLiteral("BEGIN"), QStringLiteral("CASE")},
                                                          {QStringLiteral("END")}, end, true);
    EXPECT_EQ(found, (QBRange{0, 5}));
    // Going forward the word lists change places: END is now the word looked for, and BEGIN and
    // CASE open the nested blocks. The search starts at 5, just behind the first BEGIN, so that
    // word is not counted as nested in itself.
    const QBRange forward = QBBlockWordMatcher::rangeOfWord(text, {QStringLiteral("END")},
                                                            {QStringLiteral("BEGIN"), QStringLiteral("CASE")}, 5, false);
    EXPECT_EQ(forward, (QBRange{end, 3}));
}

// ---- Keyword case ----

TEST(QBKeywordCaseHelperTest, LooksUpWordsAndDottedParts)
{
    const QStringList keywords{QStringLiteral("FROM"), QStringLiteral("SELECT")};
    // A replacement is returned only when the whole word is in the list and its spelling would
    // change. "sel" is merely the start of a keyword, "SELECT" is already right, and action 0
    // switches the lookup off; all three give no value.
    EXPECT_EQ(QBKeywordCaseHelper::processStringArray(keywords, QStringLiteral("select"), 1), QStringLiteral("SELECT"));
    EXPECT_FALSE(QBKeywordCaseHelper::processStringArray(keywords, QStringLiteral("sel"), 1));
    EXPECT_FALSE(QBKeywordCaseHelper::processStringArray(keywords, QStringLiteral("SELECT"), 1));
    EXPECT_FALSE(QBKeywordCaseHelper::processStringArray(keywords, QStringLiteral("select"), 0));

    // The lists and the actions go in step: keywords with action 1, an empty second list with
    // action 0, and names with action 3, which takes the spelling of the list itself.
    QBKeywordCaseHelper::Lists lists{keywords, {}, {QStringLiteral("Customers"), QStringLiteral("ID")}};
    const QBKeywordCaseHelper::Actions actions{1, 0, 3};
    const QString text = QStringLiteral("x.customers.id ");
    // The position handed in is 15, just behind the space that ended the word. The parts of the
    // dotted name are looked up one by one: "customers" at 2 with length 9 and "id" at 12 with
    // length 2 are replaced, while "x" is in no list and stays.
    const auto replacements = QBKeywordCaseHelper::replacements(text, {text.size()}, true, lists, actions);
    ASSERT_EQ(replacements.size(), 2);
    EXPECT_EQ(replacements.at(0).range, (QBRange{2, 9}));
    EXPECT_EQ(replacements.at(0).string, QStringLiteral("Customers"));
    EXPECT_EQ(replacements.at(1).range, (QBRange{12, 2}));
    EXPECT_EQ(replacements.at(1).string, QStringLiteral("ID"));
}

// ---- Completion rules ----

TEST(QBTextViewCompletionRulesTest, RequestsCaseAndPartialWords)
{
    using R = QBTextViewCompletionRules;
    // A full stop asks at once, brackets, quotes, comma, semicolon, tab and line feed do not ask,
    // and letters and the space wait for the typing delay.
    EXPECT_EQ(R::requestForTypedText(QStringLiteral(".")), R::Request::Immediately);
    for (const char* silent : {"(", ")", ",", ";", "'", "\"", "\t", "\n"})
        EXPECT_EQ(R::requestForTypedText(QString::fromUtf8(silent)), R::Request::None) << silent;
    EXPECT_EQ(R::requestForTypedText(QStringLiteral("a")), R::Request::AfterDelay);
    EXPECT_EQ(R::requestForTypedText(QStringLiteral(" ")), R::Request::AfterDelay);

    // The answer depends on the text before the position. Nothing before it gives 1, as do
    // capitals followed by underscores; small letters give 2, and a letter followed by a digit
    // gives 0.
    EXPECT_EQ(R::uppercaseMode(QStringLiteral("x"), 0), 1);
    EXPECT_EQ(R::uppercaseMode(QStringLiteral("COL__"), 5), 1);
    EXPECT_EQ(R::uppercaseMode(QStringLiteral("col"), 3), 2);
    EXPECT_EQ(R::uppercaseMode(QStringLiteral("c1"), 2), 0);

    // An answer asked for by the timer must not open a list in the middle of a word, so a letter
    // behind the caret refuses it. A closing bracket, comma or space there lets it show. Directly
    // after a line feed it is refused as well.
    EXPECT_FALSE(R::timerAnswerMayShow(QStringLiteral("ab"), 1));
    for (const char* after : {"a]", "a,", "a)", "a "})
        EXPECT_TRUE(R::timerAnswerMayShow(QString::fromUtf8(after), 1)) << after;
    EXPECT_FALSE(R::timerAnswerMayShow(QStringLiteral("a\n"), 2));

    const QString dotted = QStringLiteral("SELECT sch.ta");
    // The range {11, 2} is only the "ta" behind the dot; the qualifier in front of it is added
    // back, giving "sch.ta". For "a.b" the word stays "b" without its one-letter qualifier.
    EXPECT_EQ(R::fullPartialWord(dotted, {11, 2}), QStringLiteral("sch.ta"));
    EXPECT_EQ(R::fullPartialWord(QStringLiteral("a.b"), {2, 1}), QStringLiteral("b"));
}

// ---- Keys, brackets and clipboard in the view ----

TEST_F(EditorBehaviourTest, OpeningBracketBeforeSpaceMakesAPairUndoneInTwoSteps)
{
    setText(QStringLiteral("x y"), 1);
    // The closing bracket is added because a space follows the caret, and the caret ends between
    // the two. Typed and added bracket are separate undo steps, so the first undo gives "x( y" and
    // the second the old text.
    type(QStringLiteral("("));
    EXPECT_EQ(view->string(), QStringLiteral("x() y"));
    EXPECT_EQ(caret(), 2);
    view->undo();
    EXPECT_EQ(view->string(), QStringLiteral("x( y"));
    view->undo();
    EXPECT_EQ(view->string(), QStringLiteral("x y"));

    // With a letter right behind the caret the bracket probably wraps existing text, so no partner
    // is added.
    setText(QStringLiteral("xy"), 1);
    type(QStringLiteral("("));
    EXPECT_EQ(view->string(), QStringLiteral("x(y"));
}

TEST_F(EditorBehaviourTest, ClosingBracketStepsOverAnOpenPairOnly)
{
    // The caret stands before the existing ")", whose partner at 1 is open at that point. Typing
    // ")" therefore moves the caret from 3 to 4 without inserting anything, and the "(" at 1
    // flashes.
    setText(QStringLiteral("f(a)"), 3);
    type(QStringLiteral(")"), Qt::Key_ParenRight);
    EXPECT_EQ(view->string(), QStringLiteral("f(a)"));
    EXPECT_EQ(caret(), 4);
    EXPECT_EQ(view->lastFlashedIndex(), 1);

    // Before the caret "(a)" is already balanced, so the ")" behind it has no open partner to
    // close. The typed bracket is inserted, and the beep tells that nothing matches.
    setText(QStringLiteral("(a))"), 3);
    // The counter runs on for the life of the view, so the test compares it with its value just
    // before the key.
    const int beeps = view->beepCount();
    type(QStringLiteral(")"), Qt::Key_ParenRight);
    EXPECT_EQ(view->string(), QStringLiteral("(a)))"));
    EXPECT_GT(view->beepCount(), beeps);
}

// A closing bracket flashes the bracket it closes as the connection's
// options colour the text: past a "#" comment on MySQL, past a nested
// comment on PostgreSQL; with the default options those are plain text.
TEST_F(EditorBehaviourTest, AClosingBracketFlashesItsPartnerAsTheTextIsHighlighted)
{
    struct Case {
        const char* dialect;
        const char* text;
        qint64 flashed;
    };
    const Case cases[] = {
        {"MySQL", "a(b # c)\nx", 1},
        {"default", "a(b # c)\nx", QBNotFound},
        {"PostgreSQL", "(x /* a /* b */ ( */ ", 0},
        {"default", "(x /* a /* b */ ( */ ", 16},
    };
    // The cast relies on SetUp() having installed an SQLHighlighter.
    auto* highlighter = static_cast<SQLHighlighter*>(view->syntaxHighlighter().get());
    for (const Case& c : cases) {
        auto options = std::make_shared<SQLMetadataTokenizerOptions>();
        options->setHashMarksAreComments(std::strcmp(c.dialect, "MySQL") == 0);
        options->setAllowNestedMultilineComments(std::strcmp(c.dialect, "PostgreSQL") == 0);
        options->setIsPostgres(std::strcmp(c.dialect, "PostgreSQL") == 0);
        // The options have to be in place before the text is set, so that the text is read under
        // the dialect of this row.
        highlighter->setSqlPreParsingOptions(options);
        const QString text = QString::fromUtf8(c.text);
        setText(QStringLiteral("x"), 1);
        setText(text, text.size());
        const int beeps = view->beepCount();
        type(QStringLiteral(")"), Qt::Key_ParenRight);
        EXPECT_EQ(view->string(), text + u')') << c.dialect << ": " << c.text;
        if (c.flashed == QBNotFound) {
            EXPECT_GT(view->beepCount(), beeps) << c.dialect << ": " << c.text;
        } else {
            EXPECT_EQ(view->lastFlashedIndex(), c.flashed) << c.dialect << ": " << c.text;
        }
    }
}

TEST_F(EditorBehaviourTest, JumpFromEndSkipsNestedBlocks)
{
    // The text has 22 characters. From the end, the inner END pairs with the indented BEGIN, so
    // the jump lands at 5, right behind the first BEGIN. With Shift the same jump selects the
    // whole block including both words, {0, 22}.
    const QString text = QStringLiteral("BEGIN\n BEGIN\n END;\nEND");
    setText(text, text.size());
    key(Qt::Key_BracketRight, Qt::AltModifier, QStringLiteral("]"));
    EXPECT_EQ(caret(), 5);
    setText(text, text.size());
    key(Qt::Key_BracketRight, Qt::AltModifier | Qt::ShiftModifier, QStringLiteral("]"));
    EXPECT_EQ(view->selectedRange(), (QBNXRange{0, text.size()}));

    setText(QStringLiteral("x (a(b)c) y"), 2);
    // The bracket at 2 is closed by the one at 8, past the inner pair at 4 and 6; the caret goes
    // behind the partner, to 9.
    key(Qt::Key_BracketRight, Qt::AltModifier, QStringLiteral("]"));
    EXPECT_EQ(caret(), 9);
    // Inside an empty pair the place behind the opening bracket is also position 1, so the caret
    // does not move.
    setText(QStringLiteral("()"), 1);
    key(Qt::Key_BracketRight, Qt::AltModifier, QStringLiteral("]"));
    EXPECT_EQ(caret(), 1);
}

TEST_F(EditorBehaviourTest, CopyWithoutSelectionCopiesTheLine)
{
    // Position 5 is inside "two". The copied line keeps its line feed, so pasting it gives a whole
    // line again.
    setText(QStringLiteral("one\ntwo\nthree"), 5);
    key(Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("two\n"));
}

TEST_F(EditorBehaviourTest, PasteIsDebouncedAndNormalisedInMemory)
{
    setText(QString(), 0);
    QGuiApplication::clipboard()->setText(QStringLiteral("a\r\nb\rc"));
    view->pasteText();
    // Two pastes only 50 ms apart count as one; the second call leaves the text as it is. After a
    // further 200 ms a paste is accepted again. Tests that need two real pastes must wait in
    // between.
    QThread::msleep(50);
    view->pasteText();
    EXPECT_EQ(view->string(), QStringLiteral("a\nb\nc"));
    // The clipboard keeps what it held.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a\r\nb\rc"));
    QThread::msleep(200);
    view->pasteText();
    EXPECT_EQ(view->string(), QStringLiteral("a\nb\nca\nb\nc"));
    // One undo takes away exactly the last accepted paste, with its three lines, and nothing of
    // the paste before.
    view->undo();
    EXPECT_EQ(view->string(), QStringLiteral("a\nb\nc"));
}

TEST_F(EditorBehaviourTest, APasteIsAnUndoStepOfItsOwnBetweenTheTypingAroundIt)
{
    setText(QString(), 0);
    type(QStringLiteral("abc"));
    QGuiApplication::clipboard()->setText(QStringLiteral("XYZ"));
    view->pasteText();
    // Long enough for the second paste to be accepted as a new one and not dropped as a repeat.
    QThread::msleep(150);
    view->pasteText();
    type(QStringLiteral("d"));
    EXPECT_EQ(view->string(), QStringLiteral("abcXYZXYZd"));
    // The steps come off one at a time: the typed "d", the second paste, the first paste. The
    // typing before them must not be merged with either paste, so "abc" is left after three undos.
    view->undo();
    EXPECT_EQ(view->string(), QStringLiteral("abcXYZXYZ"));
    view->undo();
    EXPECT_EQ(view->string(), QStringLiteral("abcXYZ"));
    view->undo();
    EXPECT_EQ(view->string(), QStringLiteral("abc"));
    view->redo();
    EXPECT_EQ(view->string(), QStringLiteral("abcXYZ"));
}

TEST_F(EditorBehaviourTest, PastedTabsBecomeSpaces)
{
    // Changed after the view was built; the paste asks the preferences when it happens, so the new
    // width counts at once.
    preferences.tabs = 4;
    setText(QString(), 0);
    QGuiApplication::clipboard()->setText(QStringLiteral("\tx"));
    view->pasteText();
    EXPECT_EQ(view->string(), QStringLiteral("    x"));
}

TEST_F(EditorBehaviourTest, CommentingChangesOnlyTheCaretLineAndUndoes)
{
    setText(QStringLiteral("a\nb\nc"), 2);
    view->commentUncomment();
    EXPECT_EQ(view->string(), QStringLiteral("a\n-- b\nc"));
    // The caret is still on the same line after the first call, so the second call finds the
    // prefix there and removes it. Both calls are undo steps of their own: one undo brings the
    // comment back.
    view->commentUncomment();
    EXPECT_EQ(view->string(), QStringLiteral("a\nb\nc"));
    view->undo();
    EXPECT_EQ(view->string(), QStringLiteral("a\n-- b\nc"));
}

TEST_F(EditorBehaviourTest, TabIndentsSelectedLinesAndShiftTabOutdents)
{
    setText(QStringLiteral("a\nb"), 0);
    view->setSelectedRange(QBNXRange{0, 3});
    // The selection must go on covering both lines after the indent, since the Backtab that
    // follows outdents both without selecting them again.
    key(Qt::Key_Tab);
    EXPECT_EQ(view->string(), QStringLiteral("\ta\n\tb"));
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(view->string(), QStringLiteral("a\nb"));
}

TEST_F(EditorBehaviourTest, TwoSelectionsCopiedPasteOneIntoEachOfTwoCarets)
{
    setText(QStringLiteral("ab cd\nx\ny"), 0);
    // Selects "ab" and "cd" on the same line. As plain text the two are joined by a line feed,
    // which alone would look like an ordinary copy of two lines.
    view->setSelectedRanges(QList<QBNXRange>{{0, 2}, {3, 2}});
    view->copy();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(data->text(), QStringLiteral("ab\ncd"));
    // The extra clipboard format records how many lines each selection had; here that is 1 twice.
    // It lets a paste tell two selections from one text of two lines.
    const QString plist =
        QString::fromUtf8(data->data(QStringLiteral("com.apple.cocoa.pasteboard.multiple-text-selection")));
    EXPECT_EQ(plist.count(QStringLiteral("<integer>1</integer>")), 2);

    // The carets stand behind "x" at 7 and behind "y" at 9, the end of the text. As there are as
    // many carets as copied pieces, each caret takes one piece in order.
    view->setSelectedRanges(QList<QBNXRange>{{7, 0}, {9, 0}});
    view->pasteText();
    EXPECT_EQ(view->string(), QStringLiteral("ab cd\nxab\nycd"));
}

TEST_F(EditorBehaviourTest, ReturnKeepsTheIndentAltReturnDoesNotAndCtrlReturnIsNoLineBreak)
{
    // The indent is four spaces. Plain Return and the keypad's Enter repeat it, Alt+Return starts
    // the new line at column 0, and the Control and Meta chords leave the text alone.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString expected;
    } cases[] = {
        {Qt::Key_Return, Qt::NoModifier, QStringLiteral("    x\n    ")},
        {Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("    x\n    ")},
        {Qt::Key_Return, Qt::AltModifier, QStringLiteral("    x\n")},
        // Left to the shortcuts (the run key a user may bind), never a line break.
        {Qt::Key_Return, Qt::ControlModifier, QStringLiteral("    x")},
        {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, QStringLiteral("    x")},
        {Qt::Key_Return, Qt::MetaModifier, QStringLiteral("    x")},
    };
    for (const auto& entry : cases) {
        setText(QStringLiteral("    x"), 5);
        // The text "\r" is sent with every row, so the chords that must not break the line have to
        // be turned away by their modifiers and not because the event carries no text.
        key(entry.key, entry.modifiers, QStringLiteral("\r"));
        EXPECT_EQ(view->string(), entry.expected) << int(entry.modifiers);
    }
}

// Return takes the indent of the line above the caret's, wherever that line
// is, one more after an opening brace, and puts a closing brace that follows
// on a line of its own; the first line has no line above.
TEST_F(EditorBehaviourTest, ReturnIndentsFromTheLineAboveAnywhereInTheText)
{
    // In the first row a line feed and one tab go in at 9, so the caret ends at 11. In the second,
    // the new line gets the two spaces plus a tab, four characters from 5 to 9, and the "}" moves
    // to a line of its own with the old indent. In the last row the caret is at column 0, before
    // the line's own spaces, and the new line gets no indent.
    const struct {
        QString text;
        qint64 caret;
        QString expected;
        qint64 caretAfter;
    } cases[] = {
        {QStringLiteral("x\n\tselect\ny"), 9, QStringLiteral("x\n\tselect\n\t\ny"), 11},
        {QStringLiteral("  a {}"), 5, QStringLiteral("  a {\n  \t\n  }"), 9},
        {QStringLiteral("\n\n  b"), 5, QStringLiteral("\n\n  b\n  "), 8},
        {QStringLiteral("  first"), 0, QStringLiteral("\n  first"), 1},
        {QStringLiteral("one\n   two"), 4, QStringLiteral("one\n\n   two"), 5},
    };
    for (const auto& entry : cases) {
        setText(entry.text, entry.caret);
        key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        EXPECT_EQ(view->string(), entry.expected) << entry.text.toStdString();
        EXPECT_EQ(caret(), entry.caretAfter) << entry.text.toStdString();
    }
}

// The characters beside the caret, a line break read as a line feed; none
// before the start or after the end.
TEST_F(EditorBehaviourTest, TheCharactersBesideTheCaret)
{
    setText(QStringLiteral("a\nb"), 0);
    EXPECT_EQ(view->lastCharacter(), QChar());
    EXPECT_EQ(view->nextCharacter(), QChar(u'a'));
    view->setSelectedRange(QBNXRange{1, 0});
    // Qt's document stores the boundary between two lines as a paragraph separator, not as a line
    // feed, so the accessor has to translate it.
    EXPECT_EQ(view->nextCharacter(), QChar(u'\n'));
    view->setSelectedRange(QBNXRange{2, 0});
    EXPECT_EQ(view->lastCharacter(), QChar(u'\n'));
    EXPECT_EQ(view->nextCharacter(), QChar(u'b'));
    view->setSelectedRange(QBNXRange{3, 0});
    EXPECT_EQ(view->lastCharacter(), QChar(u'b'));
    EXPECT_EQ(view->nextCharacter(), QChar());
}

TEST_F(EditorBehaviourTest, FormatReplacesTheTextAsOneUndoableEdit)
{
    FormattingMenuDelegate menuDelegate;
    view->setMenuDelegate(&menuDelegate);
    setText(QStringLiteral("select 1"), 0);
    view->onFormatQuery();
    EXPECT_EQ(view->string(), QStringLiteral("SELECT 1"));
    view->undo();
    EXPECT_EQ(view->string(), QStringLiteral("select 1"));
    // The delegate is a local of the test and ends before TearDown() runs, so it is taken off the
    // view here.
    view->setMenuDelegate(nullptr);
}

TEST_F(EditorBehaviourTest, FormatWorksOnTheSelectionWhenThereIsOne)
{
    FormattingMenuDelegate menuDelegate;
    view->setMenuDelegate(&menuDelegate);
    setText(QStringLiteral("select 1; select 2"), 0);
    // The second statement starts at 10 and is 8 characters long. The result replaces only that
    // range, and the selection stays on the new text, so the command can be repeated on it.
    view->setSelectedRange(QBNXRange{10, 8});
    view->onFormatQuery();
    EXPECT_EQ(view->string(), QStringLiteral("select 1; SELECT 2"));
    EXPECT_EQ(view->selectedRange().location, 10);
    EXPECT_EQ(view->selectedRange().length, 8);
    view->undo();
    EXPECT_EQ(view->string(), QStringLiteral("select 1; select 2"));
    view->setMenuDelegate(nullptr);
}

TEST_F(EditorBehaviourTest, FormatRecoloursTheReplacedText)
{
    // The whole script is formatted: the question first is answered Format Script.
    RecordingDialogProvider dialogs;
    dialogs.response = QBAlertFirstButtonReturn;
    FormattingMenuDelegate menuDelegate;
    view->setMenuDelegate(&menuDelegate);
    const QString before = QStringLiteral("select 'from' x;\n").repeated(10);
    setText(before, 0);
    // Highlighting is started by hand and given time to finish, because the colours read below
    // must exist before the text is formatted.
    view->actualHighlight();
    spin(60);
    // Reads the colour from the temporary attributes kept for the document, which hold the
    // highlighting apart from the text itself.
    const auto colourAt = [this](qint64 index) {
        return QBTemporaryAttributes::forDocument(view->document())->attributesAtIndex(index).foreground().color();
    };
    // Index 1 lies in "select" and index 9 in the quoted 'from'. The two colours must differ, or
    // the comparison after the swap would prove nothing.
    const QColor keyword = colourAt(1);
    const QColor string = colourAt(9);
    ASSERT_NE(keyword, string);
    // The keyword and the string swap places, on more lines than before.
    menuDelegate.replacement = QStringLiteral("'select'\nfrom\n  x;\n").repeated(10);
    view->onFormatQuery();
    spin(60);
    // The first statements, in view whatever the font's size.
    for (const qint64 statement : {0, 1}) {
        // A replaced statement has 19 characters: the quoted word fills 0 to 7 and "from" 9 to 12.
        // Offsets 1 and 5 must therefore have the string colour and offset 10 the keyword colour.
        // A colour left over from the old text would show up here.
        const qint64 start = statement * 19;
        EXPECT_EQ(colourAt(start + 1), string) << statement;
        EXPECT_EQ(colourAt(start + 5), string) << statement;
        EXPECT_EQ(colourAt(start + 10), keyword) << statement;
    }
    view->setMenuDelegate(nullptr);
}

TEST_F(EditorBehaviourTest, ALongScriptIsFormattedOnAWorkerUnderAProgressSheet)
{
    // The whole script is formatted: the question first is answered Format Script.
    RecordingDialogProvider dialogs;
    dialogs.response = QBAlertFirstButtonReturn;
    FormattingMenuDelegate menuDelegate;
    menuDelegate.background = true;
    view->setMenuDelegate(&menuDelegate);
    // One line has 17 characters and the limit is divided by 16 and rounded up by the added one,
    // so the script is longer than the limit for background work whatever its value.
    const QString script = QStringLiteral("select a from t;\n").repeated(QBTextView::formatInBackgroundLength / 16 + 1);
    setText(script, 0);
    // The spy has to exist before the command starts, or a quick worker's signal could be missed.
    QSignalSpy formatted(view.get(), &QBTextView::queryFormatted);
    view->onFormatQuery();
    // The command returns at once: the text is replaced when the worker is done.
    EXPECT_EQ(view->string(), script);
    EXPECT_TRUE(view->isFormattingQuery());
    ASSERT_TRUE(menuDelegate.shown);
    EXPECT_FALSE(menuDelegate.shown->finished);
    // Waiting runs the event loop, which the view needs in order to take over the worker's result
    // on the main thread.
    ASSERT_TRUE(formatted.wait(30000));
    EXPECT_TRUE(formatted.first().first().toBool());
    EXPECT_TRUE(menuDelegate.shown->finished);
    // The result is one edit even though it came from a worker: the single undo below restores the
    // whole script.
    EXPECT_EQ(view->string(), script.toUpper());
    EXPECT_FALSE(view->isFormattingQuery());
    view->undo();
    EXPECT_EQ(view->string(), script);
    view->setMenuDelegate(nullptr);
}

TEST_F(EditorBehaviourTest, CancellingALongFormatKeepsTheText)
{
    // The whole script is formatted: the question first is answered Format Script.
    RecordingDialogProvider dialogs;
    dialogs.response = QBAlertFirstButtonReturn;
    FormattingMenuDelegate menuDelegate;
    menuDelegate.background = true;
    menuDelegate.untilCancelled = true;
    view->setMenuDelegate(&menuDelegate);
    const QString script = QStringLiteral("select a from t;\n").repeated(QBTextView::formatInBackgroundLength / 16 + 1);
    setText(script, 0);
    QSignalSpy formatted(view.get(), &QBTextView::queryFormatted);
    view->onFormatQuery();
    ASSERT_TRUE(menuDelegate.shown);
    // Keeps this run's record alive and gives the next check something to compare with: a second
    // run would have put a new record into the delegate.
    const auto shown = menuDelegate.shown;
    // A second Format Query while one runs starts nothing.
    view->onFormatQuery();
    EXPECT_EQ(menuDelegate.shown, shown);
    // The job reports while it waits; the progress shown follows.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !shown->percents.isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(shown->percents.last(), 50);
    // Cancelling only makes the next progress report return false. The job then ends without a
    // text, and the signal still comes, with false as its argument.
    shown->cancel();
    ASSERT_TRUE(formatted.wait(30000));
    EXPECT_TRUE(shown->finished);
    // One signal for two commands, which confirms that the second command was ignored and not
    // queued.
    EXPECT_EQ(formatted.size(), 1);
    EXPECT_FALSE(formatted.first().first().toBool());
    EXPECT_EQ(view->string(), script);
    EXPECT_FALSE(view->isFormattingQuery());
    view->setMenuDelegate(nullptr);
}

TEST_F(EditorBehaviourTest, TextTypedDuringALongFormatIsKept)
{
    // The whole script is formatted: the question first is answered Format Script.
    RecordingDialogProvider dialogs;
    dialogs.response = QBAlertFirstButtonReturn;
    FormattingMenuDelegate menuDelegate;
    menuDelegate.background = true;
    view->setMenuDelegate(&menuDelegate);
    const QString script = QStringLiteral("select a from t;\n").repeated(QBTextView::formatInBackgroundLength / 16 + 1);
    setText(script, 0);
    QSignalSpy formatted(view.get(), &QBTextView::queryFormatted);
    view->onFormatQuery();
    // No events run between the command and this edit, so the edit comes before any result can be
    // delivered. The result was computed from the older text and is dropped, since putting it in
    // would wipe out the typed line.
    view->insertPlainText(QStringLiteral("-- mine\n"));
    ASSERT_TRUE(formatted.wait(30000));
    EXPECT_FALSE(formatted.first().first().toBool());
    EXPECT_EQ(view->string(), QStringLiteral("-- mine\n") + script);
    view->setMenuDelegate(nullptr);
}

// ---- Keyword case while typing ----

TEST_F(EditorBehaviourTest, KeywordsAndNamesTakeTheirCaseAfterASeparator)
{
    // These preferences are one object for the whole process, so a value set here is also seen by
    // tests that run later unless it is put back.
    MorrowApplicationPreferences& shared = MorrowApplicationPreferences::sharedInstance();
    shared.setFormatCaseDuringTyping(true);
    shared.setFormatCaseAfterWordCompletion(true);
    shared.setQueryFormatterKeywordsAction(1);
    shared.setQueryFormatterTablesAndColumnsAction(3);
    // Without completion there is no preview behind the caret, so the comparisons see only what
    // was typed and what the case rule changed.
    preferences.autocomplete = false;

    setText(QString(), 0);
    // The word may still grow, so it keeps its typed form until a separator follows.
    type(QStringLiteral("select"));
    EXPECT_EQ(view->string(), QStringLiteral("select"));
    type(QStringLiteral(" "), Qt::Key_Space);
    EXPECT_EQ(view->string(), QStringLiteral("SELECT "));

    setText(QString(), 0);
    // The full stop does not split the lookup into keywords: both parts come from the list of
    // names, and only "customers" is spelled differently there.
    type(QStringLiteral("customers.id"));
    type(QStringLiteral(" "), Qt::Key_Space);
    EXPECT_EQ(view->string(), QStringLiteral("Customers.id "));

    // Several carets change together, in one undo step.
    setText(QStringLiteral("select\nselect"), 0);
    // The carets stand at the ends of the two words, 6 and 13. Both replacements keep the length,
    // and one undo has to take back both.
    view->setSelectedRanges(QList<QBNXRange>{{6, 0}, {13, 0}});
    view->handleAutoCapitalizeKeywords(false);
    EXPECT_EQ(view->string(), QStringLiteral("SELECT\nSELECT"));
    view->undo();
    EXPECT_EQ(view->string(), QStringLiteral("select\nselect"));

    shared.setFormatCaseDuringTyping(false);
    shared.setQueryFormatterKeywordsAction(0);
    shared.setQueryFormatterTablesAndColumnsAction(0);
}

// ---- Completion session ----

TEST_F(EditorBehaviourTest, FullStopAsksAtOnceAndBracketNever)
{
    // The timer is started for a full stop as well, only with no delay, so the request still goes
    // through the event loop.
    setText(QStringLiteral("x"), 1);
    type(QStringLiteral("."), Qt::Key_Period);
    ASSERT_TRUE(view->completionTimer()->isActive());
    EXPECT_EQ(view->completionTimer()->interval(), 0);
    // Ends the session and its timer, so the check after the bracket does not see the timer
    // started by the full stop.
    view->invalidateAutocomplete();
    type(QStringLiteral("("), Qt::Key_ParenLeft);
    EXPECT_FALSE(view->completionTimer()->isActive());
    type(QStringLiteral("a"));
    EXPECT_TRUE(view->completionTimer()->isActive());
    EXPECT_EQ(view->completionTimer()->interval(), 1250);
}

TEST_F(EditorBehaviourTest, TimerAnswerWithALetterAfterTheCaretIsNotShown)
{
    setText(QStringLiteral("SELECT cu x"), 9);
    view->setSelectedRange(QBNXRange{9, 0});
    view->setFocus();
    // The caret at 9 stands between "cu" and "x". The source answers regardless of that, so it is
    // the view that must look at the character behind the caret and keep the list closed.
    setText(QStringLiteral("SELECT cux"), 9);
    view->doCompletion(true);
    spin();
    EXPECT_EQ(view->completionsWindow(), nullptr);
}

TEST_F(EditorBehaviourTest, ManualCompletionPreviewsAndInsertsTheEntry)
{
    setText(QStringLiteral("SELECT * FROM cu"), 16);
    // Completion asked for by hand does not wait for the typing delay; only the source's answer
    // has to arrive, which spin() allows.
    view->complete();
    spin();
    ASSERT_TRUE(view->isAutocompleteWindowVisible());
    // The rest of the selected entry stands after the caret as a preview.
    EXPECT_EQ(view->string(), QStringLiteral("SELECT * FROM customers"));
    EXPECT_EQ(caret(), 16);
    // What the tab keeps for the next start is what was typed.
    EXPECT_EQ(view->typedString(), QStringLiteral("SELECT * FROM cu"));
    // Closing the list has to remove the preview as well, or "stomers" would stay in the text
    // though the user typed only "cu".
    key(Qt::Key_Escape);
    EXPECT_EQ(view->string(), QStringLiteral("SELECT * FROM cu"));
    EXPECT_FALSE(view->isAutocompleteWindowVisible());

    view->complete();
    spin();
    ASSERT_TRUE(view->isAutocompleteWindowVisible());
    // Return is taken by the open list and accepts the entry without a line break. The preview
    // becomes real text, and the caret moves from 16 behind the word, 14 + 9 = 23.
    key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(view->string(), QStringLiteral("SELECT * FROM customers"));
    EXPECT_EQ(view->typedString(), QStringLiteral("SELECT * FROM customers"));
    EXPECT_EQ(caret(), 23);
    EXPECT_EQ(view->completionsWindow(), nullptr);
}

// Escape closes what is open and never opens anything: with no list shown it
// leaves the text alone, so the next Return breaks the line as typed.
TEST_F(EditorBehaviourTest, EscapeNeverOpensTheCompletionList)
{
    setText(QStringLiteral("select 1;"), 9);
    key(Qt::Key_Escape);
    spin();
    EXPECT_FALSE(view->isAutocompleteWindowVisible());
    key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(view->string(), QStringLiteral("select 1;\n"));

    setText(QStringLiteral("SELECT * FROM cu"), 16);
    // The text is the one Ctrl+Space completes in another test, so the list stays closed because
    // of the key and not for lack of entries.
    key(Qt::Key_Escape);
    spin();
    EXPECT_FALSE(view->isAutocompleteWindowVisible());
    EXPECT_EQ(view->string(), QStringLiteral("SELECT * FROM cu"));
}

// A table another client made after the names were read: Ctrl+Space on a
// name nothing begins with reads the names again, once for that place, and
// the list then offers it. The typing timer never reads them again.
TEST_F(EditorBehaviourTest, CtrlSpaceOnAnUnknownNameReadsTheNamesAgain)
{
    setText(QStringLiteral("SELECT * FROM newt"), 18);
    // The source offers "customers" and "orders" and neither begins with "newt", so the view asks
    // for the names to be read again. That happens once for this position.
    key(Qt::Key_Space, Qt::ControlModifier, QStringLiteral(" "));
    spin();
    EXPECT_EQ(source.namesReadAgain, 1);
    key(Qt::Key_Escape);
    source.entries.prepend(QStringLiteral("newtable"));
    // Tells the view that new names are there. It then asks again for the place where the names
    // were missing and opens the list, although Escape was pressed in the meantime.
    view->completionNamesUpdated();
    spin();
    ASSERT_TRUE(view->isAutocompleteWindowVisible());
    EXPECT_EQ(view->string(), QStringLiteral("SELECT * FROM newtable"));
    key(Qt::Key_Escape);
    key(Qt::Key_Space, Qt::ControlModifier, QStringLiteral(" "));
    spin();
    EXPECT_EQ(source.namesReadAgain, 1);
    key(Qt::Key_Escape);

    // Once a place: asking again where no name will come costs no new read.
    setText(QStringLiteral("SELECT * FROM nothinglikeit"), 27);
    key(Qt::Key_Space, Qt::ControlModifier, QStringLiteral(" "));
    spin();
    key(Qt::Key_Escape);
    key(Qt::Key_Space, Qt::ControlModifier, QStringLiteral(" "));
    spin();
    EXPECT_EQ(source.namesReadAgain, 2);
    key(Qt::Key_Escape);
    type(QStringLiteral("z"));
    // Setting the interval of a running timer restarts it, so the typing timer fires now instead
    // of after 1250 ms. Its request must not raise the counter.
    view->completionTimer()->setInterval(0);
    spin(100);
    EXPECT_EQ(source.namesReadAgain, 2);
}

// Ctrl+Space opens the list, as in the editors of this desktop, keeps an
// open list open, and shows at once one the typing timer was about to show.
TEST_F(EditorBehaviourTest, CtrlSpaceOpensTheCompletionListAndKeepsItOpen)
{
    setText(QStringLiteral("SELECT * FROM cu"), 16);
    // The event carries a space as its text, which must not end up in the document: the string
    // compared below has only the completed name.
    key(Qt::Key_Space, Qt::ControlModifier, QStringLiteral(" "));
    spin();
    ASSERT_TRUE(view->isAutocompleteWindowVisible());
    EXPECT_EQ(view->string(), QStringLiteral("SELECT * FROM customers"));
    key(Qt::Key_Space, Qt::ControlModifier, QStringLiteral(" "));
    spin();
    EXPECT_TRUE(view->isAutocompleteWindowVisible());
    EXPECT_EQ(view->string(), QStringLiteral("SELECT * FROM customers"));
    key(Qt::Key_Escape);
    EXPECT_FALSE(view->isAutocompleteWindowVisible());
    EXPECT_EQ(view->string(), QStringLiteral("SELECT * FROM cu"));

    // The letter starts the typing timer, and Ctrl+Space comes before it fires. The check compares
    // just the beginning of the text because a preview may follow the typed "cus".
    type(QStringLiteral("s"));
    ASSERT_TRUE(view->completionTimer()->isActive());
    key(Qt::Key_Space, Qt::ControlModifier, QStringLiteral(" "));
    spin();
    EXPECT_TRUE(view->isAutocompleteWindowVisible());
    EXPECT_TRUE(view->string().startsWith(QStringLiteral("SELECT * FROM cus")));
}

// A character that cannot continue the word being completed closes the
// list, as in the desktop's other editors: the Return typed right after it
// breaks the line instead of inserting an entry. Keys come at full speed,
// the answers asked for on the way arriving only after the last of them.
TEST_F(EditorBehaviourTest, ACharacterEndingTheWordClosesTheCompletionList)
{
    // With pairs on, an opening bracket or quote could bring a partner of its own; off, the
    // expected text is simply the typed characters in a row.
    preferences.pairs = false;
    const QStringList ending{QStringLiteral(";"), QStringLiteral(","), QStringLiteral(")"), QStringLiteral("("),
                             QStringLiteral(" "), QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">"),
                             QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("/"),
                             QStringLiteral("%"), QStringLiteral("|"), QStringLiteral("!"), QStringLiteral(":"),
                             QStringLiteral("'"), QStringLiteral("\""), QStringLiteral("`"), QStringLiteral("]")};
    for (const QString& typed : ending) {
        SCOPED_TRACE(typed.toStdString());
        setText(QStringLiteral("SELECT * FROM cu"), 16);
        view->complete();
        spin();
        ASSERT_TRUE(view->isAutocompleteWindowVisible());
        // The "s" continues the word and asks for new entries, and the next character ends the
        // word while that answer is still on its way. The late answer must not reopen the list, or
        // Return would insert an entry.
        QTest::keyClicks(view.get(), QStringLiteral("s") + typed);
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTest::keyClicks(view.get(), QStringLiteral("x"));
        spin();
        EXPECT_EQ(view->string(), QStringLiteral("SELECT * FROM cus") + typed + QStringLiteral("\nx"));
        // Ends whatever session is left, so the next character starts with no list and no pending
        // timer.
        view->invalidateAutocomplete();
    }
    // A closing bracket stepped over rather than typed ends the word too.
    preferences.pairs = true;
    // The caret at 15 stands right before the existing ")". Typing ")" moves over it without
    // changing the text, so the list has to close on the key itself and not on an edit.
    setText(QStringLiteral("SELECT count(cu)"), 15);
    view->complete();
    spin();
    ASSERT_TRUE(view->isAutocompleteWindowVisible());
    QTest::keyClicks(view.get(), QStringLiteral(")"));
    QTest::keyClick(view.get(), Qt::Key_Return);
    QTest::keyClicks(view.get(), QStringLiteral("x"));
    spin();
    EXPECT_EQ(view->string(), QStringLiteral("SELECT count(cu)\nx"));
    // A character that continues a name keeps the list open.
    for (const QString& typed : {QStringLiteral("_"), QStringLiteral("t"), QStringLiteral("2")}) {
        SCOPED_TRACE(typed.toStdString());
        setText(QStringLiteral("SELECT * FROM cu"), 16);
        view->complete();
        spin();
        ASSERT_TRUE(view->isAutocompleteWindowVisible());
        QTest::keyClicks(view.get(), typed);
        spin();
        EXPECT_TRUE(view->isAutocompleteWindowVisible());
        view->invalidateAutocomplete();
    }
}

// ---- Popup ----

TEST(QBTextViewCompletionsWindowTest, NavigationWrapsAndPagesAreThrottled)
{
    QWidget host;
    host.resize(400, 300);
    QBTextViewCompletionsWindow window(&host);
    QList<QBAutocompleteEntryPtr> entries;
    for (int i = 0; i < 30; ++i) {
        auto entry = std::make_shared<QBAutocompleteEntry>();
        entry->setText(QStringLiteral("table%1").arg(i));
        entry->setCompletionType(QBCompletionTypeTables);
        entries.append(entry);
    }
    window.setCompletions(entries, QString(), QString(), QString());
    // Placing the window returns true only when there is something to show at a usable position;
    // the tests further down check the refusals.
    ASSERT_TRUE(window.updateWindowLocation(QRect(100, 100, 2, 16)));
    QApplication::processEvents();
    window.selectRow(29);
    // From the last row, 29, the next is 0, and going back from 0 leads to 29 again.
    window.navigateToNextCompletion();
    EXPECT_EQ(window.selectedRow(), 0);
    window.navigateToPreviousCompletion();
    EXPECT_EQ(window.selectedRow(), 29);

    window.selectRow(0);
    window.completionsTableView()->scrollToTop();
    window.scrollPageDown();
    const int afterOne = window.selectedRow();
    EXPECT_GT(afterOne, 0);
    // A second page right after the first is ignored, so a held key does not race through the
    // list. After 220 ms the next page is accepted. The size of a page depends on the row height,
    // so the test compares rows and not fixed numbers.
    window.scrollPageDown();
    EXPECT_EQ(window.selectedRow(), afterOne);
    QThread::msleep(220);
    window.scrollPageDown();
    EXPECT_GT(window.selectedRow(), afterOne);
}

TEST(QBTextViewCompletionsWindowTest, SelectedRowsSwapToTheAlternativeStyleAndBack)
{
    QFont bold;
    bold.setBold(true);
    QBTextViewAutocompleteTableCellView cell;
    cell.setTextColor(Qt::blue);
    // No alternative: nothing swaps.
    cell.setBackgroundStyle(QBTextViewAutocompleteTableCellView::EmphasizedBackgroundStyle);
    EXPECT_EQ(cell.textColor(), QColor(Qt::blue));
    EXPECT_FALSE(cell.mainTextColor());

    cell.setAlternativeTextColor(QColor(Qt::white));
    cell.setAlternativeTextFont(bold);
    // Setting the emphasised style twice is the delicate step: if the second call stored the
    // current white as the main colour, the return to the normal style could not bring blue back.
    const struct {
        int style;
        QColor color;
        bool boldFont;
    } steps[] = {
        {QBTextViewAutocompleteTableCellView::EmphasizedBackgroundStyle, Qt::white, true},
        // Emphasised again, the main style is still the one to go back to.
        {QBTextViewAutocompleteTableCellView::EmphasizedBackgroundStyle, Qt::white, true},
        {QBTextViewAutocompleteTableCellView::NormalBackgroundStyle, Qt::blue, false},
        {QBTextViewAutocompleteTableCellView::NormalBackgroundStyle, Qt::blue, false},
        {QBTextViewAutocompleteTableCellView::EmphasizedBackgroundStyle, Qt::white, true},
    };
    for (const auto& step : steps) {
        cell.setBackgroundStyle(step.style);
        EXPECT_EQ(cell.textColor(), step.color) << step.style;
        EXPECT_EQ(cell.textFont().bold(), step.boldFont) << step.style;
    }

    // The popup hands each row the type's colour, swapped only for the selected row.
    QWidget host;
    QBTextViewCompletionsWindow window(&host);
    QBAutocompleteEntry entry;
    entry.setText(QStringLiteral("orders"));
    entry.setCompletionType(QBCompletionTypeTables);
    const QColor tableColor = QBTextViewCompletionsWindow::nameColor(QBCompletionTypeTables);
    EXPECT_EQ(window.cellViewForEntry(entry, true).textColor(), tableColor) << "the popup sets no alternative";
    // The alternative is handed on to cells made after this call, and it shows only where the row
    // is selected.
    window.setAlternativeTextColor(QColor(Qt::white));
    EXPECT_EQ(window.cellViewForEntry(entry, true).textColor(), QColor(Qt::white));
    EXPECT_EQ(window.cellViewForEntry(entry, false).textColor(), tableColor);
}

TEST(QBTextViewCompletionsWindowTest, OpensAboveTheCaretNearTheScreenBottom)
{
    const QRect screen(0, 0, 1280, 800);
    // The caret's rectangle starts at 100 and is 16 high, so the popup begins at 116, directly
    // under it.
    const QRect below = QBTextViewCompletionsWindow::frameForCaret(QRect(200, 100, 2, 16), {300, 200}, 0, screen);
    EXPECT_EQ(below.top(), 116);
    // Below this caret a popup of height 200 would reach 916 on a screen 800 high, so it is placed
    // above and ends at 699, one pixel over the caret's top at 700.
    const QRect above = QBTextViewCompletionsWindow::frameForCaret(QRect(200, 700, 2, 16), {300, 200}, 0, screen);
    EXPECT_EQ(above.bottom(), 699);
    EXPECT_EQ(above.left(), 200 - 6 - 23);
}

TEST(QBTextViewCompletionsWindowTest, InsertionStringAndTypeOfTheSelectedRow)
{
    QBTextViewCompletionsWindow window(nullptr);
    auto entry = std::make_shared<QBAutocompleteEntry>();
    entry->setText(QStringLiteral("order items"));
    // Display and insertion differ for names that need quoting: the list shows the plain name, and
    // the quoted form goes into the text.
    entry->setTextEscaped(QStringLiteral("\"order items\""));
    entry->setCompletionType(QBCompletionTypeTables);
    window.setCompletions({entry}, QString(), QString(), QString());
    EXPECT_EQ(window.displayForSelectedCompletion(), QStringLiteral("order items"));
    EXPECT_EQ(window.insertionStringForSelectedCompletion(), QStringLiteral("\"order items\""));
    EXPECT_EQ(window.insertionComplectionType(), QBCompletionTypeTables);
    // An empty caret rectangle is refused even though there is an entry. With a proper rectangle
    // but no entries the window is refused as well.
    EXPECT_FALSE(window.updateWindowLocation(QRect()));
    window.setCompletions({}, QString(), QString(), QString());
    EXPECT_FALSE(window.updateWindowLocation(QRect(1, 1, 2, 16)));
    window.closeWindow();
    // Closing a second time must be harmless, because more than one event can end a completion
    // session.
    window.closeWindow();
    EXPECT_TRUE(window.closing());
}

// ---- Context menu ----

TEST_F(EditorBehaviourTest, ContextMenuHoldsOneOfEachOwnItemAndOccurrencesAfterPaste)
{
    setText(QStringLiteral("select a from schema.table;"), 0);
    // The first menu is built only so that the second one can show doubled items: if the view
    // added its own items again with each menu, the counts below would exceed 1. The caller owns
    // the returned menu, hence the smart pointers.
    std::unique_ptr<QMenu> first(view->menuForEvent(QPoint(5, 5)));
    std::unique_ptr<QMenu> menu(view->menuForEvent(QPoint(5, 5)));
    const QList<QAction*> actions = menu->actions();
    const auto count = [&](const QString& title) {
        return std::count_if(actions.cbegin(), actions.cend(), [&](QAction* a) { return a->text() == title; });
    };
    EXPECT_EQ(count(QStringLiteral("Debug")), 1);
    EXPECT_EQ(count(QStringLiteral("Format query")), 1);
    EXPECT_EQ(count(QStringLiteral("Print")), 1);
    EXPECT_EQ(actions.last()->text(), QStringLiteral("Debug"));
    // Without a paste action the index would equal the number of actions; the assertion that
    // follows then stops the test before at() reads past the end.
    const qsizetype paste = std::find_if(actions.cbegin(), actions.cend(),
                                         [](QAction* a) { return a->objectName() == QLatin1String("edit-paste"); }) -
                            actions.cbegin();
    ASSERT_LT(paste + 1, actions.size());
    EXPECT_EQ(actions.at(paste + 1)->text(), QStringLiteral("Select All Occurances"));

    view->setReadOnly(true);
    // The view's format item takes its state while a menu is built, so a new menu is needed after
    // switching to read-only.
    std::unique_ptr<QMenu> readOnly(view->menuForEvent(QPoint(5, 5)));
    EXPECT_FALSE(view->formatMenuItem()->isEnabled());
}

TEST_F(EditorBehaviourTest, SelectAllOccurrencesWorksOnTheDottedWordWithoutItsSemicolon)
{
    setText(QStringLiteral("select schema.table; schema.table;"), 0);
    // The caret is inside "schema", and the menu is opened at the caret's place. The word found is
    // "schema.table", start 7 and length 12: the dot joins the two parts, and the semicolon at 19
    // stays out.
    view->setSelectedRange(QBNXRange{10, 0});
    const QRect at = view->cursorRect();
    std::unique_ptr<QMenu> menu(view->menuForEvent(at.center()));
    // The action carries the range as a list of two numbers, start and length, and triggering it
    // then uses that range to select both occurrences.
    const QList<qint64> range = view->selectAllOccurrencesMenuItem()->data().value<QList<qint64>>();
    ASSERT_EQ(range.size(), 2);
    EXPECT_EQ(range.at(0), 7);
    EXPECT_EQ(range.at(1), 12);
    view->selectAllOccurrencesMenuItem()->trigger();
    EXPECT_EQ(view->insertionRanges().size(), 2);
}

// ---- Drops ----

TEST_F(EditorBehaviourTest, DroppedFileReplacesTheTextUndoably)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("q.sql"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("SELECT 1;\r\n");
    file.close();
    setText(QStringLiteral("old"), 0);
    bool done = false;
    bool ok = false;
    // Loading finishes later and reports through this signal, so the test needs one flag for the
    // arrival and another for the outcome.
    QObject::connect(view.get(), &QBTextView::droppedFileLoaded, [&](bool success) {
        done = true;
        ok = success;
    });
    view->loadDroppedFile(path);
    // Gives the load up to about two seconds, 200 turns of 10 ms, and leaves as soon as the signal
    // has come.
    for (int i = 0; i < 200 && !done; ++i)
        spin(10);
    ASSERT_TRUE(done);
    EXPECT_TRUE(ok);
    // The file's "\r\n" has become a single line feed, and the replacement is one undo step that
    // restores "old".
    EXPECT_EQ(view->string(), QStringLiteral("SELECT 1;\n"));
    view->undo();
    EXPECT_EQ(view->string(), QStringLiteral("old"));

    done = false;
    // A folder cannot be read as a file, so the signal reports failure and the text stays as it
    // was.
    view->loadDroppedFile(dir.path());
    for (int i = 0; i < 200 && !done; ++i)
        spin(10);
    ASSERT_TRUE(done);
    EXPECT_FALSE(ok);
    EXPECT_EQ(view->string(), QStringLiteral("old"));
}

// ---- Small highlighters and the select-range dialog ----

TEST(SmallHighlightersTest, UnterminatedCommentsAndStrings)
{
    XMLHighlighter xml;
    // Both sample texts are eight characters long, so the same token covers either of them.
    // Expansion is wanted when the closing "-->" is missing, as the comment then goes on behind
    // the token.
    auto comment = std::make_shared<QBTokenizerToken>(6, QBRange{0, 8});
    EXPECT_TRUE(xml.needsToExpandParserStringType(comment, QStringLiteral("<!-- abc")));
    EXPECT_FALSE(xml.needsToExpandParserStringType(comment, QStringLiteral("<!-- -->")));
    EXPECT_FALSE(xml.shouldAutoCompleteTriggerForPositions({0}));
    quint64 type = 0;
    qint64 first = 0;
    EXPECT_FALSE(xml.arePositionsInCommentOrString({0}, &type, &first));

    JSONHighlighter json;
    auto string = std::make_shared<QBTokenizerToken>(3, QBRange{0, 3});
    EXPECT_TRUE(json.needsToExpandParserStringType(string, QStringLiteral("\"ab")));
    // A lone quote is the first and the last character at once, yet it must count as an open
    // string and not as a closed one.
    EXPECT_TRUE(json.needsToExpandParserStringType(string, QStringLiteral("\"")));
    EXPECT_FALSE(json.needsToExpandParserStringType(string, QStringLiteral("\"a\"")));
    EXPECT_EQ(json.highlighterTitle(), QStringLiteral("JSON"));
}

TEST(QBSelectTextRangeWindowControllerTest, FieldsReadAsIntegersOrZero)
{
    // Accepting with empty fields is allowed and gives the range {0, 0} rather than an error.
    QBSelectTextRangeWindowController empty;
    empty.accept();
    EXPECT_EQ(empty.result(), 1);
    EXPECT_EQ(empty.selectedRange(), (QBRange{0, 0}));

    // The whole field must be a number: a plus sign is accepted, but a leading space, a trailing
    // letter or a value too large for 64 bits gives 0.
    EXPECT_EQ(QBSelectTextRangeWindowController::parseField(QStringLiteral("+12")), 12);
    EXPECT_EQ(QBSelectTextRangeWindowController::parseField(QStringLiteral(" 12")), 0);
    EXPECT_EQ(QBSelectTextRangeWindowController::parseField(QStringLiteral("12a")), 0);
    EXPECT_EQ(QBSelectTextRangeWindowController::parseField(QStringLiteral("99999999999999999999")), 0);

    QBSelectTextRangeWindowController cancelled;
    cancelled.locationField()->setText(QStringLiteral("3"));
    // Cancel drops what was typed: the location field holds 3, and the range still reads {0, 0}.
    cancelled.onCancel();
    EXPECT_EQ(cancelled.result(), 0);
    EXPECT_EQ(cancelled.selectedRange(), (QBRange{0, 0}));
}

TEST_F(EditorBehaviourTest, TypedRangePastTheEndIsShortened)
{
    setText(QStringLiteral("abcdef"), 0);
    const int beeps = view->beepCount();
    // From 2 only four of the ten characters exist, so the length is cut to 4 and the beep tells
    // the user. A start beyond the end, 50, is moved to the end of the text with nothing selected.
    view->selectTypedRange({2, 10});
    EXPECT_EQ(view->selectedRange(), (QBNXRange{2, 4}));
    EXPECT_GT(view->beepCount(), beeps);
    view->selectTypedRange({50, 1});
    EXPECT_EQ(view->selectedRange(), (QBNXRange{6, 0}));
}

TEST_F(EditorBehaviourTest, GoToLineAcceptsOnlyLinesOfTheText)
{
    QBGoToLineWindowController sheet(3);
    EXPECT_EQ(sheet.gotoLineDisplay()->text(), QStringLiteral("Go to line: (1-3)"));
    EXPECT_TRUE(sheet.acceptButton()->isEnabled());
    // The proposed "1" is selected: the number typed replaces it.
    QTest::keyClicks(sheet.goToLineTextField(), QStringLiteral("2"));
    EXPECT_EQ(sheet.goToLineTextField()->text(), QStringLiteral("2"));
    // An empty field, zero, letters and a number above the line count each disable the button, so
    // only 1 to 3 can be accepted here.
    for (const char* refused : {"", "0", "ab", "4"}) {
        sheet.goToLineTextField()->setText(QString::fromUtf8(refused));
        EXPECT_FALSE(sheet.acceptButton()->isEnabled()) << refused;
    }
    sheet.goToLineTextField()->setText(QStringLiteral("3"));
    EXPECT_TRUE(sheet.acceptButton()->isEnabled());
    sheet.onAccept();
    EXPECT_EQ(sheet.result(), 1);

    setText(QStringLiteral("a\nbb\nccc"), 0);
    // Lines count from 1. The third one starts behind "a", "bb" and their two line feeds, at
    // position 5.
    view->goToLine(3);
    EXPECT_EQ(caret(), 5);
}

// ---- Rich copy, printing, find bar ----

TEST_F(EditorBehaviourTest, CopyCarriesRtfWithTheHighlightColours)
{
    setText(QStringLiteral("SELECT 'x' FROM t"), 0);
    view->setSelectedRange(QBNXRange{0, 17});
    view->copyMultiCursorToClipboard();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data->hasFormat(QStringLiteral("text/rtf")));
    const QByteArray rtf = data->data(QStringLiteral("text/rtf"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
    EXPECT_TRUE(rtf.endsWith("}"));
    // Every colour the highlighter gave the text is in the colour table.
    const QBStyledText styled = view->syntaxHighlighter()->highlightedAttributedStringForRange({0, 17});
    int colours = 0;
    for (const QBStyledText::Run& run : styled.runs()) {
        // A run without a foreground brush has no colour of its own, so there is no entry of its
        // own to look for in the table.
        if (run.format.foreground().style() == Qt::NoBrush)
            continue;
        const QColor c = run.format.foreground().color();
        const QByteArray entry = "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) +
                                 "\\blue" + QByteArray::number(c.blue()) + ";";
        EXPECT_TRUE(rtf.contains(entry)) << rtf.constData();
        ++colours;
    }
    // Makes sure the loop really compared something: the keyword and the string are expected to
    // give at least two coloured runs.
    EXPECT_GE(colours, 2);
    EXPECT_TRUE(rtf.contains("SELECT"));
    EXPECT_TRUE(data->hasHtml());
    EXPECT_EQ(data->text(), QStringLiteral("SELECT 'x' FROM t"));
}

TEST(QBTextViewRtfTest, EscapesControlCharactersAndWritesUnicode)
{
    QTextCharFormat red;
    red.setForeground(QColor(200, 10, 20));
    // Braces and the backslash are control characters in RTF and need a backslash, the line feed
    // becomes \par and the tab \tab. Characters outside ASCII are written as decimal numbers with
    // "?" for readers that cannot show them: U+00E9 is 233 and U+4E2D is 20013.
    QBStyledText text(QStringLiteral("a{b}\\c\n\t\u00e9\u4e2d"), red);
    const QByteArray rtf = QBTextView::rtfData(text, QFont(QStringLiteral("Monospace"), 11), QColor(1, 2, 3));
    EXPECT_TRUE(rtf.contains("a\\{b\\}\\\\c\\par\n\\tab \\u233?\\u20013?")) << rtf.constData();
    // The table starts with an empty entry, so the colour passed in is number 1 and the run's red
    // number 2, which is what \cf2 and \cb1 refer to.
    EXPECT_TRUE(rtf.contains("{\\colortbl;\\red1\\green2\\blue3;\\red200\\green10\\blue20;}"));
    EXPECT_TRUE(rtf.contains("\\cf2\\cb1"));
    // RTF gives font sizes in half points, so 11 becomes 22.
    EXPECT_TRUE(rtf.contains("\\fs22"));
}

namespace {

// Takes the place of the print dialog. It answers inside the call, and when accepting it first
// turns the printer to a PDF file, so the test prints without a device.
class PrintingProvider : public RecordingDialogProvider {
public:
    void beginPrintDialog(QWidget*, QPrinter* printer, PrintCompletion completion) override
    {
        ++printDialogs;
        if (accept) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(path);
        }
        completion(accept);
    }
    QString path;
    bool accept = true;
    int printDialogs = 0;
};

} // namespace

TEST_F(EditorBehaviourTest, PrintWritesEveryPageAndKeepsTheHighlighterTheme)
{
    QTemporaryDir folder;
    PrintingProvider provider;
    provider.path = folder.filePath(QStringLiteral("query.pdf"));
    QStringList lines;
    for (int i = 0; i < 150; ++i)
        lines.append(QStringLiteral("SELECT %1 FROM orders; -- line %1").arg(i));
    setText(lines.join(u'\n'), 0);
    const CoderThemePointer before = view->syntaxHighlighter()->theme();

    // Declining first shows that no file is written; this dialog is counted too, which is why the
    // total is 2 after the second print.
    provider.accept = false;
    view->onPrint();
    EXPECT_FALSE(QFile::exists(provider.path));

    provider.accept = true;
    view->printMenuItem()->trigger();
    EXPECT_EQ(provider.printDialogs, 2);
    QFile pdf(provider.path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // 150 lines do not fit one page inside the margins.
    EXPECT_GE(bytes.count("/Type /Page\n"), 3);
    // Printing may use other colours, but the highlighter must have its former theme object back
    // afterwards, or the editor itself would change its look.
    EXPECT_EQ(view->syntaxHighlighter()->theme(), before);
    EXPECT_EQ(view->string(), lines.join(u'\n'));
}

TEST_F(EditorBehaviourTest, FindPutsTheSelectionIntoTheFindBar)
{
    QLineEdit field;
    field.setText(QStringLiteral("old"));
    view->setFindBarSearchField(&field);
    int requests = 0;
    QObject::connect(view.get(), &QBTextView::findPanelActionRequested, [&requests]() { ++requests; });
    // With only a caret and no selection the field keeps "old"; with "orders" selected it takes
    // that word. The request to open the find bar is sent in both cases.
    setText(QStringLiteral("SELECT * FROM orders"), 3);
    view->performFindPanelAction();
    EXPECT_EQ(field.text(), QStringLiteral("old"));
    view->setSelectedRange(QBNXRange{14, 6});
    view->performFindPanelAction();
    EXPECT_EQ(field.text(), QStringLiteral("orders"));
    EXPECT_EQ(requests, 2);
}

// ---- Undo, debug commands, flash, history ----

TEST_F(EditorBehaviourTest, UndoDuringAPreviewUndoesTheUsersEditNotThePreview)
{
    setText(QStringLiteral("SELECT * FROM "), 14);
    type(QStringLiteral("cu"));
    // Stops the completion the typed letters may have scheduled, so that the one asked for by hand
    // is the only one running.
    view->invalidateAutocomplete();
    view->complete();
    spin();
    ASSERT_TRUE(view->isAutocompleteWindowVisible());
    ASSERT_EQ(view->string(), QStringLiteral("SELECT * FROM customers"));
    key(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("z"));
    EXPECT_EQ(view->completionsWindow(), nullptr);
    const QString text = view->string();
    // How many letters one undo takes off is left open. What counts is that the result is shorter
    // than the typed text and a beginning of it, with nothing of the preview left.
    EXPECT_LT(text.size(), 16);
    EXPECT_TRUE(QStringLiteral("SELECT * FROM cu").startsWith(text)) << text.toStdString();
    // Redo brings back what was typed, never the preview.
    view->redo();
    EXPECT_EQ(view->string(), QStringLiteral("SELECT * FROM cu"));
}

TEST_F(EditorBehaviourTest, DebugAutocompleteShowsTheRequestAndItsAnswer)
{
    RecordingDialogProvider provider;
    setText(QStringLiteral("SELECT * FROM cu"), 16);
    // Stays empty until the callback has run, so the assertion below tells a missing answer from
    // an empty one.
    std::optional<QVariantMap> answer;
    view->debugAutocomplete([&answer](const QVariantMap& dictionary) { answer = dictionary; });
    spin();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->value(QStringLiteral("query")).toString(), QStringLiteral("SELECT * FROM cu"));
    EXPECT_EQ(answer->value(QStringLiteral("range")).toString(), QStringLiteral("{16, 0}"));
    const QVariantList entries = answer->value(QStringLiteral("entries")).toList();
    // Both entries appear although only "customers" begins with "cu": this is the source's
    // unfiltered answer, not what the list would show.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(answer->value(QStringLiteral("foreignKeys")).toList().size(), 0);

    view->onDebugAutocomplete();
    spin();
    ASSERT_EQ(provider.sheets.size(), 1);
    auto* shown = provider.sheets.first()->findChild<QPlainTextEdit*>();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isReadOnly());
    EXPECT_TRUE(shown->toPlainText().contains(QStringLiteral("\"query\": \"SELECT * FROM cu\"")));
    EXPECT_TRUE(shown->toPlainText().contains(QStringLiteral("customers")));
    // The recorded sheet is deleted by the test itself, after the last look at its text field.
    delete provider.sheets.first();
}

namespace {

// Adds a counted answer to the foreign key command. Returning true tells the view that the command
// was carried out.
class ForeignKeyMenuDelegate : public FormattingMenuDelegate {
public:
    bool debugLoadForeignKeys() override
    {
        ++loads;
        return true;
    }
    int loads = 0;
};

} // namespace

TEST_F(EditorBehaviourTest, LoadForeignKeysAsksTheMenuDelegateOrBeeps)
{
    // With no menu delegate there is nobody to ask and the view beeps once. Once a delegate takes
    // the command, the count must stay where it was.
    const int beeps = view->beepCount();
    view->onDebugLoadForeignKeys();
    EXPECT_EQ(view->beepCount(), beeps + 1);
    ForeignKeyMenuDelegate delegate;
    view->setMenuDelegate(&delegate);
    view->onDebugLoadForeignKeys();
    EXPECT_EQ(delegate.loads, 1);
    EXPECT_EQ(view->beepCount(), beeps + 1);
    view->setMenuDelegate(nullptr);
}

TEST_F(EditorBehaviourTest, MatchingBracketFlashIsDrawnThenFades)
{
    setText(QStringLiteral("f(abc"), 5);
    type(QStringLiteral(")"), Qt::Key_ParenRight);
    ASSERT_EQ(view->lastFlashedIndex(), 1);
    ASSERT_TRUE(view->isFlashing());
    // The flash is drawn at the bracket, so its rectangle is found with a separate cursor placed
    // before index 1; the view's own caret stays where it is.
    QTextCursor cursor(view->document());
    cursor.setPosition(1);
    const QRect caret = view->cursorRect(cursor);
    const QImage image = view->viewport()->grab().toImage();
    bool yellow = false;
    // Looks through the eight pixels to the right of that position over the height of the line.
    // The limits are loose, so a blended shade of yellow is found as well, and one match is
    // enough.
    for (int x = caret.left(); x < caret.left() + 8 && !yellow; ++x) {
        for (int y = caret.top(); y < caret.bottom() && !yellow; ++y) {
            const QColor c = image.pixelColor(x, y);
            yellow = c.red() > 230 && c.green() > 200 && c.blue() < 40;
        }
    }
    EXPECT_TRUE(yellow);
    // The flash fades by timer, so the event loop has to run until it is over.
    spin(800);
    EXPECT_FALSE(view->isFlashing());
}

TEST_F(EditorBehaviourTest, ClickOnATemporaryStringMakesItSelectedText)
{
    setText(QStringLiteral("xyz"), 3);
    view->insertTemporaryString(QStringLiteral("abc"), QBRange{0, 0});
    ASSERT_EQ(view->string(), QStringLiteral("abcxyz"));
    // The point is taken in viewport coordinates, and press and release go to the viewport,
    // because that is the widget which receives the mouse in a Qt text edit.
    const QPoint point = view->cursorRect(view->textCursor()).center();
    QMouseEvent press(QEvent::MouseButtonPress, point, view->viewport()->mapToGlobal(point), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, point, view->viewport()->mapToGlobal(point), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &release);
    // The click turns the temporary string into ordinary text: the view forgets the string and
    // selects its three characters instead.
    EXPECT_TRUE(view->temporaryString().isEmpty());
    EXPECT_EQ(view->selectedRange(), (QBNXRange{0, 3}));
    // It is the user's text now: removing the temporary string leaves it.
    view->removeTemporaryString();
    EXPECT_EQ(view->string(), QStringLiteral("abcxyz"));
}

TEST_F(EditorBehaviourTest, TextInsertedAfterTheCaretLeavesTheCaretBeforeIt)
{
    setText(QStringLiteral("abcd"), 1);
    // "bc" is selected, so the insertion replaces it. The caret stays at 1, before "XY", and one
    // undo restores the replaced letters.
    view->setSelectedRange(QBNXRange{1, 2});
    view->insertTextAfterInsertionPoint(QStringLiteral("XY"));
    EXPECT_EQ(view->string(), QStringLiteral("aXYd"));
    EXPECT_EQ(view->selectedRange(), (QBNXRange{1, 0}));
    view->undo();
    EXPECT_EQ(view->string(), QStringLiteral("abcd"));
}

TEST_F(EditorBehaviourTest, KeyHistoryKeepsTheFiftyNewest)
{
    preferences.autocomplete = false;
    setText(QString(), 0);
    for (int i = 0; i < 51; ++i)
        type(QStringLiteral("a"));
    ASSERT_EQ(view->debugHistory().size(), 50);
    const QVariantMap newest = view->debugHistory().first();
    // The list is newest first, and an entry describes the state before its key took effect: the
    // 51st press was recorded with 50 characters in the text.
    EXPECT_EQ(newest.value(QStringLiteral("length")).toLongLong(), 50);
    EXPECT_EQ(newest.value(QStringLiteral("characters")).toString(), QStringLiteral("a"));
    EXPECT_EQ(newest.value(QStringLiteral("selectionRange")).toString(), QStringLiteral("{50, 0}"));
    EXPECT_EQ(newest.value(QStringLiteral("x.completionsWindow.isVisible")).toString(), QStringLiteral("NO"));
    EXPECT_FALSE(newest.value(QStringLiteral("flags")).toMap().value(QStringLiteral("shift")).toBool());
    // The first press fell out; the second (at length 1) is the oldest kept.
    EXPECT_EQ(view->debugHistory().last().value(QStringLiteral("length")).toLongLong(), 1);
    // The entry names the flags after the Mac's keys: Qt's Control modifier appears as "cmd", and
    // "control" stays false. A key without text is recorded as "nil".
    key(Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
    const QVariantMap flags = view->debugHistory().first().value(QStringLiteral("flags")).toMap();
    EXPECT_TRUE(flags.value(QStringLiteral("shift")).toBool());
    EXPECT_TRUE(flags.value(QStringLiteral("cmd")).toBool());
    EXPECT_FALSE(flags.value(QStringLiteral("control")).toBool());
    EXPECT_EQ(flags.value(QStringLiteral("raw")).toULongLong(), QBEventModifierFlagShift | QBEventModifierFlagCommand);
    EXPECT_EQ(view->debugHistory().first().value(QStringLiteral("characters")).toString(), QStringLiteral("nil"));
}

TEST_F(EditorBehaviourTest, EditorChordsFollowTheShortcutPreferences)
{
    MorrowShortcutPreferences& shortcuts = MorrowApplicationPreferences::sharedInstance().shortcutPreferences();
    // The old chord is saved and put back at the end because the shortcuts live in the shared
    // preferences.
    const QBKeyboardShortcut saved = shortcuts.editorShortcut(MorrowEditorShortcutCommand::JumpToMatchingBracket);
    shortcuts.setEditorShortcut(MorrowEditorShortcutCommand::JumpToMatchingBracket,
                                QBKeyboardShortcut(QStringLiteral("m"), QBEventModifierFlagOption));
    // Tells the view to take over the changed shortcuts; the same call follows when the old chord
    // is put back.
    view->applicationPreferencesChanged();
    setText(QStringLiteral("x (a(b)c) y"), 2);
    // The former chord no longer does anything and the caret stays at 2, while the new chord jumps
    // to 9.
    key(Qt::Key_BracketRight, Qt::AltModifier);
    EXPECT_EQ(caret(), 2);
    key(Qt::Key_M, Qt::AltModifier, QStringLiteral("m"));
    EXPECT_EQ(caret(), 9);
    // Shift makes "]" a "}" on the keyboard; the chord still matches.
    setText(QStringLiteral("x (a) y"), 2);
    // Only the jump was given a new key. The chord that selects up to the partner still uses the
    // bracket key, and it selects "(a)" from 2 with length 3.
    key(Qt::Key_BraceRight, Qt::AltModifier | Qt::ShiftModifier, QStringLiteral("}"));
    EXPECT_EQ(view->selectedRange(), (QBNXRange{2, 3}));
    shortcuts.setEditorShortcut(MorrowEditorShortcutCommand::JumpToMatchingBracket, saved);
    view->applicationPreferencesChanged();
}

// ---- Small highlighters and the highlightable view ----

TEST(SmallHighlightersTest, HtmlAndJavascriptHighlighters)
{
    HTMLHighlighter html;
    EXPECT_NE(html.preParser(), nullptr);
    // All tokens get the range {3, 4}, which is what the descriptions below print; only the type
    // differs from call to call.
    const auto token = [](quint64 type) { return std::make_shared<HTMLParserStringType>(type, QBRange{3, 4}); };
    EXPECT_TRUE(html.needsToExpandParserStringType(token(HTMLParsingStateComment), QStringLiteral("<!-- a")));
    EXPECT_FALSE(html.needsToExpandParserStringType(token(HTMLParsingStateComment), QStringLiteral("<!-- a -->")));
    EXPECT_FALSE(html.needsToExpandParserStringType(token(HTMLParsingStateJavascript), QStringLiteral("x")));
    EXPECT_FALSE(html.shouldAutoCompleteTriggerForPositions({0}));
    quint64 resultType = 0;
    qint64 first = 0;
    EXPECT_FALSE(html.arePositionsInCommentOrString({0}, &resultType, &first));
    EXPECT_EQ(token(HTMLParsingStateComment)->description(), QStringLiteral("HTMLParsingStateComment {3, 4}"));
    // A type without a name still gives a readable description, with the range, instead of an
    // empty string.
    EXPECT_EQ(token(9)->description(), QStringLiteral("Unknown html type {3, 4}"));
    EXPECT_EQ(JavascriptHighlighter().highlighterTitle(), QStringLiteral("Javscript"));
}

TEST(QBHighlightableTextViewTest, EscapeRunsTheCancelBlockOnce)
{
    QBHighlightableTextView view;
    view.setPlainText(QStringLiteral("<a>"));
    int runs = 0;
    // The block calls cancel() on the view again, as an owner might. The count of 1 shows that
    // this does not start the block a second time.
    view.setCancelBlock([&]() {
        ++runs;
        view.cancel();
    });
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&view, &escape);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(escape.isAccepted());
    EXPECT_FALSE(view.isCancelling());

    view.setSyntaxHighlighter(std::make_shared<XMLHighlighter>(view.document()));
    // Selects only the "a" inside the tag, so that a highlighter that rewrote the text or moved
    // the cursor would be noticed.
    QTextCursor cursor(view.document());
    cursor.setPosition(1);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
    view.highlight();
    EXPECT_EQ(view.textCursor().selectedText(), QStringLiteral("a"));
    EXPECT_EQ(view.toPlainText(), QStringLiteral("<a>"));
    EXPECT_NE(view.lineNumberView(), nullptr);
}

// ---- Join suggestions in the popup ----

TEST(QBTextViewCompletionsWindowTest, JoinSuggestionsAreColouredWordByWord)
{
    const CoderThemePointer theme = CoderTheme::currentTheme();
    QBAutocompleteEntryDBC entry(nullptr);
    const QString text = QStringLiteral("orders o JOIN customers c ON o.customer_id = c.id");
    entry.setText(text);
    entry.setCompletionType(QBCompletionTypeJoin);
    const QBStyledText styled = QBTextViewCompletionsWindow::highlightJoinString(entry);
    ASSERT_EQ(styled.string(), text);
    // Takes the colour at the first place where the piece occurs, plus an offset that reaches a
    // single character, such as the dot in "o.customer_id" at offset 1.
    const auto colorAt = [&](const QString& piece, qsizetype offset = 0) {
        return styled.attributesAtIndex(text.indexOf(piece) + offset).foreground().color();
    };
    // From the JOIN on, the colours are the theme's own at 60 percent opacity; the table in front
    // of it keeps its full colour.
    const auto dim = [](QColor color) {
        color.setAlphaF(0.6f);
        return color;
    };
    EXPECT_EQ(colorAt(QStringLiteral("orders")), theme->tableNameColor());
    EXPECT_EQ(colorAt(QStringLiteral("JOIN")), dim(theme->keywordColor()));
    EXPECT_EQ(colorAt(QStringLiteral("customers")), dim(theme->tableNameColor()));
    EXPECT_EQ(colorAt(QStringLiteral("ON")), dim(theme->keywordColor()));
    EXPECT_EQ(colorAt(QStringLiteral("o.customer_id")), dim(theme->tableNameColor()));
    EXPECT_EQ(colorAt(QStringLiteral("o.customer_id"), 1), dim(theme->plainTextColor()));
    EXPECT_EQ(colorAt(QStringLiteral("customer_id")), dim(theme->columnNameColor()));
    EXPECT_EQ(colorAt(QStringLiteral("=")), dim(theme->plainTextColor()));
    EXPECT_EQ(colorAt(QStringLiteral("c.id"), 2), dim(theme->columnNameColor()));

    // Before any JOIN a dotted name takes the full column colour.
    entry.setText(QStringLiteral("a.b /* x */"));
    // Index 2 is the "b" behind the dot. No JOIN comes before it, so the colour is compared
    // without dimming.
    const QBStyledText plain = QBTextViewCompletionsWindow::highlightJoinString(entry);
    EXPECT_EQ(plain.attributesAtIndex(2).foreground().color(), theme->columnNameColor());
}

// Format Query with nothing selected in a script of several lines asks
// first; Cancel leaves the script, and a one-line script formats at once.
TEST_F(EditorBehaviourTest, FormattingAWholeScriptAsksFirst)
{
    FormattingMenuDelegate menuDelegate;
    view->setMenuDelegate(&menuDelegate);
    RecordingDialogProvider dialogs;
    const QString script = QStringLiteral("select 1;\nselect 2;\n");
    setText(script, 0);
    dialogs.response = QBAlertSecondButtonReturn; // Cancel
    view->onFormatQuery();
    // The question counts as cancelled by its second button, index 1, and the script must then be
    // untouched.
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].messageText, QStringLiteral("Format the whole script?"));
    EXPECT_EQ(dialogs.alerts[0].cancelButton, 1);
    EXPECT_EQ(view->string(), script);
    dialogs.response = QBAlertFirstButtonReturn; // Format Script
    view->onFormatQuery();
    EXPECT_EQ(view->string(), script.toUpper());
    setText(QStringLiteral("select 3"), 0);
    view->onFormatQuery();
    // Still two questions, one for each run on the script of two lines: the one-line text was
    // formatted without asking.
    EXPECT_EQ(dialogs.alerts.size(), 2);
    EXPECT_EQ(view->string(), QStringLiteral("SELECT 3"));
    view->setMenuDelegate(nullptr);
}
