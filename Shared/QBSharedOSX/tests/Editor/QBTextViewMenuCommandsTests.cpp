// The editor's commands as the application menu reaches them through the
// responder chain, and the editor's own find bar.
#include "Editor/QBGoToLineWindowController.h"
#include "Editor/QBTextFindBar.h"
#include "Editor/QBTextView.h"
#include "QBSharedTestSupport.h"

#include <MorrowCore/Preferences/QBTextViewPreferencesDelegate.h>
#include <MorrowCore/SQL/SQLHighlighter.h>
#include <QBSharedOSX/Routing/QBResponderChain.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyleFactory>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class FourSpaces : public QBTextViewPreferencesDelegate {
public:
    quint64 tabsAsSpaceCount() const override { return 4; }
    bool isAutocompleteEnabled() const override { return false; }
    bool insertAutocompleteWithEnterKey() const override { return true; }
    bool insertAutocompleteWithTabKey() const override { return true; }
    bool shouldAutoIndent() const override { return true; }
    bool shouldInsertClosingBracketsAndQuotes() const override { return false; }
    bool isLineWrapEnabled() const override { return true; }
    double autocompleteDelay() const override { return 1.25; }
};

// A window holding a focused editor, as a query tab holds it.
class EditorMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = new QBTextView(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        view->setPreferencesDelegate(&preferences);
        window.resize(900, 600);
        window.show();
        view->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override { view->setPreferencesDelegate(nullptr); }
    bool send(const QByteArray& action) { return QBResponderChain::sendAction(action, QVariant(), &window); }

    FourSpaces preferences;
    QWidget window;
    QBTextView* view = nullptr;
};

} // namespace

TEST_F(EditorMenuTest, TheMenuCommandsReachTheFocusedEditor)
{
    view->setString(QStringLiteral("select 1\nfrom t\nwhere x"));
    view->setSelectedRange(QBNXRange{0, 15});
    const struct {
        QByteArray action;
        QString text;
    } steps[] = {
        {"onShiftRight", QStringLiteral("    select 1\n    from t\nwhere x")},
        {"onShiftRight", QStringLiteral("        select 1\n        from t\nwhere x")},
        {"onShiftLeft", QStringLiteral("    select 1\n    from t\nwhere x")},
        {"onShiftLeft", QStringLiteral("select 1\nfrom t\nwhere x")},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(QBResponderChain::targetForAction(step.action, &window), view);
        ASSERT_TRUE(send(step.action));
        EXPECT_EQ(view->string(), step.text) << step.action.constData();
    }

    ASSERT_TRUE(send("onGoToLine"));
    auto* sheet = view->findChild<QBGoToLineWindowController*>();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    sheet->reject();

    // Shifting asks for an editable text; the other commands do not.
    EXPECT_TRUE(QBResponderChain::validateAction("onShiftLeft", QStringLiteral("Shift Left"), &window));
    view->setReadOnly(true);
    EXPECT_FALSE(QBResponderChain::validateAction("onShiftLeft", QStringLiteral("Shift Left"), &window));
    EXPECT_FALSE(QBResponderChain::validateAction("onShiftRight", QStringLiteral("Shift Right"), &window));
    EXPECT_TRUE(QBResponderChain::validateAction("onGoToLine", QStringLiteral("Go to Line…"), &window));
    EXPECT_TRUE(QBResponderChain::validateAction("onPrint", QStringLiteral("Print…"), &window));
    EXPECT_TRUE(QBResponderChain::validateAction("performFindPanelAction", QStringLiteral("Find…"), &window));
}

