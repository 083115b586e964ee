/*
 * Drives the schema comparison window against real SQLite files made in a temporary folder. The
 * fixture builds two databases, and compare() sets both sides, starts the window and waits for it
 * to finish. The tests then read the text views, the coloured runs, the list of differences and
 * the status line. Equal, empty and non-database files are covered too, as are the command that
 * asks a document for the other file and a screenshot. Many expected values follow from the exact
 * SQL text, so a changed statement needs its expectations changed with it.
 */
#include "Conversion/CompareDatabaseWindowController.h"
#include "Document/SQLiteDocument.h"
#include "SQLiteUITestSupport.h"

#include "MorrowTestSupport.h"
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Wrapper/SQLiteDatabase.h>
#include <QBSharedOSX/Editor/QBHighlightableTextView.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using Highlight = SQLiteSchemaComparison::Highlight;
using Op = MorrowDiffEntry::Operation;

// Makes a database by running the statements in order and returns its path. Failures are recorded
// with EXPECT, so the path comes back even when a statement failed. Names must differ within a
// test, because a second call with the same name would open the existing file and run the
// statements on it.
QString makeComparedDatabase(const QTemporaryDir& folder, const QString& name, const QStringList& statements)
{
    const QString path = folder.filePath(name);
    SQLiteDatabase db(path);
    EXPECT_TRUE(db.open(SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate));
    for (const QString& sql : statements)
        EXPECT_TRUE(db.executeUpdate(sql)) << sql.toStdString();
    // Closed before the path is handed on, so that the comparison does not meet a connection still
    // open for writing.
    db.close();
    return path;
}

// Location and length count characters of the plain text, so they fit mid() directly: location 10
// with length 4 gives characters 10 to 13.
QString textAt(QBHighlightableTextView* view, const Highlight& highlight)
{
    return view->toPlainText().mid(highlight.location, highlight.length);
}

class CompareDatabaseWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // The two files share customers, differ in the type of orders.total (REAL here, TEXT in
        // the other) and have one table each of their own. That makes one changed, one removed and
        // one added table.
        m_source = makeComparedDatabase(m_folder, QStringLiteral("this.sqlite"),
                                {QStringLiteral("CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT)"),
                                 QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY, total REAL)"),
                                 QStringLiteral("CREATE TABLE aa_legacy (a)")});
        m_target = makeComparedDatabase(m_folder, QStringLiteral("other.sqlite"),
                                {QStringLiteral("CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT)"),
                                 QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY, total TEXT)"),
                                 QStringLiteral("CREATE TABLE zz_invoices (id INTEGER PRIMARY KEY)")});
    }

    // Runs the comparison of the document's file with the other file.
    std::unique_ptr<CompareDatabaseWindowController> compare(const QString& source, const QString& target)
    {
        // Both sides have to be set before windowDidLoad(). The result is then waited for, up to
        // 20 seconds. The controller is returned even after a timeout, so the checks that follow
        // may fail as well.
        auto controller = std::make_unique<CompareDatabaseWindowController>();
        controller->setSourceDBC(SQLiteUITest::detailsFor(source));
        // The compared side gets its details from the comparison itself and not from the test
        // helper, because the tests also check that this side is read-only.
        controller->setTargetDBC(SQLiteSchemaComparison::detailsForComparedFile(QUrl::fromLocalFile(target)));
        controller->windowDidLoad();
        EXPECT_TRUE(MorrowTest::waitUntil([&] { return controller->isFinished(); }, std::chrono::seconds(20)));
        return controller;
    }

    // The folder is removed together with the fixture object, and each test gets a new one, so no
    // database is left for the next test.
    QTemporaryDir m_folder;
    QString m_source;
    QString m_target;
};

TEST_F(CompareDatabaseWindowTest, ListsAddedRemovedAndChangedTablesAndColoursTheCharacterDiff)
{
    // Taken before the window touches the file, to be compared with the time after the comparison.
    const QDateTime before = QFileInfo(m_target).lastModified();
    const auto window = compare(m_source, m_target);
    EXPECT_TRUE(window->merged());

    QStringList rows;
    for (int i = 0; i < window->differencesView()->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = window->differencesView()->topLevelItem(i);
        rows.append(item->text(0) + ' ' + item->text(1) + ' ' + item->text(2));
    }
    // Sorted so that the check does not depend on the order in which the window lists the
    // differences.
    rows.sort();
    // The words are seen from the document's file: what only the other file has is Added, and what
    // only the document has is Removed.
    EXPECT_EQ(rows, (QStringList{"Added table zz_invoices", "Changed table orders", "Removed table aa_legacy"}));
    EXPECT_EQ(window->statusLabel()->text(), QStringLiteral("3 tables or views differ."));

    // The views hold both scripts and their merge.
    EXPECT_TRUE(window->leftTextView()->toPlainText().contains(QStringLiteral("CREATE TABLE aa_legacy")));
    EXPECT_TRUE(window->rightTextView()->toPlainText().contains(QStringLiteral("CREATE TABLE zz_invoices")));
    // The expected text is made from the window's own diff, so this ties the merged view to that
    // diff and not to a fixed string.
    EXPECT_EQ(window->mergedTextView()->toPlainText(),
              CompareDatabaseWindowController::displayText(MorrowTextDiff::mergedText(window->diffArray())));

    // Red on the left only where the document differs (the dropped table,
    // the changed column type), green on the right only where the other file does.
    const auto left = window->shownHighlights(window->leftTextView());
    const auto right = window->shownHighlights(window->rightTextView());
    const auto merged = window->shownHighlights(window->mergedTextView());
    ASSERT_FALSE(left.isEmpty());
    ASSERT_FALSE(right.isEmpty());
    // The runs sit where the diff puts them: without its red runs the left
    // text is what both share, and so is the right without its green ones.
    const auto without = [](const QString& text, const QList<Highlight>& runs) -> QString {
        QString rest;
        qint64 at = 0;
        for (const Highlight& h : runs) {
            // Copies what lies between the end of the last run and the start of this one, so the
            // runs must be in ascending order without overlap. For "abcXYZdef" and one run at 3 of
            // length 3 it copies "abc" and moves to 6, and the return adds "def".
            rest += text.mid(at, h.location - at);
            at = h.location + h.length;
        }
        return rest + text.mid(at);
    };
    for (const Highlight& h : left)
        EXPECT_EQ(h.operation, Op::Delete);
    for (const Highlight& h : right)
        EXPECT_EQ(h.operation, Op::Insert);
    EXPECT_EQ(without(window->leftTextView()->toPlainText(), left),
              without(window->rightTextView()->toPlainText(), right));
    // The merged view colours both kinds, in diff order.
    ASSERT_FALSE(merged.isEmpty());
    // Starts at 1 because each run is compared with the one before it. Touching runs are allowed,
    // as when an insertion directly follows a deletion: after a run at 10 of length 4 the next may
    // start at 14.
    for (qsizetype i = 1; i < merged.size(); ++i)
        EXPECT_GE(merged.at(i).location, merged.at(i - 1).location + merged.at(i - 1).length);

    // The other file was opened read-only and never written.
    EXPECT_NE(window->targetDBC()->readOnly(), 0);
    EXPECT_EQ(QFileInfo(m_target).lastModified(), before);
    // In WAL mode SQLite puts new writes into a file with this suffix, which the main file's
    // modification time alone would not show.
    EXPECT_FALSE(QFile::exists(m_target + "-wal"));

    // Choosing a difference brings its statement into view on both sides.
    window->resize(900, 600);
    // The row is found by its first column, since its place in the list is not relied on.
    for (int i = 0; i < window->differencesView()->topLevelItemCount(); ++i) {
        if (window->differencesView()->topLevelItem(i)->text(0) == QStringLiteral("Added"))
            window->differencesView()->setCurrentItem(window->differencesView()->topLevelItem(i));
    }
    // A cursor in fresh text stands at 0, so a greater position shows that choosing the row moved
    // it.
    EXPECT_GT(window->mergedTextView()->textCursor().position(), 0);
}

