#include "QBSharedTestSupport.h"

#include "Editor/QBTextFindBar.h"
#include "Editor/QBTextView.h"
#include "Query/QBQueryTabViewController.h"

#include "MorrowTestSupport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A query tab in a shown window, its editor focused, as a user has it.
class QueryTabKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        tab = new QBQueryTabViewController(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(tab);
        tab->loadViewIfNeeded();
        window.resize(1000, 700);
        window.show();
        editor = tab->queryTextView();
        ASSERT_TRUE(editor);
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        editor->setFocus();
    }
    void TearDown() override { tab->cleanup(); }

    QWidget window;
    QBQueryTabViewController* tab = nullptr;
    QBTextView* editor = nullptr;
};

} // namespace

// Keys typed while a control of the find bar has the focus stay on the bar:
// a letter, Ctrl+A or Delete on a button never edits the script.
TEST_F(QueryTabKeys, KeysOnTheFindBarNeverEditTheScript)
{
    const QString text = QStringLiteral("select 1;\nselect 2;\n");
    tab->setQueryText(text);
    editor->setSelectedRange(QBNXRange{0, 0});
    editor->performFindPanelAction(QVariant());
    QBTextFindBar* bar = editor->findBar();
    ASSERT_TRUE(bar && bar->isVisible());
    for (QToolButton* button : {bar->matchCaseButton(), bar->wholeWordsButton(), bar->regularExpressionButton()}) {
        button->setFocus();
        QTest::keyClick(button, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(button, QStringLiteral("xyz"));
        QTest::keyClick(button, Qt::Key_Delete);
        QTest::keyClick(button, Qt::Key_Backspace);
        EXPECT_EQ(tab->currentQuery(), text);
        EXPECT_EQ(editor->selectedRange().length, 0);
    }
    // Escape there closes the bar and gives the text the focus back.
    QTest::keyClick(bar->matchCaseButton(), Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(editor->hasFocus());
}

// After Select All, Down, Up, PageDown and PageUp end the selection (the
// caret cannot go further, so the move alone would have kept it), and
// Escape drops a selection: the next key typed replaces nothing.
TEST_F(QueryTabKeys, AMoveOrEscapeEndsASelectAll)
{
    QString text;
    for (int line = 1; line <= 200; ++line)
        text += QStringLiteral("select %1;\n").arg(line);
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Escape, Qt::Key_Up, Qt::Key_PageUp}) {
        SCOPED_TRACE(int(key));
        tab->setQueryText(text);
        editor->setFocus();
        if (key == Qt::Key_Up || key == Qt::Key_PageUp) {
            // The caret at the top, the selection running down from it.
            editor->setSelectedRange(QBNXRange{text.size(), 0});
            QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
        } else {
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        }
        ASSERT_EQ(editor->selectedRange().length, text.size());
        QTest::keyClick(editor, key);
        EXPECT_EQ(editor->selectedRange().length, 0);
        QTest::keyClicks(editor, QStringLiteral("x"));
        EXPECT_EQ(tab->currentQuery().size(), text.size() + 1);
    }
}

// The find bar takes the selection as a search for exactly that text, also
// with regular expressions on; a selection over several lines is no search.
// The bar sits above the text and its status is never cut.
TEST_F(QueryTabKeys, TheSelectionIsSearchedForAsItIs)
{
    const QString text = QStringLiteral("select count(*) from t;\nselect count(*) from u;\n");
    tab->setQueryText(text);
    editor->performFindPanelAction(QVariant());
    QBTextFindBar* bar = editor->findBar();
    ASSERT_TRUE(bar);
    bar->regularExpressionButton()->setChecked(true);
    bar->hideBar();
    editor->setSelectedRange(QBNXRange{7, 8}); // count(*)
    editor->performFindPanelAction(QVariant());
    EXPECT_EQ(bar->searchField()->text(), QStringLiteral("count\\(\\*\\)"));
    EXPECT_EQ(bar->matches().size(), 2);
    EXPECT_EQ(bar->statusLabel()->text(), QStringLiteral("1 of 2"));
    // Find Next with an empty field takes the selection the same way.
    bar->searchField()->clear();
    bar->hideBar();
    editor->setSelectedRange(QBNXRange{7, 8});
    editor->performFindNextAction(QVariant());
    EXPECT_EQ(bar->searchField()->text(), QStringLiteral("count\\(\\*\\)"));
    EXPECT_EQ(editor->selectedRange().location, text.lastIndexOf(QStringLiteral("count")));

    // Several lines selected: the search stays as it was.
    bar->hideBar();
    editor->setSelectedRange(QBNXRange{0, 30});
    editor->performFindPanelAction(QVariant());
    EXPECT_EQ(bar->searchField()->text(), QStringLiteral("count\\(\\*\\)"));

    // The text starts below the bar; the status has room for its longest form.
    EXPECT_GE(editor->viewport()->geometry().top(), bar->geometry().bottom());
    bar->searchField()->setText(QStringLiteral("("));
    EXPECT_EQ(bar->statusLabel()->text(), QStringLiteral("Invalid expression"));
    EXPECT_GE(bar->statusLabel()->width(),
              bar->statusLabel()->fontMetrics().horizontalAdvance(QStringLiteral("Invalid expression")));
    bar->hideBar();
    EXPECT_LT(editor->viewport()->geometry().top(), bar->geometry().bottom());
}

namespace {

// Notes the context menus asked for, and shows none.
class ContextMenuCatcher : public QObject {
public:
    int keyboardRequests = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ContextMenu)
            return false;
        if (static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard)
            ++keyboardRequests;
        return true;
    }
};

} // namespace

// The keys of the desktop's other editors: Ctrl+Y redoes, Ctrl+D deletes
// nothing (it is the comment command's), Shift+F10 opens the context menu.
TEST_F(QueryTabKeys, CtrlYRedoesCtrlDDeletesNothingAndShiftF10OpensTheMenu)
{
    tab->setQueryText(QStringLiteral("select 1;"));
    editor->setSelectedRange(QBNXRange{0, 0});
    QTest::keyClicks(editor, QStringLiteral("x"));
    editor->undo();
    ASSERT_EQ(tab->currentQuery(), QStringLiteral("select 1;"));
    QTest::keyClick(editor, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(tab->currentQuery(), QStringLiteral("xselect 1;"));

    editor->setSelectedRange(QBNXRange{1, 0});
    QTest::keyClick(editor, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(tab->currentQuery(), QStringLiteral("xselect 1;"));

    ContextMenuCatcher catcher;
    editor->installEventFilter(&catcher);
    QTest::keyClick(editor, Qt::Key_F10, Qt::ShiftModifier);
    editor->removeEventFilter(&catcher);
    EXPECT_EQ(catcher.keyboardRequests, 1);
    EXPECT_EQ(tab->currentQuery(), QStringLiteral("xselect 1;"));
}