TEST_F(EditorMenuTest, FindOpensTheViewsBarWithTheSelectionAndWrapsAroundTheText)
{
    view->setString(QStringLiteral("SELECT id FROM orders;\nselect total from ORDERS;\n"));
    view->setSelectedRange(QBNXRange{15, 6});
    ASSERT_TRUE(send("performFindPanelAction"));
    QBTextFindBar* bar = view->findBar();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->searchField()->text(), QStringLiteral("orders"));
    EXPECT_TRUE(bar->searchField()->hasFocus());

    // Return finds the next match whatever its case, then wraps to the first.
    const struct {
        Qt::KeyboardModifiers modifiers;
        qint64 location;
    } presses[] = {{Qt::NoModifier, 41}, {Qt::NoModifier, 15}, {Qt::ShiftModifier, 41}, {Qt::ShiftModifier, 15}};
    for (const auto& press : presses) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, press.modifiers);
        QApplication::sendEvent(bar->searchField(), &key);
        EXPECT_EQ(view->selectedRange().location, press.location);
        EXPECT_EQ(view->selectedRange().length, 6);
    }

    const int beeps = view->beepCount();
    bar->searchField()->setText(QStringLiteral("customers"));
    EXPECT_FALSE(bar->findNext());
    EXPECT_EQ(bar->statusLabel()->text(), QStringLiteral("Not found"));
    EXPECT_EQ(view->beepCount(), beeps + 1);
    EXPECT_EQ(view->selectedRange().location, 15);

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(bar->searchField(), &escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(view->hasFocus());

    // A host's own field is used instead of the view's bar.
    QLineEdit hostField;
    view->setFindBarSearchField(&hostField);
    view->setSelectedRange(QBNXRange{0, 6});
    view->performFindPanelAction();
    EXPECT_EQ(hostField.text(), QStringLiteral("SELECT"));
    EXPECT_FALSE(bar->isVisible());
}

