// Run Without Opening of a plain pg_dump behind a long comment: the tab
// loads it as psql -f does (its \restrict lines passed over, its COPY blocks
// sent through COPY), and the run's "Total time" is the time the run took.
#include "MorrowPostgresMacOSRegistration.h"

#include "MorrowTestSupport.h"
#include "PostgresTestSupport.h"
#include <MorrowCore/SQL/QBScriptFileReader.h>
#include <MorrowPostgresCore/MorrowPostgresCoreRegistration.h>
#include <QBCore/Text/QBStyledText.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Documents/Document.h>
#include <QBSharedOSX/Documents/QBDocumentController.h>
#include <QBSharedOSX/Documents/SQLDocument.h>
#include <QBSharedOSX/Query/QBQueryTabResultsViewController.h>
#include <QBSharedOSX/Query/QBQueryTabViewController.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Takes the place of the shared dialog provider for as long as it lives, so an alert raised during
// the run is stored as text instead of opening a window. The destructor sets the shared pointer
// back to null, so no pointer to this stack object outlasts the test.
class ScriptFileRunDialogs : public QBDialogProvider {
public:
    ScriptFileRunDialogs() { QBDialogProvider::setShared(this); }
    ~ScriptFileRunDialogs() override { QBDialogProvider::setShared(nullptr); }
    void beginAlert(QWidget*, const QBAlert& alert, AlertCompletion) override { alerts.append(alert.informativeText); }
    QStringList alerts;
};

} // namespace

TEST(PostgresScriptFileRun, ADumpBehindALongCommentLoadsAndTheTotalTimeIsTheRunsOwn)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    registerMorrowPostgresCore();
    registerMorrowPostgresUI();
    ScriptFileRunDialogs dialogs;
    PostgresTest::ScratchDatabase source(QStringLiteral("file_run_source"));
    // Each name ends in a tab, a semicolon and a single quote, as in "item 7" followed by those
    // three. The dump's COPY data therefore holds characters that would end a statement or open a
    // string if the rows were read as SQL.
    ASSERT_EQ(source.exec(QStringLiteral("CREATE TABLE public.items (id integer PRIMARY KEY, name text);"
                                         "INSERT INTO public.items SELECT g, 'item ' || g || E'\\t;\\'' FROM generate_series(1, 20000) g;")),
              QString());
    QString failure;
    const QStringList options{QStringLiteral("--no-owner"), QStringLiteral("--no-privileges")};
    const QString dump = PostgresTest::pgDump(source.name(), options, &failure);
    ASSERT_FALSE(dump.isEmpty()) << failure.toStdString();

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("dump.sql")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A statement that takes a while, then a comment of many pieces ahead
    // of the dump: the run goes on for pieces after the first.
    file.write("SELECT pg_sleep(0.5);\n");
    // 64 bytes a line, so 40000 lines put 2,560,000 bytes between the sleep and the dump. The
    // semicolon inside the comment must not be taken as the end of a statement.
    const QByteArray commentLine("-- a long note ahead of the dump; it is no statement of its own\n");
    for (int line = 0; line < 40000; ++line)
        file.write(commentLine);
    file.write(dump.toUtf8());
    // Closing flushes QFile's buffer; the reader opens the same path by name and must find the
    // whole script there.
    file.close();

    PostgresTest::ScratchDatabase target(QStringLiteral("file_run_target"));
    const std::shared_ptr<MorrowDBC> dbc = PostgresTest::details(target.name());
    SQLDocument::setTabFactory([] { return new QBQueryTabViewController(); });
    {
        QBDocumentController controller;
        Document* document = controller.newDocument();
        document->openDBC(dbc);
        SQLDocument* sqlDocument = document->addQueryTabWithText(QString(), QStringLiteral("Run"), dbc);
        ASSERT_TRUE(sqlDocument);
        auto* tab = qobject_cast<QBQueryTabViewController*>(sqlDocument->tabViewController());
        ASSERT_TRUE(tab);
        auto reader = std::make_shared<QBScriptFileReader>(file.fileName(), tab->TabViewController::dbc());
        reader->setSplitForExecution(true);
        QElapsedTimer wall;
        wall.start();
        tab->runScriptFile(reader);
        // Both conditions are needed: a tab that has not begun is also not running, and only the
        // status text tells that apart from a completed run.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !tab->isRunning() && tab->statusText().startsWith(QLatin1String("Finished")); },
                                          std::chrono::seconds(120)))
            << tab->statusText().toStdString();
        const double seconds = double(wall.elapsed()) / 1000.0;
        const QString messages = tab->queryTabResultsViewController()->messagesText().string();
        EXPECT_FALSE(tab->statusText().contains(QLatin1String("error"))) << messages.right(2000).toStdString();
        static const QRegularExpression total(QStringLiteral("Total time: ([0-9.]+) seconds?\\."));
        const QRegularExpressionMatch match = total.match(messages);
        ASSERT_TRUE(match.hasMatch()) << messages.right(400).toStdString();
        const double reported = match.captured(1).toDouble();
        // The sleep is the script's first statement, so a total counted only from a later piece
        // could fall below 0.5.
        EXPECT_GE(reported, 0.5);
        // The wall clock starts before the run and is read after it ends, so it bounds the total
        // from above; the extra 0.01 allows for rounding in the printed figure.
        EXPECT_LE(reported, seconds + 0.01) << "the run took " << seconds << " s";
        document->close();
    }
    SQLDocument::setTabFactory({});
    // Dumping the target again compares schema and rows in one step. The restrict lines are
    // dropped from both sides because pg_dump writes a fresh token into them each time.
    EXPECT_EQ(PostgresTest::withoutRestrictLines(PostgresTest::pgDump(target.name(), options)).toStdString(),
              PostgresTest::withoutRestrictLines(dump).toStdString());
}