TEST_F(CompareDatabaseWindowTest, AnAddedTableIsGreenAndAChangedTypeColoursOnlyItsCharacters)
{
    const QString orders = QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY, total REAL)");
    const QString invoices = QStringLiteral("CREATE TABLE zz_invoices (id INTEGER PRIMARY KEY)");
    // Used as the document's side in both blocks below, so each comparison differs from it in one
    // thing only.
    const QString one = makeComparedDatabase(m_folder, QStringLiteral("one.sqlite"), {orders});
    {
        // Only in the other file: its whole statement is green, on the right and in the merge.
        const QString two = makeComparedDatabase(m_folder, QStringLiteral("two.sqlite"), {orders, invoices});
        const auto window = compare(one, two);
        // Nothing is missing from the other file, so the left side must have no coloured run at
        // all.
        EXPECT_TRUE(window->shownHighlights(window->leftTextView()).isEmpty());
        // The green text may be split over several runs, so the pieces are joined before they are
        // checked.
        QString green;
        for (const Highlight& h : window->shownHighlights(window->rightTextView()))
            green += textAt(window->rightTextView(), h);
        // The diff may take the blank lines before it instead of after.
        EXPECT_EQ(green.size(), invoices.size() + 4);
        // The semicolon is one of the four extra characters counted above. contains() is used
        // because the other three may lie on either side of the statement.
        EXPECT_TRUE(green.contains(invoices + ';')) << green.toStdString();
        QString mergedGreen;
        for (const Highlight& h : window->shownHighlights(window->mergedTextView())) {
            EXPECT_EQ(h.operation, Op::Insert);
            mergedGreen += textAt(window->mergedTextView(), h);
        }
        // The merged view must colour the same characters as the right side, although they stand
        // in another text.
        EXPECT_EQ(mergedGreen, green);
    }
    {
        // A changed column type: only characters of the type are coloured.
        const QString three = makeComparedDatabase(m_folder, QStringLiteral("three.sqlite"),
                                           {QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY, total TEXT)")});
        const auto window = compare(one, three);
        // The search respects case and finds the column type, the only REAL in the statement:
        // CREATE comes no closer than REAT.
        const qint64 realAt = window->leftTextView()->toPlainText().indexOf(QStringLiteral("REAL"));
        const qint64 textAt4 = window->rightTextView()->toPlainText().indexOf(QStringLiteral("TEXT"));
        const auto left = window->shownHighlights(window->leftTextView());
        const auto right = window->shownHighlights(window->rightTextView());
        ASSERT_FALSE(left.isEmpty());
        ASSERT_FALSE(right.isEmpty());
        // Each run must lie within the four characters of the type but need not cover them. REAL
        // and TEXT share the E in second place, so the diff may leave it uncoloured.
        for (const Highlight& h : left) {
            EXPECT_GE(h.location, realAt);
            EXPECT_LE(h.location + h.length, realAt + 4);
        }
        for (const Highlight& h : right) {
            EXPECT_GE(h.location, textAt4);
            EXPECT_LE(h.location + h.length, textAt4 + 4);
        }
        // The merge holds each deletion and each insertion once, so two runs on the left and two
        // on the right would make four here.
        EXPECT_EQ(window->shownHighlights(window->mergedTextView()).size(), left.size() + right.size());
    }
}