// The replace form: the count of matches, Replace steps through them, and
// Replace All changes every one in a single undo step.
TEST_F(EditorMenuTest, TheBarReplacesOneMatchOrAllInOneUndoStepAndCountsThem)
{
    const QString text = QStringLiteral("select name from artist;\nselect Name from album;\nselect 1;");
    view->setString(text);
    view->setSelectedRange(QBNXRange{7, 4});
    ASSERT_TRUE(send("performReplacePanelAction"));
    QBTextFindBar* bar = view->findBar();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isReplacing());
    EXPECT_TRUE(bar->replaceField()->isVisible());
    EXPECT_EQ(bar->searchField()->text(), QStringLiteral("name"));
    EXPECT_TRUE(bar->replaceField()->hasFocus());
    EXPECT_EQ(bar->statusLabel()->text(), QStringLiteral("1 of 2"));
    EXPECT_EQ(bar->matches().size(), 2);

    // Tab goes through every control of the bar, the buttons included, and
    // wraps within it; Shift+Tab goes back. The text is left alone.
    const QList<QWidget*> order = bar->tabOrder();
    ASSERT_EQ(order.size(), 11);
    EXPECT_EQ(order.at(4), bar->inSelectionButton());
    EXPECT_EQ(order.at(9), bar->replaceButton());
    EXPECT_EQ(order.at(10), bar->replaceAllButton());
    QTest::keyClick(bar->replaceField(), Qt::Key_Tab);
    EXPECT_TRUE(bar->replaceButton()->hasFocus());
    for (qsizetype i = 0; i < order.size(); ++i) {
        QWidget* from = order.at((9 + i) % order.size());
        QTest::keyClick(from, Qt::Key_Tab);
        EXPECT_TRUE(order.at((10 + i) % order.size())->hasFocus()) << i;
    }
    ASSERT_TRUE(bar->replaceButton()->hasFocus());
    QTest::keyClick(bar->replaceButton(), Qt::Key_Backtab);
    EXPECT_TRUE(bar->replaceField()->hasFocus());
    QTest::keyClick(bar->searchField(), Qt::Key_Backtab);
    EXPECT_TRUE(bar->replaceAllButton()->hasFocus());
    bar->replaceField()->setFocus();
    EXPECT_EQ(view->string(), text);

    // Return in the replacement replaces the selected match and goes to the next.
    bar->replaceField()->setText(QStringLiteral("title"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(bar->replaceField(), &enter);
    EXPECT_EQ(view->string(), QStringLiteral("select title from artist;\nselect Name from album;\nselect 1;"));
    EXPECT_EQ(view->selectedRange(), (QBNXRange{33, 4}));
    EXPECT_EQ(bar->statusLabel()->text(), QStringLiteral("1 of 1"));
    view->undo();
    EXPECT_EQ(view->string(), text);

    bar->searchField()->setText(QStringLiteral("select"));
    EXPECT_EQ(bar->statusLabel()->text(), QStringLiteral("3 matches"));
    bar->replaceField()->setText(QStringLiteral("SELECT"));
    EXPECT_EQ(bar->replaceAll(), 3);
    EXPECT_EQ(view->string(), QStringLiteral("SELECT name from artist;\nSELECT Name from album;\nSELECT 1;"));
    EXPECT_EQ(bar->statusLabel()->text(), QStringLiteral("3 replaced"));
    view->undo();
    EXPECT_EQ(view->string(), text);

    bar->searchField()->setText(QStringLiteral("nothing"));
    EXPECT_EQ(bar->statusLabel()->text(), QStringLiteral("Not found"));
    EXPECT_EQ(bar->replaceAll(), 0);
    EXPECT_EQ(view->string(), text);
    view->setReadOnly(true);
    EXPECT_FALSE(QBResponderChain::validateAction("performReplacePanelAction", QStringLiteral("Replace…"), &window));
}

// The bar's options: case, whole words and regular expressions, each with
// its key; a regular expression's replacement fills in its groups, and an
// expression that does not compile finds nothing and says so.
// A plain search finds what the same text, escaped, finds as a regular
// expression under each option: case folding (the Kelvin sign and the long s
// fold to k and s), word edges beside letters of any script, digits and "_",
// a character outside the first plane, and a match straight after another.
TEST_F(EditorMenuTest, APlainSearchFindsWhatItsRegularExpressionFinds)
{
    const QString text = QStringLiteral("Kiosk \u212Aiosk kIOSK_kiosk kiosk\u00e9 \u00e9kiosk 2kiosk kioskkiosk\n"
                                        "-- \U0001F600kiosk ſELECT select SELECT \u00c9t\u00e9 \u00e9T\u00c9 a\u2028kiosk\n");
    view->setString(text);
    view->setSelectedRange(QBNXRange{0, 0});
    ASSERT_TRUE(send("performFindPanelAction"));
    QBTextFindBar* bar = view->findBar();
    ASSERT_TRUE(bar);
    for (const QString& needle : {QStringLiteral("kiosk"), QStringLiteral("K"), QStringLiteral("select"),
                                  QStringLiteral("\u00e9t\u00e9"), QStringLiteral("k\u00e9"), QStringLiteral("sk k")}) {
        for (const bool matchCase : {false, true}) {
            for (const bool wholeWords : {false, true}) {
                SCOPED_TRACE(needle.toStdString() + (matchCase ? " case" : "") + (wholeWords ? " words" : ""));
                bar->matchCaseButton()->setChecked(matchCase);
                bar->wholeWordsButton()->setChecked(wholeWords);
                bar->regularExpressionButton()->setChecked(false);
                bar->searchField()->setText(needle);
                const QList<QBNXRange> plain = bar->matches();
                bar->regularExpressionButton()->setChecked(true);
                bar->searchField()->setText(QRegularExpression::escape(needle));
                EXPECT_EQ(plain, bar->matches());
            }
        }
    }
    bar->regularExpressionButton()->setChecked(false);
}

TEST_F(EditorMenuTest, TheBarsOptionsNarrowWhatMatchesAndWhatIsReplaced)
{
    const QString text = QStringLiteral("select film_id, Film_Id from film_film_id_seq;\nselect 2;");
    view->setString(text);
    view->setSelectedRange(QBNXRange{0, 0});
    ASSERT_TRUE(send("performReplacePanelAction"));
    QBTextFindBar* bar = view->findBar();
    ASSERT_TRUE(bar);
    bar->searchField()->setText(QStringLiteral("film_id"));
    const struct {
        const char* name;
        bool matchCase;
        bool wholeWords;
        QList<QBNXRange> found;
    } rows[] = {
        {"neither", false, false, {{7, 7}, {16, 7}, {34, 7}}},
        {"case", true, false, {{7, 7}, {34, 7}}},
        {"whole words", false, true, {{7, 7}, {16, 7}}},
        {"both", true, true, {{7, 7}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        bar->matchCaseButton()->setChecked(row.matchCase);
        bar->wholeWordsButton()->setChecked(row.wholeWords);
        EXPECT_EQ(bar->matches(), row.found);
    }
    // Replace All under whole words leaves the sequence's name alone.
    bar->replaceField()->setText(QStringLiteral("id"));
    EXPECT_EQ(bar->replaceAll(), 1);
    EXPECT_EQ(view->string(), QStringLiteral("select id, Film_Id from film_film_id_seq;\nselect 2;"));
    view->undo();
    EXPECT_EQ(view->string(), text);

    // The keys toggle the options while the bar has the focus.
    bar->searchField()->setFocus();
    QTest::keyClick(bar->searchField(), Qt::Key_C, Qt::AltModifier);
    EXPECT_FALSE(bar->matchCaseButton()->isChecked());
    QTest::keyClick(bar->searchField(), Qt::Key_W, Qt::AltModifier);
    EXPECT_FALSE(bar->wholeWordsButton()->isChecked());
    QTest::keyClick(bar->searchField(), Qt::Key_X, Qt::AltModifier);
    EXPECT_TRUE(bar->regularExpressionButton()->isChecked());

    bar->searchField()->setText(QStringLiteral("select (\\d);"));
    bar->replaceField()->setText(QStringLiteral("SELECT \\1 + \\1;"));
    EXPECT_EQ(bar->matches(), (QList<QBNXRange>{{47, 9}}));
    EXPECT_EQ(bar->replaceAll(), 1);
    EXPECT_EQ(view->string(), QStringLiteral("select film_id, Film_Id from film_film_id_seq;\nSELECT 2 + 2;"));
    view->undo();
    EXPECT_EQ(view->string(), text);

    // Anchors are at line starts; an expression that cannot compile says so.
    bar->searchField()->setText(QStringLiteral("^select"));
    EXPECT_EQ(bar->matches().size(), 2);
    bar->searchField()->setText(QStringLiteral("film_(id"));
    EXPECT_TRUE(bar->matches().isEmpty());
    EXPECT_EQ(bar->statusLabel()->text(), QStringLiteral("Invalid expression"));
    EXPECT_EQ(bar->replaceAll(), 0);
    EXPECT_EQ(view->string(), text);
}

// In Selection: finding and Replace All stay inside the block selected
// before the search, which follows its replacements; off, they reach the
// whole text again. The option is reached by Tab and by its key.
TEST_F(EditorMenuTest, InSelectionFindsAndReplacesOnlyInsideTheSelectedBlock)
{
    const QString text = QStringLiteral("select a from t;\nselect b from t;\nselect c from t;\nselect d from t;\n");
    view->setString(text);
    // The middle two lines, selected before the bar opens.
    const QBNXRange block{17, 34};
    view->setSelectedRange(block);
    ASSERT_TRUE(send("performReplacePanelAction"));
    QBTextFindBar* bar = view->findBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->inSelectionButton()->toolTip(), QStringLiteral("In Selection (Alt+L)"));
    EXPECT_EQ(bar->searchScope(), block);
    bar->searchField()->setText(QStringLiteral("from t"));
    bar->replaceField()->setText(QStringLiteral("FROM public.t"));
    EXPECT_EQ(bar->matches().size(), 4);

    // Tab reaches the option from Regular Expression, Space turns it on.
    bar->regularExpressionButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(bar->regularExpressionButton(), Qt::Key_Tab);
    ASSERT_TRUE(bar->inSelectionButton()->hasFocus());
    QTest::keyClick(bar->inSelectionButton(), Qt::Key_Space);
    ASSERT_TRUE(bar->inSelectionButton()->isChecked());
    EXPECT_EQ(bar->matches(), (QList<QBNXRange>{{26, 6}, {43, 6}}));
    EXPECT_EQ(bar->statusLabel()->text(), QStringLiteral("2 matches"));

    // Finding wraps within the block; the match it selects is no new block.
    ASSERT_TRUE(bar->findNext());
    EXPECT_EQ(view->selectedRange(), (QBNXRange{26, 6}));
    ASSERT_TRUE(bar->findNext());
    EXPECT_EQ(view->selectedRange(), (QBNXRange{43, 6}));
    ASSERT_TRUE(bar->findNext());
    EXPECT_EQ(view->selectedRange(), (QBNXRange{26, 6}));
    EXPECT_EQ(bar->searchScope(), block);

    const QString inside = QStringLiteral(
        "select a from t;\nselect b FROM public.t;\nselect c FROM public.t;\nselect d from t;\n");
    EXPECT_EQ(bar->replaceAll(), 2);
    EXPECT_EQ(view->string(), inside);
    // The block grew with its replacements, so a second pass finds the new text in it.
    EXPECT_EQ(bar->searchScope(), (QBNXRange{17, 48}));
    bar->searchField()->setText(QStringLiteral("public."));
    bar->replaceField()->clear();
    EXPECT_EQ(bar->replaceAll(), 2);
    EXPECT_EQ(view->string(), QStringLiteral("select a from t;\nselect b FROM t;\nselect c FROM t;\nselect d from t;\n"));
    EXPECT_EQ(bar->searchScope(), (QBNXRange{17, 34}));
    view->undo();
    view->undo();
    EXPECT_EQ(view->string(), text);

    // Replace steps through the block's matches only, the last one included.
    bar->searchField()->setText(QStringLiteral("t;"));
    bar->replaceField()->setText(QStringLiteral("u;"));
    view->setFocus();
    view->setSelectedRange(block);
    ASSERT_EQ(bar->searchScope(), block);
    ASSERT_TRUE(bar->findNext());
    EXPECT_TRUE(bar->replaceCurrent());
    EXPECT_TRUE(bar->replaceCurrent());
    EXPECT_FALSE(bar->replaceCurrent());
    EXPECT_EQ(view->string(), QStringLiteral("select a from t;\nselect b from u;\nselect c from u;\nselect d from t;\n"));
    view->undo();
    view->undo();
    ASSERT_EQ(view->string(), text);

    // Alt+L turns the option off: Replace All reaches every line again.
    bar->searchField()->setFocus();
    QTest::keyClick(bar->searchField(), Qt::Key_L, Qt::AltModifier);
    EXPECT_FALSE(bar->inSelectionButton()->isChecked());
    bar->searchField()->setText(QStringLiteral("from t"));
    bar->replaceField()->setText(QStringLiteral("FROM t"));
    EXPECT_EQ(bar->replaceAll(), 4);
    EXPECT_EQ(view->string(), QString(text).replace(QStringLiteral("from t"), QStringLiteral("FROM t")));
    view->undo();

    // On with nothing selected ever, nothing is found and the bar says why.
    QBTextView fresh;
    fresh.setString(text);
    fresh.performReplacePanelAction();
    QBTextFindBar* freshBar = fresh.findBar();
    ASSERT_TRUE(freshBar);
    freshBar->inSelectionButton()->setChecked(true);
    freshBar->searchField()->setText(QStringLiteral("from t"));
    EXPECT_TRUE(freshBar->matches().isEmpty());
    EXPECT_EQ(freshBar->replaceAll(), 0);
    EXPECT_EQ(freshBar->statusLabel()->text(), QStringLiteral("No selection"));
    EXPECT_EQ(fresh.string(), text);
}

// A match far down is scrolled to the middle of the view, not to its edge.
TEST_F(EditorMenuTest, AFoundMatchIsScrolledToTheMiddleOfTheView)
{
    QStringList lines;
    for (int i = 0; i < 400; ++i)
        lines.append(i == 300 ? QStringLiteral("select needle;") : QStringLiteral("select %1;").arg(i));
    view->setString(lines.join(u'\n'));
    view->setSelectedRange(QBNXRange{0, 0});
    ASSERT_TRUE(send("performFindPanelAction"));
    view->findBar()->searchField()->setText(QStringLiteral("needle"));
    ASSERT_TRUE(view->findBar()->findNext());
    QApplication::processEvents();
    const int middle = view->viewport()->height() / 2;
    const int line = view->cursorRect().center().y();
    EXPECT_LT(std::abs(line - middle), view->fontMetrics().height() * 2) << line << " " << middle;
}

class EditorFindBarScreenshot : public ::testing::TestWithParam<bool> {};

TEST_P(EditorFindBarScreenshot, TheBarOverTheTopOfTheText)
{
    const bool dark = GetParam();
    const MorrowTest::ScreenshotTheme look(dark);
    QStyle* style = QApplication::style();
    const CoderThemePointer light = CoderTheme::themeFromPath(CoderTheme::resourceThemesPath() + "/Default.theme");
    const CoderThemePointer night = CoderTheme::themeFromPath(CoderTheme::resourceThemesPath() + "/Dark.theme");
    ASSERT_TRUE(light && night);
    CoderTheme::setCurrentTheme(light, night);
    {
        QBTextView view;
        view.setStyle(style);
        view.setSyntaxHighlighter(std::make_shared<SQLHighlighter>(view.document()));
        view.resize(1280, 800);
        QStringList lines;
        for (int i = 0; i < 30; ++i)
            lines.append(QStringLiteral("SELECT id, customer_id, total FROM orders WHERE total > %1 ORDER BY id;").arg(i * 100));
        view.setString(lines.join(u'\n'));
        view.show();
        QApplication::processEvents();
        view.setSelectedRange(QBNXRange{35, 6});
        view.performFindPanelAction();
        ASSERT_TRUE(view.findBar());
        view.findBar()->findNext();
        QApplication::processEvents();
        view.actualHighlight();
        view.doHighlightCurrentVisibileRange(true);
        QApplication::processEvents();

        const QString file = MorrowTest::screenshotPath(QStringLiteral("QBTextFindBar") + look.suffix());
        ASSERT_TRUE(view.grab().save(file)) << file.toStdString();
        view.setStyle(nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, EditorFindBarScreenshot, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });
