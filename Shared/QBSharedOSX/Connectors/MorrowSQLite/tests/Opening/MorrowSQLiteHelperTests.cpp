/*
 * Checks how a file is recognised as SQLite by its header, and how a file URL ends up in a main
 * window. The header tests write small files to a temporary folder and pass their URLs to the
 * helper. The opening tests install a fake document controller as the helper's shared one, so that
 * the window lookup, the making of a new window and the openDBC call can all be seen in plain
 * objects. The document classes carry Q_OBJECT inside a .cpp file, which is why the moc file is
 * included at the end.
 */
#include "Opening/MorrowSQLiteHelper.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include "MorrowLogCapture.h"
#include "Opening/MorrowSQLiteDocumentController.h"
#include "SQLiteTestSupport.h"

#include <QFile>
#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Stands for the main-window document class, found by its name.
class Document : public QObject {
    Q_OBJECT
public:
    // Q_INVOKABLE puts the method into the meta-object, so it can be called by name on a plain
    // QObject pointer.
    Q_INVOKABLE void openDBC(std::shared_ptr<MorrowDBC> dbc) { opened.push_back(std::move(dbc)); }
    std::vector<std::shared_ptr<MorrowDBC>> opened;
};

// Its class name is not "Document", so a search for exactly that name would pass it over.
class MainWindowDocument : public Document {
    Q_OBJECT
};

// A document of another kind (a query tab).
class TabDocument : public QObject {
    Q_OBJECT
public:
    // The same signature as in Document, but in an unrelated class: having an openDBC method must
    // not be enough to receive a connection.
    Q_INVOKABLE void openDBC(std::shared_ptr<MorrowDBC>) { ++calls; }
    int calls = 0;
};

namespace {

class FakeDocumentController : public MorrowSQLiteDocumentController {
public:
    // The raw pointers stay valid only as long as owned keeps the objects. The order of owned is
    // the order in which the documents are listed.
    QList<QObject*> documents() const override
    {
        QList<QObject*> list;
        for (const auto& document : owned)
            list.append(document.get());
        return list;
    }
    void newDocument() override
    {
        // Counted even when no window results, so a test can tell a failed attempt from none at
        // all.
        ++newDocumentCalls;
        if (makesWindows)
            owned.push_back(std::make_unique<MainWindowDocument>());
    }
    QObject* currentDocument() const override { return owned.empty() ? nullptr : owned.back().get(); }

    std::vector<std::unique_ptr<QObject>> owned;
    bool makesWindows = true;
    int newDocumentCalls = 0;
};

class MorrowSQLiteHelperOpenTest : public ::testing::Test {
protected:
    void SetUp() override { MorrowSQLiteHelper::setSharedDocumentController(&controller); }
    // The helper holds a plain pointer to a member of this fixture, so it is cleared before the
    // fixture is destroyed. Otherwise the next test would start with a dangling controller.
    void TearDown() override { MorrowSQLiteHelper::setSharedDocumentController(nullptr); }
    FakeDocumentController controller;
};

// The QFile is closed and flushed when it goes out of scope, so the bytes are on disk by the time
// the caller uses the path.
QString writeHelperFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// Fills up with zero bytes to the given size. A size below the length of start would cut it
// instead.
QByteArray padded(const QByteArray& start, qsizetype size)
{
    QByteArray bytes = start;
    bytes.resize(size, '\0');
    return bytes;
}

} // namespace

