/*
 * Runs SQL text through the confirm sheet against a small SQLite table and checks the outcome in
 * the file, the return code, the alerts and the query history. A sheet is first given its titles
 * and statements, then begun, then loaded, and can be accepted only once its button is enabled.
 * The run reports its end by a signal, while the return code arrives through a callback that is
 * not called if the run fails. The last tests look at the text view instead, for its colours and
 * line wrapping.
 */
#include "Grid/Editing/EditingTestSupport.h"
#include "Grid/SQLiteGridTestSupport.h"
#include "QBSharedTestSupport.h"

#include <QBSharedOSX/Editor/QBTextView.h>
#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>

#include <MorrowCore/Highlighting/QBTemporaryAttributes.h>
#include <MorrowCore/History/MorrowQueryHistoryHelper.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/Theme/CoderTheme.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>

#include "MorrowTestSupport.h"

#include <QCheckBox>
#include <QTextLayout>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>

using namespace EditingTest;

namespace {

// Holds a two-row table, with v 10 and 20, that the tests compare against afterwards. Each sheet
// made here writes its return code into this fixture, so it must not outlive it; the tests keep
// theirs as locals.
class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = GridTest::makeDatabase(folder.path(), QStringLiteral(
            "CREATE TABLE t(id INTEGER PRIMARY KEY, v INTEGER); INSERT INTO t VALUES (1, 10), (2, 20);"));
        dbc = SQLiteDatabaseConnectionDetails::make(QUrl::fromLocalFile(path), QUrl::fromLocalFile(path));
        // History is looked up by connection id. Taking the id from the temporary folder's unique
        // name keeps one test's entries apart from another's in the shared history.
        dbc->setConnectionId(QStringLiteral("preview-%1").arg(QFileInfo(folder.path()).fileName()));
        QBDialogProvider::setShared(&dialogs);
    }
    void TearDown() override { QBDialogProvider::setShared(nullptr); }

    // A loaded sheet over the text, with its return code kept in code.
    std::unique_ptr<QBSQLPreviewSQLConfirmWindowController> sheet(const QString& text)
    {
        std::unique_ptr<QBSQLPreviewSQLConfirmWindowController> window(
            QBSQLPreviewSQLConfirmWindowController::createQueryPreviewViewContoller(dbc));
        window->setTitle(QStringLiteral("Confirm changes"), QStringLiteral("The following changes will be applied."),
                         QStringLiteral("Apply"), QStringLiteral("Performing updates"), QStringLiteral("Update records"));
        window->setQueryLoader(std::make_shared<MorrowStaticQueryLoader>(text));
        window->beginSheetModalForWindow(nullptr, [this](int returnCode) { code = returnCode; });
        window->windowDidLoad();
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot
        // be used in a function that returns one. After a timeout the sheet is still handed back.
        EXPECT_TRUE(MorrowTest::waitUntil([&] { return window->acceptButton()->isEnabled(); }));
        return window;
    }
    void run(QBSQLPreviewSQLConfirmWindowController& window)
    {
        // The spy comes before onAccept so that the signal cannot be missed. runFinished is sent
        // for failed runs as well, so callers check code or the table for the result.
        QSignalSpy finished(&window, &QBSQLPreviewSQLConfirmWindowController::runFinished);
        window.onAccept();
        ASSERT_TRUE(finished.wait(10000));
    }
    qsizetype historyCount() { return MorrowQueryHistoryHelper::sharedInstance().queryHistoryForConnection(dbc->connectionId()).size(); }

    QTemporaryDir folder;
    QString path;
    std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc;
    RecordingDialogProvider dialogs;
    // Stays -1 until the sheet ends, so -1 after a run means that the sheet is still open.
    int code = -1;
};

// The first statement is valid, the second names a table that does not exist, and the third would
// be valid. v therefore tells how far a run got: 10 and 20 for a rollback, 11 and 20 for a stop
// after the first, 21 if it carried on. The blank space around the text is there for the trimming
// check.
const QString kSecondFails = QStringLiteral(
    "\n  UPDATE t SET v = 11 WHERE id = 1;\nINSERT INTO missing VALUES (1);\nUPDATE t SET v = 21 WHERE id = 2;\n\n");

TEST_F(PreviewTest, SecondOfThreeFailingInsideATransactionChangesNothing)
{
    auto window = sheet(kSecondFails);
    EXPECT_TRUE(window->queryTextView()->toPlainText().startsWith(QStringLiteral("UPDATE"))) << "trimmed";
    EXPECT_FALSE(window->useTransactionButton()->isVisible()) << "no check box unless allowed";
    // Atomic, so the block may count from a thread other than the test's.
    std::atomic<int> executed{0};
    window->setExecutedSingleQueryBlock([&](const QString&, const std::shared_ptr<MorrowDatabaseClient>&) { ++executed; });
    QString reported;
    window->setReportErrorBlock([&](const QBError&, const QString& text) { reported = text; });
    const qsizetype before = historyCount();
    run(*window);

    // The block is called for a statement that succeeded, even though the rollback then undoes it.
    // A count of 1 does not mean that anything was kept.
    EXPECT_EQ(executed.load(), 1);
    EXPECT_EQ(code, -1) << "the sheet stays open";
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_TRUE(dialogs.alerts.first().messageText.contains(QStringLiteral("missing")));
    EXPECT_FALSE(reported.isEmpty());
    EXPECT_EQ(column(path, QStringLiteral("SELECT v FROM t ORDER BY id")), (QVariantList{qint64(10), qint64(20)}));
    // A failed run leaves no entry in the history, whereas a successful one adds exactly one.
    EXPECT_EQ(historyCount(), before);
}