TEST_F(CompareDatabaseWindowTest, IdenticalEmptyAndUnreadableFiles)
{
    {
        const QString copy = m_folder.filePath(QStringLiteral("copy.sqlite"));
        // A plain copy has the same schema under another path, so a reported difference could not
        // come from the schemas.
        ASSERT_TRUE(QFile::copy(m_source, copy));
        const auto window = compare(m_source, copy);
        EXPECT_EQ(window->mergedTextView()->toPlainText(), window->leftTextView()->toPlainText());
        EXPECT_EQ(window->rightTextView()->toPlainText(), window->leftTextView()->toPlainText());
        for (QBHighlightableTextView* view : {window->leftTextView(), window->rightTextView(), window->mergedTextView()})
            EXPECT_TRUE(window->shownHighlights(view).isEmpty());
        EXPECT_EQ(window->differencesView()->topLevelItemCount(), 0);
        EXPECT_EQ(window->statusLabel()->text(), QStringLiteral("The schemas are the same."));
    }
    {
        // Databases made from no statements have no schema text, so all three views must stay
        // empty.
        const QString a = makeComparedDatabase(m_folder, QStringLiteral("a.sqlite"), {});
        const QString b = makeComparedDatabase(m_folder, QStringLiteral("b.sqlite"), {});
        const auto window = compare(a, b);
        for (QBHighlightableTextView* view : {window->leftTextView(), window->rightTextView(), window->mergedTextView()})
            EXPECT_TRUE(view->toPlainText().isEmpty());
    }
    {
        // Not a database: no side is shown as removed; the error is, and the file is left alone.
        const QString notes = m_folder.filePath(QStringLiteral("notes.txt"));
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // These are 39 bytes with the newline, the size checked at the end of the block. The file
        // is not opened in text mode, so the newline is not translated.
        file.write("just some notes, not a database at all\n");
        file.close();
        // The unreadable file takes each side in turn, and the status must say first or second to
        // match, besides naming the file.
        for (const bool documentUnreadable : {false, true}) {
            const auto window = documentUnreadable ? compare(notes, m_source) : compare(m_source, notes);
            for (QBHighlightableTextView* view : {window->leftTextView(), window->rightTextView(), window->mergedTextView()}) {
                EXPECT_TRUE(view->toPlainText().isEmpty());
                EXPECT_TRUE(window->shownHighlights(view).isEmpty());
            }
            EXPECT_EQ(window->differencesView()->topLevelItemCount(), 0);
            const QString status = window->statusLabel()->text();
            EXPECT_TRUE(status.startsWith(documentUnreadable ? QStringLiteral("The schema of the first database")
                                                             : QStringLiteral("The schema of the second database")))
                << status.toStdString();
            EXPECT_TRUE(status.contains(QStringLiteral("notes.txt"))) << status.toStdString();
        }
        // An unchanged size shows that opening the file as a database did not write to it.
        EXPECT_EQ(QFileInfo(notes).size(), 39);
    }
}

TEST_F(CompareDatabaseWindowTest, TheDocumentsCompareCommandAsksForTheOtherFile)
{
    SQLiteUITest::Dialogs dialogs;
    QMainWindow window;
    SQLiteDocument document;
    document.setWindow(&window);
    CompareDatabaseWindowController* shown = nullptr;
    bool answered = false;
    // No answer is set for the file panel yet, so this run covers a panel that yields no file. The
    // callback still has to run, with null. The answered flag is needed because shown is null
    // before and after the call.
    CompareDatabaseWindowController::beginCompareForDocument(&document, [&](CompareDatabaseWindowController* c) {
        shown = c;
        answered = true;
    });
    EXPECT_TRUE(answered);
    EXPECT_EQ(shown, nullptr);
    EXPECT_EQ(dialogs.openPanels, 1);

    // From here on the panel answers with a file, so the same command gets as far as showing the
    // sheet.
    dialogs.openAnswer = {m_target};
    CompareDatabaseWindowController::beginCompareForDocument(&document, [&](CompareDatabaseWindowController* c) { shown = c; });
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->sqlDocument(), &document);
    EXPECT_EQ(shown->targetDBC()->databaseURL(), QUrl::fromLocalFile(m_target));
    // Both URLs name the chosen file itself, so the comparison reads it directly and not from
    // another place.
    EXPECT_EQ(shown->targetDBC()->actualURL(), QUrl::fromLocalFile(m_target));
    EXPECT_NE(shown->targetDBC()->readOnly(), 0);
    EXPECT_EQ(dialogs.sheets, 1);
    // OK ends the sheet with 1.
    const QPointer<CompareDatabaseWindowController> guard(shown);
    int code = -1;
    // Connected before the click so that the signal cannot be missed. The start value of -1 means
    // that no result has come yet.
    QObject::connect(shown, &QDialog::finished, [&code](int result) { code = result; });
    shown->okButton()->click();
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return code != -1; }));
    EXPECT_EQ(code, QBModalResponseOK);
    // Gives pending events, such as a deferred deletion, time to run before the guard is read.
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    // If the dialog has been deleted already, the QPointer holds null and delete does nothing.
    // Deleting through shown could free it twice.
    delete guard.data();

    // Details the window's command made plainly are opened read-only all the same.
    const auto plain = std::make_shared<SQLiteDatabaseConnectionDetails>(QUrl::fromLocalFile(m_target),
                                                                         QUrl::fromLocalFile(m_target));
    // Stops the test if plain details were read-only from the start, because the check below would
    // then prove nothing.
    ASSERT_EQ(plain->readOnly(), 0);
    const QPointer<CompareDatabaseWindowController> second(CompareDatabaseWindowController::compareWithDocument(&document, plain));
    ASSERT_TRUE(second);
    EXPECT_NE(second->targetDBC()->readOnly(), 0);
    EXPECT_EQ(second->targetDBC()->databaseURL(), QUrl::fromLocalFile(m_target));
    delete second.data();
}