TEST(MorrowSQLiteHelper, RecognisesOnlyAFullSQLite3Header)
{
    const QTemporaryDir folder;
    // The length 16 takes in the terminating zero of the literal: 15 characters and a zero byte,
    // which together form the SQLite 3 signature.
    const QByteArray header("SQLite format 3", 16);
    struct Case {
        const char* name;
        QByteArray bytes;
        bool recognised;
    };
    // 99 and 100 bytes lie on either side of the size limit with the same signature, and lower.db
    // differs from a valid header only in the case of its letters.
    const std::vector<Case> cases{
        {"exact.db", padded(header, 100), true},
        {"short.db", padded(header, 99), false},
        {"longer.db", padded(header, 4096), true},
        {"lower.db", padded("sqlite format 3", 100), false},
        {"sqlite2.db", padded("** This file contains an SQLite 2.1 database **", 1024), false},
        {"text.sql", padded("SELECT 1;", 200), false},
        {"empty.db", QByteArray(), false},
    };
    for (const Case& c : cases) {
        const QUrl url = QUrl::fromLocalFile(writeHelperFile(folder, QString::fromLatin1(c.name), c.bytes));
        EXPECT_EQ(MorrowSQLiteHelper::isURLSQLite(url), c.recognised) << c.name;
    }
    const QString real = SQLiteTest::makeDatabase(folder, {QStringLiteral("CREATE TABLE t(x)")}, QStringLiteral("real.db"));
    EXPECT_TRUE(MorrowSQLiteHelper::isURLSQLite(QUrl::fromLocalFile(real)));
    // A missing file, a folder and an empty URL have to give a plain false.
    EXPECT_FALSE(MorrowSQLiteHelper::isURLSQLite(QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing.db")))));
    EXPECT_FALSE(MorrowSQLiteHelper::isURLSQLite(QUrl::fromLocalFile(folder.path())));
    EXPECT_FALSE(MorrowSQLiteHelper::isURLSQLite(QUrl()));
}

TEST(MorrowSQLiteHelper, TheHeaderIsTheFirstHundredBytes)
{
    const QTemporaryDir folder;
    QByteArray bytes;
    // The first 100 bytes run from 0 to 99 without a repeat, so a wrong offset would show. The
    // very first is zero, so treating the data as a C string would lose it all.
    for (int i = 0; i < 300; ++i)
        bytes.append(char(i % 251));
    const auto header = MorrowSQLiteHelper::readSQLiteHeader(QUrl::fromLocalFile(writeHelperFile(folder, QStringLiteral("f"), bytes)));
    ASSERT_TRUE(header);
    EXPECT_EQ(*header, bytes.left(100));
}

TEST(MorrowSQLiteHelper, AShortHeaderIsLoggedWithTheBytesRead)
{
    const QTemporaryDir folder;
    const QByteArray header("SQLite format 3", 16);
    struct Case {
        const char* name;
        QByteArray bytes;
        int read;
    };
    const std::vector<Case> cases{{"short.db", padded(header, 99), 99}, {"tiny.db", QByteArray("SQL"), 3}, {"empty.db", QByteArray(), 0}};
    for (const Case& c : cases) {
        const QUrl url = QUrl::fromLocalFile(writeHelperFile(folder, QString::fromLatin1(c.name), c.bytes));
        // Made anew for each case, so the count of 1 covers only the message of this file.
        const MorrowTest::LogCapture log;
        EXPECT_FALSE(MorrowSQLiteHelper::readSQLiteHeader(url)) << c.name;
        EXPECT_EQ(log.count(QStringLiteral("readSQLiteHeader: myData.length (%1) is less than SQLITE_HEADER_SIZE (100)").arg(c.read)), 1)
            << c.name << log.messages().join(u'|').toStdString();
    }
}

TEST_F(MorrowSQLiteHelperOpenTest, OpensTheFileInPlaceInTheFirstMainWindow)
{
    // The tab comes first and the plain Document last, so neither taking the first entry nor
    // matching the exact class name finds the expected window.
    controller.owned.push_back(std::make_unique<TabDocument>());
    controller.owned.push_back(std::make_unique<MainWindowDocument>());
    controller.owned.push_back(std::make_unique<Document>());
    auto* tab = static_cast<TabDocument*>(controller.owned[0].get());
    auto* first = static_cast<Document*>(controller.owned[1].get());
    EXPECT_EQ(MorrowSQLiteHelper::findFirstDocument(), first);

    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/data/a.db"));
    // The test does not create this file, since only the handing over of the connection is looked
    // at.
    MorrowSQLiteHelper::openSQLiteURL(url);
    EXPECT_EQ(controller.newDocumentCalls, 0);
    EXPECT_EQ(tab->calls, 0);
    ASSERT_EQ(first->opened.size(), 1u);
    const auto details = std::dynamic_pointer_cast<SQLiteDatabaseConnectionDetails>(first->opened.front());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->databaseURL(), url);
    // Both URLs are the given one, so the connection works on the file itself and not on a copy,
    // and the id is its local path.
    EXPECT_EQ(details->actualURL(), url);
    EXPECT_EQ(details->connectionId(), QStringLiteral("/data/a.db"));
    EXPECT_TRUE(static_cast<Document*>(controller.owned[2].get())->opened.empty());
}

TEST_F(MorrowSQLiteHelperOpenTest, WithoutAMainWindowOneIsMadeFirst)
{
    controller.owned.push_back(std::make_unique<TabDocument>());
    MorrowSQLiteHelper::openSQLiteURL(QUrl::fromLocalFile(QStringLiteral("/data/a.db")));
    EXPECT_EQ(controller.newDocumentCalls, 1);
    // Guards the index below: the tab stays at 0 and the new window is at 1.
    ASSERT_EQ(controller.owned.size(), 2u);
    EXPECT_EQ(static_cast<Document*>(controller.owned[1].get())->opened.size(), 1u);
}

TEST_F(MorrowSQLiteHelperOpenTest, NothingOpensWhenNoWindowCanBeMade)
{
    controller.makesWindows = false;
    MorrowSQLiteHelper::openSQLiteURL(QUrl::fromLocalFile(QStringLiteral("/data/a.db")));
    // One attempt is made and not repeated when it yields no window.
    EXPECT_EQ(controller.newDocumentCalls, 1);
    EXPECT_TRUE(controller.owned.empty());

    MorrowSQLiteHelper::setSharedDocumentController(nullptr);
    EXPECT_EQ(MorrowSQLiteHelper::findFirstDocument(), nullptr);
    // There is nothing left to compare without a controller; the step passes when the call returns
    // without crashing.
    MorrowSQLiteHelper::openSQLiteURL(QUrl::fromLocalFile(QStringLiteral("/data/a.db")));
}

#include "MorrowSQLiteHelperTests.moc"