TEST_F(PreviewTest, WithoutATransactionTheFirstChangeStays)
{
    auto window = sheet(kSecondFails);
    // Without a transaction the first update is already permanent when the second statement fails.
    // The third is still not run, so the values are 11 and 20.
    window->setUseTransaction(false);
    run(*window);
    EXPECT_EQ(code, -1);
    EXPECT_EQ(column(path, QStringLiteral("SELECT v FROM t ORDER BY id")), (QVariantList{qint64(11), qint64(20)}));
}

TEST_F(PreviewTest, ASuccessfulRunEndsWithOneAndIsRecorded)
{
    auto window = sheet(QStringLiteral("UPDATE t SET v = 12 WHERE id = 1;"));
    const qsizetype before = historyCount();
    run(*window);
    EXPECT_EQ(code, QBModalResponseOK);
    EXPECT_EQ(column(path, QStringLiteral("SELECT v FROM t WHERE id = 1")), QVariantList{qint64(12)});
    EXPECT_EQ(historyCount(), before + 1);
}

TEST_F(PreviewTest, TestRunsNothingAndIsNotReadAsApplied)
{
    auto window = sheet(QStringLiteral("UPDATE t SET v = 12 WHERE id = 1;"));
    // Ends the sheet with a code of its own. A caller that refreshes or clears its edits on
    // QBModalResponseOK must not take this for an applied change.
    window->onTest();
    EXPECT_EQ(code, QBSQLPreviewSQLConfirmWindowController::testReturnCode);
    EXPECT_NE(code, QBModalResponseOK);
    // Gives a run started by mistake time to reach the file before the value is read.
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_EQ(column(path, QStringLiteral("SELECT v FROM t WHERE id = 1")), QVariantList{qint64(10)});
}

TEST_F(PreviewTest, TheStatementsShowInTheConnectionsColours)
{
    MorrowApplicationPreferences::sharedInstance().setEnableSyntaxHighlighting(true);
    const QString text = QStringLiteral("UPDATE t SET v = abs(-12) WHERE id = 1; -- note");
    auto window = sheet(text);
    window->resize(720, 480);
    window->show();
    QBTextView* view = window->queryTextView();
    view->doHighlightCurrentVisibileRange(true);
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    // Looks up the colour at the word's first occurrence, so a word passed here should not also
    // appear earlier in the text. The colours are read from the temporary attributes laid over the
    // document.
    const auto colorAt = [&](const QString& word) {
        const QTextCharFormat format =
            QBTemporaryAttributes::forDocument(view->document())->attributesAtIndex(view->toPlainText().indexOf(word));
        return format.foreground().color();
    };
    const CoderThemePointer theme = CoderTheme::currentTheme();
    EXPECT_EQ(colorAt(QStringLiteral("UPDATE")), theme->keywordColor());
    EXPECT_EQ(colorAt(QStringLiteral("WHERE")), theme->keywordColor());
    EXPECT_EQ(colorAt(QStringLiteral("abs")), theme->functionColor());
    EXPECT_EQ(colorAt(QStringLiteral("-- note")), theme->commentColor());
}

// A statement wider than the sheet wraps, whatever the editor's own preference:
// the key value at its end is on screen for the user to confirm.
TEST_F(PreviewTest, ALongStatementWrapsSoItsEndIsSeen)
{
    MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    // The preferences object is shared by the whole process, so the old value is kept and put back
    // at the end. The checks between are EXPECTs, which do not return early and skip that.
    const bool wrapped = preferences.queryEditorLineWrap();
    preferences.setQueryEditorLineWrap(false);
    const QString text = QStringLiteral("DELETE FROM t WHERE id = 1 AND v = 10 AND v IS NOT NULL AND id IN (1, 2, 3, 4, 5, 6, 7, "
                                        "8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20) AND id <> 987654321;");
    auto window = sheet(text);
    window->resize(420, 300);
    window->show();
    QBTextView* view = window->queryTextView();
    EXPECT_TRUE(view->lineWrap());
    // Reloading the preferences, where wrapping is now off, must not switch it off in this view.
    view->applicationPreferencesChanged();
    EXPECT_TRUE(view->lineWrap());
    EXPECT_EQ(view->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // A wrapped paragraph is still one text block, so the wrapping shows as more than one line in
    // that block's layout. The layout may not be ready at once, hence the wait.
    EXPECT_TRUE(MorrowTest::waitUntil([&] {
        const QTextLayout* layout = view->document()->firstBlock().layout();
        return layout && layout->lineCount() > 1;
    }));
    preferences.setQueryEditorLineWrap(wrapped);
}

} // namespace