TEST_F(CompareDatabaseWindowTest, Screenshot_SchemaComparison)
{
    // Lives outside the inner block, so it outlasts the window, which is destroyed at the end of
    // that block.
    const SQLiteUITest::DarkEditorScreenshot look;
    {
        const QString source = makeComparedDatabase(
            m_folder, QStringLiteral("Sample Store.sqlite"),
            {QStringLiteral("CREATE TABLE customers (\n  id INTEGER PRIMARY KEY,\n  name TEXT NOT NULL,\n  country TEXT\n)"),
             QStringLiteral("CREATE TABLE orders (\n  id INTEGER PRIMARY KEY,\n  customer_id INTEGER REFERENCES customers (id),\n"
                            "  ordered_on TEXT,\n  total REAL\n)"),
             QStringLiteral("CREATE TABLE legacy_notes (id INTEGER, body TEXT)"),
             QStringLiteral("CREATE VIEW big_orders AS SELECT * FROM orders WHERE total > 100")});
        // customers and big_orders are the same in both files, orders changes two column types,
        // legacy_notes is gone and invoices is new. The picture therefore has all three kinds of
        // difference in it.
        const QString target = makeComparedDatabase(
            m_folder, QStringLiteral("Sample Store (backup).sqlite"),
            {QStringLiteral("CREATE TABLE customers (\n  id INTEGER PRIMARY KEY,\n  name TEXT NOT NULL,\n  country TEXT\n)"),
             QStringLiteral("CREATE TABLE orders (\n  id INTEGER PRIMARY KEY,\n  customer_id INTEGER REFERENCES customers (id),\n"
                            "  ordered_on DATE,\n  total NUMERIC(10, 2)\n)"),
             QStringLiteral("CREATE TABLE invoices (\n  id INTEGER PRIMARY KEY,\n  order_id INTEGER,\n  issued_on DATE\n)"),
             QStringLiteral("CREATE VIEW big_orders AS SELECT * FROM orders WHERE total > 100")});
        CompareDatabaseWindowController window;
        window.setSourceDBC(SQLiteUITest::detailsFor(source));
        window.setTargetDBC(SQLiteSchemaComparison::detailsForComparedFile(QUrl::fromLocalFile(target)));
        window.resize(1280, 800);
        // windowDidLoad() is not called by hand as in compare(), so the comparison has to start
        // from showing the window.
        window.show();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return window.isFinished(); }, std::chrono::seconds(20)));
        // Events run a little longer after the comparison has finished, so that layout and
        // painting can catch up before grab().
        MorrowTest::pumpEvents(std::chrono::milliseconds(400));
        // save() does not create missing folders, so the path has to exist first.
        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
        EXPECT_TRUE(window.grab().save(QStringLiteral(SCREENSHOT_DIR "/sqlite-schema-comparison.png")));
        window.hide();
    }
}

} // namespace
