/*
 * Drives the SQL Server tree entries, their context actions and their sheets against a TDS test
 * server. MSSQLTreeFixture picks an answer by the catalogue text a batch contains and can be told
 * to fail matching batches; MSSQLDatabaseTreeTest loads entries through a counting delegate and
 * compares names, menus, archives and the batches the server recorded. Loads finish in the
 * background, so tests wait for a state or a signal before they check. The fixture's version,
 * database list and failure pattern are changed under its mutex, and pooled connections are
 * settled before the server goes.
 */
#include "MSSQLUITestSupport.h"
#include "MorrowEditorScreenshotTheme.h"
#include "MorrowLogCapture.h"
#include "MorrowMSSQLMacOSRegistration.h"
#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"
#include "MorrowTreeTestSupport.h"
#include "Operations/MSSQLExecuteStoredProcedureWindowController.h"
#include "Operations/MSSQLFederationMemberConnectionWindowController.h"
#include "Operations/MSSQLRenameTableWindowController.h"
#include "Tree/MSSQLDatabaseTreeContextHelper.h"
#include "Tree/MSSQLDatabaseTreeEntryAgentJob.h"
#include "Tree/MSSQLDatabaseTreeEntryDatabase.h"
#include "Tree/MSSQLDatabaseTreeEntryDatabaseTable.h"
#include "Tree/MSSQLDatabaseTreeEntryDatabaseTableColumn.h"
#include "Tree/MSSQLDatabaseTreeEntryFederation.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionAgent.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionProgrammability.h"
#include "Tree/MSSQLDatabaseTreeEntryServer.h"
#include "Tree/MSSQLDatabaseTreeEntryStoredProcedure.h"
#include "Tree/MSSQLDatabaseTreeEntryTableConstraint.h"
#include "Tree/MSSQLDatabaseTreeEntryTableIndex.h"
#include "Tree/MSSQLDatabaseTreeEntryTableTrigger.h"
#include <MorrowMSSQLCore/Client/MSSQLClient.h>
#include <MorrowMSSQLCore/Connection/MSSQLDatabaseConnectionDetails.h>
#include <MorrowMSSQLCore/MorrowMSSQLCoreRegistration.h>
#include <MorrowMSSQLCore/Version/MSSQLVersionCache.h>
#include <Tds/TdsTestServer.h>

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Metadata/MorrowMetadataObject.h>
#include <MorrowCore/Metadata/MorrowSearchDatabaseHelper.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBSharedOSX/Documents/Document.h>
#include <QBSharedOSX/Documents/DocumentWindow.h>
#include <QBSharedOSX/Documents/QBDocumentController.h>
#include <QBSharedOSX/Documents/SQLDocument.h>
#include <QBSharedOSX/Query/QBQueryTabViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeModel.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeScopePickerViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeScopeTabViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeWrapperViewController.h>
#include <QBSharedOSX/Tree/QBOutlineView.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntryErrorDetails.h>

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QMap>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QMenu>
#include <QRegularExpression>
#include <QToolButton>
#include <QUuid>

#include <gtest/gtest.h>


#include <atomic>
#include <chrono>
#include <mutex>

namespace {

// Pooled and own clients close before their server goes: the search-cache
// refreshes a load queues may start a little after it.
void settleMSSQLTreeRuns()
{
    // The clock restarts whenever a run is in flight, so the wait ends only after 500 ms without
    // one. Checking for zero once would miss a refresh that is queued but has not started yet.
    auto quietSince = std::chrono::steady_clock::now();
    MorrowTest::waitUntil(
        [&] {
            if (MorrowDatabaseConnectionPool::runsInFlight() != 0)
                quietSince = std::chrono::steady_clock::now();
            return std::chrono::steady_clock::now() - quietSince > std::chrono::milliseconds(500);
        },
        std::chrono::seconds(20));
    // Runs even when the 20 seconds ran out, since the result of the wait is not looked at.
    MorrowDatabaseConnectionPool::releaseAllConnections();
}

// Stands in for the tree view. It counts the loads that begin and finish, which is how the tests
// learn that a background load is done; the other callbacks do nothing, and there is no SSH
// delegate to offer.
class MSSQLTreeDelegate : public QBDatabaseTreeEntryProtocol {
public:
    std::shared_ptr<MorrowDatabaseClientDelegate> sshDelegateForDBC(const std::shared_ptr<MorrowDBC>&) override { return nullptr; }
    void toggleTreeNodeExpanded(const QBDatabaseTreeEntryPointer&) override {}
    void databaseTreeEntryDidBeginLoading(const QBDatabaseTreeEntryPointer&) override { ++began; }
    void databaseTreeEntryDidFinishLoading(const QBDatabaseTreeEntryPointer&) override { ++finished; }
    void databaseTreeAddEntry(const QBDatabaseTreeEntryPointer&, const QBDatabaseTreeEntryPointer&) override {}
    void databaseTreeRemoveEntry(const QBDatabaseTreeEntryPointer&, const QBDatabaseTreeEntryPointer&) override {}
    QObject* databaseTreeContextHelperForEntry(const QBDatabaseTreeEntryPointer&) override { return nullptr; }
    std::atomic<int> began{0};
    // Read by the fixture's load(), which compares it with the value from before the call. Atomic
    // so that the count holds whichever thread reports the end of a load.
    std::atomic<int> finished{0};
};

// The two columns most listings share. Some answers take only kTwoNames[1], the name, and add
// columns of their own.
const QList<TdsColumn> kTwoNames{{QStringLiteral("schema_name"), TdsType::NVarChar}, {QStringLiteral("name"), TdsType::NVarChar}};

// The catalogue of a small server: system, offline and no-access
// databases; tables in dbo, sales and a hidden schema; a view; a procedure
// with an output parameter; functions of both kinds; a data type and a table type.
class MSSQLTreeFixture {
public:
    // The responder is set before start(), so no batch can arrive without it. A server that fails
    // to start is remembered in started, because a constructor cannot use ASSERT; each user of the
    // fixture checks it first.
    MSSQLTreeFixture()
    {
        MSSQLClient::initializeLibrary();
        server.addLogin(QStringLiteral("sa"), QStringLiteral("Secret#1"));
        server.setResponder([this](const QString& batch) -> std::optional<TdsReply> { return answer(batch); });
        started = server.start();
    }

    // Chooses a reply by looking for pieces of SQL in the batch, and the first match wins, so the
    // order of the checks matters whenever a batch could hold two of the texts. Returning nothing
    // leaves the batch to the server's own handling. When a catalogue query is reworded, its piece
    // of text here has to follow.
    std::optional<TdsReply> answer(const QString& batch)
    {
        std::lock_guard guard(mutex);
        // An empty pattern matches every string, so emptiness is tested first and means that
        // nothing fails. This check stands before all others, which lets a test break any one
        // query by its text.
        if (!failing.pattern().isEmpty() && failing.match(batch).hasMatch())
            return TdsReply().error(208, QStringLiteral("Invalid object name 'sys.nothing'."));
        // Without an agent the batch gets no answer from here, and the tree then shows no agent
        // folder.
        if (batch.contains(QStringLiteral("sys.dm_server_services")))
            return agentAvailable ? TdsReply().rows({{QStringLiteral("agent_available"), TdsType::Bit}}, {{true}}) : std::optional<TdsReply>();
        // Reuses the two-name columns although the first value is the job's id; that id is what
        // the start and stop calls later send.
        if (batch.contains(QStringLiteral("msdb.dbo.sysjobs")))
            return TdsReply().rows(kTwoNames, {{QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"), QStringLiteral("Nightly backup")},
                                               {QStringLiteral("7A9619FF-8B86-D011-B42D-00C04FC964FF"), QStringLiteral("Reindex")}});
        if (batch.contains(QStringLiteral("sys.federations")))
            return TdsReply().rows({{QStringLiteral("federation_id"), TdsType::Int}, kTwoNames[1], {QStringLiteral("distribution_name"), TdsType::NVarChar},
                                    {QStringLiteral("data_type"), TdsType::NVarChar}, {QStringLiteral("distribution_type"), TdsType::NVarChar}},
                                   {{65536, QStringLiteral("orders"), QStringLiteral("cid"), QStringLiteral("int"), QStringLiteral("RANGE")}});
        if (batch == QStringLiteral("SELECT @@VERSION"))
            return TdsReply().rows({{QStringLiteral("version"), TdsType::NVarChar}}, {{version}});
        // The listing behind the search cache. It is the one answer that can be slowed down,
        // through searchDelayMilliseconds, and tests recognise a cache refresh by its 'PROCEDURE'
        // text among the recorded batches.
        if (batch.contains(QStringLiteral("THEN 'PROCEDURE'")))
            return TdsReply().delay(searchDelayMilliseconds).rows({kTwoNames[0], kTwoNames[1], {QStringLiteral("type"), TdsType::NVarChar}},
                                   {{QStringLiteral("dbo"), QStringLiteral("Orders"), QStringLiteral("TABLE")},
                                    {QStringLiteral("dbo"), QStringLiteral("GetOrders"), QStringLiteral("PROCEDURE")}});
        if (batch.contains(QStringLiteral("FROM sys.databases")))
            return TdsReply().rows({{QStringLiteral("name"), TdsType::NVarChar},
                                    {QStringLiteral("database_id"), TdsType::Int},
                                    {QStringLiteral("has_access"), TdsType::Int},
                                    {QStringLiteral("state_desc"), TdsType::NVarChar}},
                                   databases);
        // The four rows cover two schemas with a table of the same name, a schema that tests can
        // hide, and a table with a null schema, which must be shown by its bare name.
        if (batch.contains(QStringLiteral("FROM sys.tables t JOIN sys.schemas s ON s.schema_id = t.schema_id ORDER BY")))
            return TdsReply().rows(kTwoNames, {{QStringLiteral("dbo"), QStringLiteral("Orders")},
                                               {QStringLiteral("sales"), QStringLiteral("Orders")},
                                               {QStringLiteral("secret"), QStringLiteral("Hidden")},
                                               {QString(), QStringLiteral("Loose")}});
        if (batch.contains(QStringLiteral("FROM sys.views")))
            return TdsReply().rows({{QStringLiteral("database_name"), TdsType::NVarChar}, kTwoNames[0], kTwoNames[1]},
                                   {{QStringLiteral("shop"), QStringLiteral("dbo"), QStringLiteral("MyView")},
                                    {QStringLiteral("shop"), QStringLiteral("secret"), QStringLiteral("HiddenView")}});
        // One row per display rule: an identity primary key, a nullable column, a decimal with a
        // default, and an nvarchar whose max_length of 200 counts bytes. At two bytes a character
        // the last one must read nvarchar(100).
        if (batch.contains(QStringLiteral("FROM sys.columns c JOIN sys.types ty")))
            return TdsReply().rows({kTwoNames[1], {QStringLiteral("type_name"), TdsType::NVarChar}, {QStringLiteral("max_length"), TdsType::SmallInt},
                                    {QStringLiteral("precision"), TdsType::TinyInt}, {QStringLiteral("scale"), TdsType::TinyInt},
                                    {QStringLiteral("is_nullable"), TdsType::Bit}, {QStringLiteral("is_primary_key"), TdsType::Bit},
                                    {QStringLiteral("column_default"), TdsType::NVarChar}, {QStringLiteral("is_identity"), TdsType::Bit},
                                    {QStringLiteral("seed"), TdsType::BigInt}, {QStringLiteral("increment"), TdsType::BigInt},
                                    {QStringLiteral("is_user_defined"), TdsType::Bit}, {QStringLiteral("computed_definition"), TdsType::NVarChar},
                                    {QStringLiteral("constraint_name"), TdsType::NVarChar}},
                                   {{QStringLiteral("id"), QStringLiteral("int"), 4, 10, 0, false, true, QVariant(), true, 1, 1, false, QVariant(), QVariant()},
                                    {QStringLiteral("customer_id"), QStringLiteral("int"), 4, 10, 0, true, false, QVariant(), false, QVariant(), QVariant(), false, QVariant(), QVariant()},
                                    {QStringLiteral("total"), QStringLiteral("decimal"), 9, 10, 2, false, false, QStringLiteral("((0))"), false, QVariant(), QVariant(), false, QVariant(), QStringLiteral("DF_Orders_Total")},
                                    {QStringLiteral("note"), QStringLiteral("nvarchar"), 200, 0, 0, true, false, QStringLiteral("('abc')"), false, QVariant(), QVariant(), false, QVariant(), QStringLiteral("DF_Orders_Note")}});
        if (batch.contains(QStringLiteral("is_primary_key FROM sys.columns")))
            return TdsReply().rows({kTwoNames[1], {QStringLiteral("is_primary_key"), TdsType::Int}},
                                   {{QStringLiteral("id"), 1}, {QStringLiteral("customer_id"), 0}});
        // A heap appears in sys.indexes as a row with a null name; the tree must leave it out and
        // list the named index alone.
        if (batch.contains(QStringLiteral("FROM sys.indexes i WHERE")))
            return TdsReply().rows({kTwoNames[1]}, {{QVariant()}, {QStringLiteral("IX_Orders_Customer")}});
        // The first definition has leading spaces, a lower-case create and a trailing newline, so
        // turning it into ALTER has to cope with all three. The second is null, as it is when the
        // server gives no source text.
        if (batch.contains(QStringLiteral("FROM sys.triggers")))
            return TdsReply().rows({kTwoNames[1], {QStringLiteral("is_disabled"), TdsType::Bit},
                                    {QStringLiteral("is_instead_of_trigger"), TdsType::Bit}, {QStringLiteral("definition"), TdsType::NVarChar}},
                                   {{QStringLiteral("trg_audit"), false, false, QStringLiteral("  create trigger trg_audit on dbo.Orders after insert as select 1\n")},
                                    {QStringLiteral("trg_lost"), false, false, QVariant()}});
        // SQL Server stores defaults wrapped in brackets. The rows test how they are peeled: ((0))
        // to 0, ('abc') to 'abc', and () to nothing.
        if (batch.contains(QStringLiteral("FROM sys.default_constraints")))
            return TdsReply().rows({kTwoNames[1], {QStringLiteral("column"), TdsType::NVarChar}, {QStringLiteral("definition"), TdsType::NVarChar}},
                                   {{QStringLiteral("DF_Orders_Total"), QStringLiteral("total"), QStringLiteral("((0))")},
                                    {QStringLiteral("DF_Orders_Note"), QStringLiteral("note"), QStringLiteral("('abc')")},
                                    {QStringLiteral("DF_Orders_Empty"), QStringLiteral("empty"), QStringLiteral("()")}});
        if (batch.contains(QStringLiteral("FROM sys.procedures")))
            return TdsReply().rows(kTwoNames, {{QStringLiteral("dbo"), QStringLiteral("GetOrders")},
                                               {QStringLiteral("secret"), QStringLiteral("HiddenProc")}});
        if (batch.contains(QStringLiteral("FROM sys.parameters")))
            return TdsReply().rows({kTwoNames[1], {QStringLiteral("data_type"), TdsType::NVarChar},
                                    {QStringLiteral("parameter_id"), TdsType::Int}, {QStringLiteral("is_output"), TdsType::Bit}},
                                   {{QStringLiteral("@customer"), QStringLiteral("int"), 1, false},
                                    {QStringLiteral("@total"), QStringLiteral("decimal(10, 2)"), 2, true}});
        // Both kinds of function are listed by queries with this text; the inner check for a TABLE
        // return type tells them apart.
        if (batch.contains(QStringLiteral("o.type IN ('FN'"))) {
            if (batch.contains(QStringLiteral("DATA_TYPE = 'TABLE'")))
                return TdsReply().rows(kTwoNames, {{QStringLiteral("dbo"), QStringLiteral("OrdersOf")},
                                                   {QStringLiteral("secret"), QStringLiteral("HiddenTvf")}});
            return TdsReply().rows(kTwoNames, {{QStringLiteral("dbo"), QStringLiteral("TotalOf")}});
        }
        // Stands before the plain sys.types check, so a batch that holds both texts is answered as
        // table types.
        if (batch.contains(QStringLiteral("is_table_type = 1")))
            return TdsReply().rows(kTwoNames, {{QStringLiteral("dbo"), QStringLiteral("OrderLines")},
                                               {QStringLiteral("secret"), QStringLiteral("HiddenLines")}});
        // The reader needs the columns in these places, so the ones no test looks at are filled
        // with zeros under neutral names to keep the others in position.
        if (batch.contains(QStringLiteral("FROM sys.types")))
            return TdsReply().rows({kTwoNames[0], kTwoNames[1], {QStringLiteral("c2"), TdsType::Int}, {QStringLiteral("c3"), TdsType::Int},
                                    {QStringLiteral("base"), TdsType::NVarChar}, {QStringLiteral("length"), TdsType::NVarChar},
                                    {QStringLiteral("c6"), TdsType::Int}, {QStringLiteral("c7"), TdsType::Int}, {QStringLiteral("c8"), TdsType::Int},
                                    {QStringLiteral("c9"), TdsType::Int}, {QStringLiteral("nullable"), TdsType::Bit}},
                                   {{QStringLiteral("secret"), QStringLiteral("Phone"), 0, 0, QStringLiteral("nvarchar"), QStringLiteral("20"),
                                     0, 0, 0, 0, true}});
        return std::nullopt;
    }

    // Makes fresh details on each call, with a new connection id, so search caches and pooled
    // connections of one set do not serve another. Encryption is off because the server is given
    // no certificate here.
    std::shared_ptr<MSSQLDatabaseConnectionDetails> details(const QString& database = QString()) const
    {
        auto made = std::make_shared<MSSQLDatabaseConnectionDetails>();
        made->setConnectionId(QUuid::createUuid().toString(QUuid::WithoutBraces));
        made->setHost(server.address());
        made->setPort(server.port());
        made->setUsername(QStringLiteral("sa"));
        made->setPassword(QStringLiteral("Secret#1"));
        made->setEncryptionLevel(MSSQLEncryptionPlain);
        made->setDatabase(database);
        return made;
    }

    // filter() with a string looks for it literally and in the given case, so brackets and dots in
    // SQL need no escaping. Refused batches are counted too, since the server records what it
    // receives.
    QStringList batchesLike(const QString& text) const { return server.batches().filter(text); }

    TdsTestServer server;
    bool started = false;
    // Held while answer() runs. A test that changes version, databases or failing takes it as
    // well, because the server may be answering a background refresh at that moment.
    std::mutex mutex;
    QString version = QStringLiteral("Microsoft SQL Server 2019 (RTM) - 15.0.2000.5");
    // One row per rule of the root: the system name itself, the same name in another case, a plain
    // database, an offline one without access, and an online one without access.
    QList<QVariantList> databases{
        {QStringLiteral("master"), 1, 1, QStringLiteral("ONLINE")},
        {QStringLiteral("Master"), 5, 1, QStringLiteral("ONLINE")},
        {QStringLiteral("sales"), 6, 1, QStringLiteral("ONLINE")},
        {QStringLiteral("archive"), 7, 0, QStringLiteral("OFFLINE")},
        {QStringLiteral("locked"), 8, 0, QStringLiteral("ONLINE")},
    };
    QRegularExpression failing;
    std::atomic<bool> agentAvailable{false};
    // How long the search-cache listing takes on the server.
    int searchDelayMilliseconds = 0;
};

// Shared ground for the tree tests: a fixture server, a counting delegate, and helpers that load
// an entry and read its children by display name.
class MSSQLDatabaseTreeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        registerMorrowMSSQLCore();
        registerMorrowMSSQLUI();
    }
    void SetUp() override
    {
        ASSERT_TRUE(m_fixture.started);
        m_delegate = std::make_shared<MSSQLTreeDelegate>();
    }
    void TearDown() override
    {
        // Runs before the members are destroyed, so background refreshes end and their connections
        // close while the server is still there.
        settleMSSQLTreeRuns();
    }

    // Loads an entry and waits for it, answering whether it ended up loaded. True does not mean
    // the query worked: a failed load also finishes and leaves an error entry, so tests look at
    // the children as well.
    bool load(const QBDatabaseTreeEntryPointer& entry, bool force = false)
    {
        // Taken before the load starts; reading it afterwards could miss a load that had finished
        // already and wait until the timeout.
        const int finished = m_delegate->finished;
        entry->setDelegate(m_delegate);
        entry->loadEntriesAsync(force);
        // Sections made at once never load in the background.
        if (!entry->isLoadingAsync())
            return entry->childTreeEntries().has_value();
        // Both conditions are needed: the count shows that a load has ended, and the flag that no
        // further one is under way on this entry.
        return MorrowTest::waitUntil([&] { return m_delegate->finished > finished && !entry->isLoadingAsync(); },
                                     std::chrono::seconds(20));
    }

    std::shared_ptr<MSSQLDatabaseTreeEntryServer> loadedRoot(const std::shared_ptr<MorrowDBC>& dbc)
    {
        auto root = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryServer>();
        root->setDbc(dbc);
        // Keeps the tree alive for the rest of the test, after the caller's own pointers to the
        // root are gone.
        m_keep.append(root);
        EXPECT_TRUE(load(root));
        return root;
    }

    static QBDatabaseTreeEntryList children(const QBDatabaseTreeEntryPointer& entry)
    {
        return entry ? entry->childTreeEntries().value_or(QBDatabaseTreeEntryList()) : QBDatabaseTreeEntryList();
    }
    // Error entries are written as "Error: " and their text, so a comparison that fails because a
    // load failed shows the reason in the list itself.
    static QStringList names(const QBDatabaseTreeEntryPointer& entry)
    {
        QStringList made;
        for (const QBDatabaseTreeEntryPointer& child : children(entry)) {
            const auto error = std::dynamic_pointer_cast<QBDatabaseTreeEntryErrorDetails>(child);
            made.append(error && error->errorDetails() ? QStringLiteral("Error: ") + error->errorDetails()->localizedDescription()
                                                       : child->displayName());
        }
        return made;
    }
    // Returns the first child with exactly this display name, or null. Null may be passed on:
    // children() treats a null entry as having no children.
    static QBDatabaseTreeEntryPointer child(const QBDatabaseTreeEntryPointer& entry, const QString& name)
    {
        for (const QBDatabaseTreeEntryPointer& one : children(entry)) {
            if (one->displayName() == name)
                return one;
        }
        return nullptr;
    }
    // Takes over the menu and deletes it, so pass a fresh one made without a parent and don't use
    // it afterwards. Separators come out as "-".
    static QStringList menuTitles(QMenu* menu)
    {
        QStringList titles;
        for (QAction* item : menu->actions())
            titles.append(item->isSeparator() ? QStringLiteral("-") : item->text());
        delete menu;
        return titles;
    }

    // The database entry "sales" with its sections made.
    QBDatabaseTreeEntryPointer salesDatabase(const std::shared_ptr<MSSQLDatabaseConnectionDetails>& dbc)
    {
        const auto root = loadedRoot(dbc);
        const QBDatabaseTreeEntryPointer sales = child(root, QStringLiteral("sales"));
        EXPECT_TRUE(sales);
        if (sales) {
            EXPECT_TRUE(load(sales));
        }
        return sales;
    }

    MSSQLTreeFixture m_fixture;
    std::shared_ptr<MSSQLTreeDelegate> m_delegate;
    QBDatabaseTreeEntryList m_keep;
};

TEST_F(MSSQLDatabaseTreeTest, RootFiltersSystemAccessAndDefaultDatabases)
{
    // Every rule at once: system names exact, offline counts as accessible,
    // the no-access database kept (not hidden), the version as details.
    auto dbc = m_fixture.details();
    const auto root = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryServer>();
    root->setDbc(dbc);
    m_keep.append(root);
    // Before the first load the version is unknown and a placeholder stands in its place.
    EXPECT_EQ(root->details(), QStringLiteral("Loading version"));
    ASSERT_TRUE(load(root));
    // The system name is compared in its exact case, so master is dropped and Master stays. The
    // order is the server's own, not sorted.
    EXPECT_EQ(names(root), (QStringList{QStringLiteral("Master"), QStringLiteral("sales"), QStringLiteral("archive"), QStringLiteral("locked")}));
    EXPECT_EQ(root->details(), m_fixture.version);
    EXPECT_FALSE(children(root).first()->expanded());
    const auto offline = std::static_pointer_cast<MSSQLDatabaseTreeEntryDatabase>(child(root, QStringLiteral("archive")));
    EXPECT_TRUE(offline->isOffline());
    // The row says has_access 0, but an offline database cannot be asked about access, so it
    // counts as accessible and is marked offline instead.
    EXPECT_TRUE(offline->userHasAccess());
    EXPECT_EQ(offline->details(), QStringLiteral("offline"));
    EXPECT_EQ(offline->tableCellHeight(), 26);
    // Nothing can be loaded from an offline database, so it does not open, and its menu shrinks to
    // one item.
    EXPECT_FALSE(offline->canHaveChildren());
    EXPECT_EQ(menuTitles(offline->menu(nullptr)), QStringList{QStringLiteral("New query")});
    EXPECT_FALSE(std::static_pointer_cast<MSSQLDatabaseTreeEntryDatabase>(child(root, QStringLiteral("locked")))->userHasAccess());

    // Hidden when asked, with its log line.
    dbc = m_fixture.details();
    dbc->setHideDatabasesUserCannotAccess(true);
    MorrowTest::LogCapture log;
    // Only locked goes: archive has the same has_access value of 0 but is offline, so the rule of
    // hiding does not reach it.
    EXPECT_FALSE(names(loadedRoot(dbc)).contains(QStringLiteral("locked")));
    EXPECT_TRUE(log.messages().contains(QStringLiteral(
        "MSSQLDatabaseTreeEntryServer:loadDatabases hiding database locked because the user does not have access.")));

    // The default database, in another case, is the only one shown; one database is expanded.
    const auto limited = loadedRoot(m_fixture.details(QStringLiteral("Sales")));
    EXPECT_EQ(names(limited), QStringList{QStringLiteral("sales")});
    EXPECT_TRUE(children(limited).first()->expanded());
    // The full list keeps all four names although one is shown, and comes sorted without regard to
    // case: archive, locked, Master, sales. The system database stays out of it.
    EXPECT_EQ(limited->allDatabaseNames(),
              (QStringList{QStringLiteral("archive"), QStringLiteral("locked"), QStringLiteral("Master"), QStringLiteral("sales")}));

    // With system databases on, master shows too.
    dbc = m_fixture.details();
    dbc->setEnableSystemDatabases(1);
    EXPECT_TRUE(names(loadedRoot(dbc)).contains(QStringLiteral("master")));
}

TEST_F(MSSQLDatabaseTreeTest, RootOnAzureEmptyAndFailingServers)
{
    {
        std::lock_guard guard(m_fixture.mutex);
        m_fixture.version = QStringLiteral("Microsoft SQL Azure (RTM) - 12.0.2000.8");
    }
    auto dbc = m_fixture.details();
    dbc->setHideDatabasesUserCannotAccess(true);
    // On Azure the access flag does not hide a database, even with the setting on; the same
    // details hid locked on the other version above.
    EXPECT_TRUE(names(loadedRoot(dbc)).contains(QStringLiteral("locked")));

    const auto root = loadedRoot(m_fixture.details());
    ASSERT_EQ(children(root).size(), 4);
    {
        std::lock_guard guard(m_fixture.mutex);
        m_fixture.failing = QRegularExpression(QStringLiteral("sys\\.databases"));
    }
    // A failed reload keeps what was shown, with the error beside it.
    ASSERT_TRUE(load(root, true));
    const QBDatabaseTreeEntryList after = children(root);
    // Four databases and one error entry at the end. The name list still has four names, so the
    // error is not counted as a database.
    ASSERT_EQ(after.size(), 5);
    EXPECT_EQ(after.last()->className(), QStringLiteral("QBDatabaseTreeEntryErrorDetails"));
    EXPECT_EQ(root->allDatabaseNames().size(), 4);
    // A first load that fails shows the error alone.
    const auto failed = loadedRoot(m_fixture.details());
    ASSERT_EQ(children(failed).size(), 1);
    EXPECT_EQ(children(failed).first()->className(), QStringLiteral("QBDatabaseTreeEntryErrorDetails"));

    {
        std::lock_guard guard(m_fixture.mutex);
        m_fixture.failing = QRegularExpression();
        // Clearing the pattern as well as the rows makes this a listing that succeeds with no
        // rows, which must show its own entry and not an error.
        m_fixture.databases.clear();
    }
    const auto empty = loadedRoot(m_fixture.details());
    ASSERT_EQ(children(empty).size(), 1);
    EXPECT_EQ(children(empty).first()->className(), QStringLiteral("MSSQLDatabaseTreeEntryNoDatabases"));
    EXPECT_TRUE(empty->allDatabaseNames().isEmpty());
}

TEST_F(MSSQLDatabaseTreeTest, RefreshDuringALoadSendsOneListing)
{
    const auto root = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryServer>();
    root->setDbc(m_fixture.details());
    root->setDelegate(m_delegate);
    m_keep.append(root);
    m_fixture.server.clearRecords();
    EXPECT_TRUE(root->loadEntriesAsync(false));
    // The forced call arrives while the first load still runs. It reports true but joins that
    // load, as the single recorded listing proves; a second query would waste a round trip and
    // could replace the children twice.
    EXPECT_TRUE(root->loadEntriesAsync(true));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_delegate->finished > 0 && !root->isLoadingAsync(); }, std::chrono::seconds(20)));
    EXPECT_EQ(m_fixture.batchesLike(QStringLiteral("FROM sys.databases")).size(), 1);
}

TEST_F(MSSQLDatabaseTreeTest, DatabaseSectionsTablesAndViews)
{
    auto dbc = m_fixture.details();
    dbc->setHiddenSchemas({QStringLiteral("secret")});
    const QBDatabaseTreeEntryPointer sales = salesDatabase(dbc);
    ASSERT_TRUE(sales);
    // The secret schema is hidden in this test, so each section below is checked for leaving out
    // its row from that schema.
    EXPECT_EQ(names(sales), (QStringList{QStringLiteral("Tables"), QStringLiteral("Views"), QStringLiteral("Programmability")}));

    const QBDatabaseTreeEntryPointer tables = child(sales, QStringLiteral("Tables"));
    ASSERT_TRUE(load(tables));
    EXPECT_EQ(names(tables), (QStringList{QStringLiteral("dbo.Orders"), QStringLiteral("sales.Orders"), QStringLiteral("Loose")}));
    // A second expansion sends nothing (the server's search refresh, sent in the background, ends first).
    QBDispatch::waitForWorkers(10000);
    m_fixture.server.clearRecords();
    // False means that no load was started: the children are there already and the call was not
    // forced.
    EXPECT_FALSE(tables->loadEntriesAsync(false));
    EXPECT_TRUE(m_fixture.server.batches().isEmpty());

    // Object added: [Orders] is dbo.Orders, already there; a new one joins once; a view never.
    auto* adds = dynamic_cast<MorrowDatabaseTreeEntryAddsObjectProtocol*>(tables.get());
    bool exists = false;
    // A path without a schema is taken as dbo, which is why the exists flag comes back true here.
    EXPECT_FALSE(adds->addObject({QStringLiteral("Orders")}, 2, &exists));
    EXPECT_TRUE(exists);
    // The same rule names the new entry: Customers joins the list as dbo.Customers.
    EXPECT_TRUE(adds->addObject({QStringLiteral("Customers")}, 2, &exists));
    EXPECT_FALSE(exists);
    EXPECT_TRUE(names(tables).contains(QStringLiteral("dbo.Customers")));
    EXPECT_FALSE(adds->addObject({QStringLiteral("NewView")}, 4, &exists));

    const QBDatabaseTreeEntryPointer views = child(sales, QStringLiteral("Views"));
    ASSERT_TRUE(load(views));
    EXPECT_EQ(names(views), QStringList{QStringLiteral("dbo.MyView")});
    const auto view = std::static_pointer_cast<MSSQLDatabaseTreeEntryDatabaseTable>(children(views).first());
    EXPECT_TRUE(view->isView());

    // A search hit shows its name alone; a rename reaches the column entries.
    const auto orders = std::static_pointer_cast<MSSQLDatabaseTreeEntryDatabaseTable>(child(tables, QStringLiteral("sales.Orders")));
    ASSERT_TRUE(orders);
    orders->setIsSearchResult(true);
    EXPECT_EQ(orders->displayName(), QStringLiteral("Orders"));
    orders->setIsSearchResult(false);
    // A table's five sections are made on the spot without a query, so the call returns false
    // although the children are there right after it.
    EXPECT_FALSE(orders->loadEntriesAsync(false));
    EXPECT_EQ(names(orders), (QStringList{QStringLiteral("Columns"), QStringLiteral("Keys"), QStringLiteral("Indexes"),
                                          QStringLiteral("Triggers"), QStringLiteral("Constraints")}));
    auto column = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryDatabaseTableColumn>();
    column->tableName = QStringLiteral("Orders");
    // The column is placed by hand to avoid a load; the rename has to walk through the sections to
    // reach it.
    children(orders).first()->setChildTreeEntries(QBDatabaseTreeEntryList{column});
    orders->tableRenamedToPath({QStringLiteral("sales"), QStringLiteral("Orders2")});
    EXPECT_EQ(orders->displayName(), QStringLiteral("sales.Orders2"));
    // Column entries keep the table's name as a string of their own. If the rename did not pass it
    // down, later statements for the column would name the old table.
    EXPECT_EQ(column->tableName, QStringLiteral("Orders2"));

    // The read-only table menu.
    dbc->setReadOnly(1);
    // The read-only flag was set on this object, so the entry is given it directly and its menu is
    // sure to see the flag.
    orders->setDbc(dbc);
    EXPECT_EQ(menuTitles(orders->menu(nullptr)),
              (QStringList{QStringLiteral("New query"), QStringLiteral("-"), QStringLiteral("Select top 1,000 rows"),
                           QStringLiteral("Copy table name"), QStringLiteral("Script as"), QStringLiteral("-"), QStringLiteral("Export"),
                           QStringLiteral("-"), QStringLiteral("Run default query"), QStringLiteral("Set default query..."),
                           QStringLiteral("-"), QStringLiteral("Refresh")}));
    sales->dbc()->setReadOnly(1);
    // None of the four kinds of change may be offered for a read-only database, whatever words
    // stand around them in the title.
    EXPECT_EQ(menuTitles(sales->menu(nullptr)).filter(QRegularExpression(QStringLiteral("Import|Rename|Duplicate|Drop"))), QStringList());
}

TEST_F(MSSQLDatabaseTreeTest, TheExportMenusOpenTablesAsAMySQLScript)
{
    const QBDatabaseTreeEntryPointer sales = salesDatabase(m_fixture.details());
    ASSERT_TRUE(sales);
    const QBDatabaseTreeEntryPointer tables = child(sales, QStringLiteral("Tables"));
    ASSERT_TRUE(load(tables));
    const QBDatabaseTreeEntryPointer orders = child(tables, QStringLiteral("dbo.Orders"));
    ASSERT_TRUE(orders);
    // Finds a submenu by its title and accepts a null menu, so that two calls can be nested; a
    // missing level ends in null and fails the ASSERT below rather than crashing.
    const auto submenu = [](QMenu* menu, const QString& title) -> QMenu* {
        for (QAction* item : menu ? menu->actions() : QList<QAction*>()) {
            if (item->menu() && item->text() == title)
                return item->menu();
        }
        return nullptr;
    };
    struct Case {
        QBDatabaseTreeEntryPointer entry;
        QString tabTitle;
        QString sent;
    };
    // The same export from three levels. For the database and the Tables section the loader first
    // asks for the list of tables; for one table it goes straight to that table.
    const QList<Case> cases{
        {sales, QStringLiteral("MySQL: sales"), QStringLiteral("SchemaTable FROM sys.tables")},
        {tables, QStringLiteral("MySQL: Tables"), QStringLiteral("SchemaTable FROM sys.tables")},
        {orders, QStringLiteral("MySQL: dbo.Orders"), QStringLiteral("FROM dbo.Orders")},
    };
    for (const Case& one : cases) {
        std::unique_ptr<QMenu> menu(one.entry->menu(nullptr));
        QMenu* mysql = submenu(submenu(menu.get(), QStringLiteral("Export")), QStringLiteral("MySQL"));
        ASSERT_TRUE(mysql) << one.tabTitle.toStdString();
        // The menu item carries its work as data: a tab title and a loader that is run later, when
        // the tab opens.
        const auto model = mysql->actions().first()->data().value<std::shared_ptr<QBDatabaseTreeNewTableQueryLoaderModel>>();
        ASSERT_TRUE(model && model->queryLoader);
        EXPECT_EQ(model->tabTitle, one.tabTitle);
        // Cleared for each case, so that a listing sent for the case before is not taken for this
        // one.
        m_fixture.server.clearRecords();
        QBError error;
        const std::optional<QString> script = model->queryLoader->loadQuery(&error);
        ASSERT_TRUE(script) << error.localizedDescription().toStdString();
        EXPECT_FALSE(m_fixture.batchesLike(one.sent).isEmpty()) << one.tabTitle.toStdString();
        if (one.entry == orders) {
            // The MySQL script quotes with backticks and drops the schema: dbo.Orders becomes
            // `Orders`.
            EXPECT_TRUE(script->startsWith(QStringLiteral("DROP TABLE IF EXISTS `Orders`;\r\n\r\nCREATE TABLE `Orders` (")))
                << script->toStdString();
        }
    }
}

TEST_F(MSSQLDatabaseTreeTest, TableSubSections)
{
    const QBDatabaseTreeEntryPointer sales = salesDatabase(m_fixture.details());
    ASSERT_TRUE(sales);
    auto table = MSSQLDatabaseTreeEntryDatabaseTable::create({QStringLiteral("dbo"), QStringLiteral("Orders")});
    // Places the table under the database without loading the Tables section; it needs a parent
    // and connection details before its sections can ask anything.
    MSSQLDatabaseTree::adopt(table, sales);
    table->loadEntriesAsync(false);
    const QBDatabaseTreeEntryList sections = children(table);
    ASSERT_EQ(sections.size(), 5);

    ASSERT_TRUE(load(sections[0]));
    QStringList columns;
    for (const QBDatabaseTreeEntryPointer& one : children(sections[0]))
        columns.append(one->displayName() + QStringLiteral(": ") + one->details());
    // The type text is built from the catalogue numbers: precision 10 and scale 2 give
    // decimal(10,2), and the 200 bytes of note give nvarchar(100).
    EXPECT_EQ(columns.join(u'|').toStdString(),
              "id: PK, int, not null|customer_id: int, null|total: decimal(10,2), not null|note: nvarchar(100), null");
    // Dragging the section inserts all column names, joined by commas and ready for a SELECT list.
    EXPECT_EQ(sections[0]->dragDropString(), QStringLiteral("id, customer_id, total, note"));

    ASSERT_TRUE(load(sections[1]));
    // The key query marks customer_id as no primary key, yet it is listed: the section shows every
    // row it gets.
    EXPECT_EQ(names(sections[1]), (QStringList{QStringLiteral("id"), QStringLiteral("customer_id")}));
    // Names reach the catalogue as one literal of the escaped path.
    EXPECT_EQ(m_fixture.batchesLike(QStringLiteral("sys.columns c WHERE c.object_id = OBJECT_ID(N'dbo.Orders')")).size(), 1);

    ASSERT_TRUE(load(sections[2]));
    // The row with the null name is left out.
    EXPECT_EQ(names(sections[2]), QStringList{QStringLiteral("IX_Orders_Customer")});

    ASSERT_TRUE(load(sections[3]));
    ASSERT_EQ(children(sections[3]).size(), 2);
    const auto audit = std::static_pointer_cast<MSSQLDatabaseTreeEntryTableTrigger>(children(sections[3])[0]);
    // Leading blanks are gone and the lower-case create has become ALTER, while the rest of the
    // source keeps its own case.
    EXPECT_TRUE(audit->alterSQL().startsWith(QStringLiteral("ALTER trigger trg_audit")));
    EXPECT_EQ(audit->dropSQL(), QStringLiteral("DROP TRIGGER trg_audit\r\nGO"));
    const auto lost = std::static_pointer_cast<MSSQLDatabaseTreeEntryTableTrigger>(children(sections[3])[1]);
    EXPECT_EQ(lost->triggerSQL(), QStringLiteral("-- Failed to load trigger SQL for dbo.Orders.trg_lost."));
    // With no source to turn around, the ALTER text is the same SQL comment, so running it changes
    // nothing on the server.
    EXPECT_EQ(lost->alterSQL(), lost->triggerSQL());

    ASSERT_TRUE(load(sections[4]));
    QStringList details;
    for (const QBDatabaseTreeEntryPointer& one : children(sections[4]))
        details.append(one->details());
    // The last default is just an empty pair of brackets, which leaves nothing after the equals
    // sign.
    EXPECT_EQ(details, (QStringList{QStringLiteral("total = 0"), QStringLiteral("note = 'abc'"), QStringLiteral("empty = ")}));
    const auto total = std::static_pointer_cast<MSSQLDatabaseTreeEntryTableConstraint>(children(sections[4]).first());
    // The value is stored as ((0)), peeled down to 0 and then wrapped once for the statement, so
    // the brackets do not pile up when the constraint is made again.
    EXPECT_EQ(total->createSQL(), QStringLiteral("ALTER TABLE dbo.Orders ADD CONSTRAINT DF_Orders_Total DEFAULT (0) FOR total;"));
    EXPECT_EQ(total->dropSQL(), QStringLiteral("ALTER TABLE dbo.Orders DROP DF_Orders_Total;"));

    // A failed reload keeps the keys with the error beside them; each attempt starts empty.
    {
        std::lock_guard guard(m_fixture.mutex);
        m_fixture.failing = QRegularExpression(QStringLiteral("is_primary_key FROM sys.columns"));
    }
    ASSERT_TRUE(load(sections[1], true));
    // The two keys and one error entry, which must come last.
    EXPECT_EQ(children(sections[1]).size(), 3);
    EXPECT_EQ(children(sections[1]).last()->className(), QStringLiteral("QBDatabaseTreeEntryErrorDetails"));
    {
        std::lock_guard guard(m_fixture.mutex);
        m_fixture.failing = QRegularExpression();
    }
    ASSERT_TRUE(load(sections[1], true));
    // The error entry is gone after a good reload; if each attempt added to what was there, this
    // list would still hold it or show the keys twice.
    EXPECT_EQ(names(sections[1]), (QStringList{QStringLiteral("id"), QStringLiteral("customer_id")}));
}

TEST_F(MSSQLDatabaseTreeTest, ProgrammabilityHidesSchemasButNotDataTypes)
{
    auto dbc = m_fixture.details();
    dbc->setHiddenSchemas({QStringLiteral("secret")});
    const QBDatabaseTreeEntryPointer sales = salesDatabase(dbc);
    ASSERT_TRUE(sales);
    const QBDatabaseTreeEntryPointer programmability = child(sales, QStringLiteral("Programmability"));
    ASSERT_TRUE(load(programmability));
    EXPECT_EQ(names(programmability), (QStringList{QStringLiteral("Stored Procedures"), QStringLiteral("Functions"), QStringLiteral("Types")}));

    const QBDatabaseTreeEntryPointer procedures = child(programmability, QStringLiteral("Stored Procedures"));
    ASSERT_TRUE(load(procedures));
    // The procedure in the secret schema is filtered out by the tree, since the fixture sends both
    // rows.
    EXPECT_EQ(names(procedures), QStringList{QStringLiteral("dbo.GetOrders")});
    const QBDatabaseTreeEntryPointer procedure = children(procedures).first();
    ASSERT_TRUE(load(procedure));
    EXPECT_EQ(names(procedure), (QStringList{QStringLiteral("@customer"), QStringLiteral("@total")}));
    EXPECT_EQ(children(procedure)[1]->details(), QStringLiteral("decimal(10, 2)"));
    EXPECT_EQ(children(procedure)[1]->tableCellHeight(), 26);
    // Schema and name are sent as two literals and joined by QUOTENAME on the server, and the
    // parameters are asked for once.
    EXPECT_EQ(m_fixture.batchesLike(QStringLiteral("QUOTENAME(N'dbo') + '.' + QUOTENAME(N'GetOrders')")).size(), 1);

    const QBDatabaseTreeEntryPointer functions = child(programmability, QStringLiteral("Functions"));
    // The result is not checked because this section makes its two children without a query; the
    // names right after it prove them.
    load(functions);
    EXPECT_EQ(names(functions), (QStringList{QStringLiteral("Table-valued Functions"), QStringLiteral("Scalar-valued Functions")}));
    ASSERT_TRUE(load(children(functions)[0]));
    EXPECT_EQ(names(children(functions)[0]), QStringList{QStringLiteral("dbo.OrdersOf")});
    ASSERT_TRUE(load(children(functions)[1]));
    EXPECT_EQ(names(children(functions)[1]), QStringList{QStringLiteral("dbo.TotalOf")});
    // Refresh on Functions reloads nothing below.
    m_fixture.server.clearRecords();
    EXPECT_FALSE(functions->loadEntriesAsync(true));
    EXPECT_TRUE(m_fixture.server.batches().isEmpty());

    const QBDatabaseTreeEntryPointer types = child(programmability, QStringLiteral("Types"));
    load(types);
    ASSERT_EQ(children(types).size(), 2);
    ASSERT_TRUE(load(children(types)[0]));
    // The one place where a hidden schema is still shown: a data type of secret stays visible,
    // while the table types below lose theirs.
    EXPECT_EQ(names(children(types)[0]), QStringList{QStringLiteral("secret.Phone")});
    EXPECT_EQ(children(children(types)[0]).first()->details(), QStringLiteral("nvarchar(20), nullable"));
    ASSERT_TRUE(load(children(types)[1]));
    EXPECT_EQ(names(children(types)[1]), QStringList{QStringLiteral("dbo.OrderLines")});

    // Read-only menus lose New, Modify and Drop.
    dbc->setReadOnly(1);
    // The menu reads the entry's own details, so the changed object is handed to it first.
    procedure->setDbc(dbc);
    const QStringList titles = menuTitles(procedure->menu(nullptr));
    EXPECT_FALSE(titles.contains(QStringLiteral("Modify")));
    // Running a procedure stays possible on a read-only connection; the checks here cover the
    // change of its definition.
    EXPECT_TRUE(titles.contains(QStringLiteral("Execute stored procedure...")));
}

// Loads a tree with as many kinds of entry as it can, archives it, reads it back and archives it
// again. Equal archives mean that no entry lost or changed a value on the way.
TEST_F(MSSQLDatabaseTreeTest, TreeStateRoundTripsEveryEntryKind)
{
    auto dbc = m_fixture.details();
    const QBDatabaseTreeEntryPointer sales = salesDatabase(dbc);
    ASSERT_TRUE(sales);
    const QBDatabaseTreeEntryPointer tables = child(sales, QStringLiteral("Tables"));
    ASSERT_TRUE(load(tables));
    const QBDatabaseTreeEntryPointer orders = children(tables).first();
    orders->loadEntriesAsync(false);
    for (const QBDatabaseTreeEntryPointer& section : children(orders))
        ASSERT_TRUE(load(section));
    const QBDatabaseTreeEntryPointer programmability = child(sales, QStringLiteral("Programmability"));
    ASSERT_TRUE(load(programmability));
    for (const QBDatabaseTreeEntryPointer& section : children(programmability)) {
        // Not asserted: some of these sections make their children at once and others ask the
        // server. The loop below checks the level that matters.
        load(section);
        for (const QBDatabaseTreeEntryPointer& inner : children(section))
            ASSERT_TRUE(load(inner));
    }
    ASSERT_TRUE(load(children(children(programmability).first()).first()));

    const QBDatabaseTreeEntryPointer root = sales->parent();
    const QVariantMap archive = root->dictionaryRepresentation();
    const QBDatabaseTreeEntryPointer read = QBDatabaseTreeEntry::treeEntryFromDictionaryRepresentation(archive, dbc);
    ASSERT_TRUE(read);
    // Comparing two archives covers every stored field at once, so a new field that is written but
    // not read back is caught without a check of its own.
    EXPECT_EQ(read->dictionaryRepresentation(), archive);
    const QBDatabaseTreeEntryPointer readSales = child(read, QStringLiteral("sales"));
    ASSERT_TRUE(readSales);
    // The restored database must point at its own database and not at the one of the details
    // passed in.
    EXPECT_EQ(readSales->dbc()->database(), QStringLiteral("sales"));
    // Goes down from Tables to the first table, then to its section at index 3, the triggers, and
    // to the first of them.
    const auto trigger = std::dynamic_pointer_cast<MSSQLDatabaseTreeEntryTableTrigger>(
        children(children(children(child(readSales, QStringLiteral("Tables"))).first())[3]).first());
    ASSERT_TRUE(trigger);
    // The ALTER text has to be there after reading, whether it was stored or made again from the
    // SQL.
    EXPECT_TRUE(trigger->alterSQL().startsWith(QStringLiteral("ALTER trigger")));

    // An archive without the flags reads NO; a table from the older "tableName" key.
    const auto bare = QBDatabaseTreeEntry::treeEntryFromDictionaryRepresentation(
        {{QStringLiteral("entryClass"), QStringLiteral("MSSQLDatabaseTreeEntryDatabase")}}, dbc);
    const auto database = std::dynamic_pointer_cast<MSSQLDatabaseTreeEntryDatabase>(bare);
    ASSERT_TRUE(database);
    EXPECT_FALSE(database->isOffline());
    // A missing access flag reads as no access, so a sparse archive never claims more than it
    // says.
    EXPECT_FALSE(database->userHasAccess());
    const auto older = std::dynamic_pointer_cast<MSSQLDatabaseTreeEntryDatabaseTable>(QBDatabaseTreeEntry::treeEntryFromDictionaryRepresentation(
        {{QStringLiteral("entryClass"), QStringLiteral("MSSQLDatabaseTreeEntryDatabaseTable")}, {QStringLiteral("tableName"), QStringLiteral("Orders")}},
        dbc));
    ASSERT_TRUE(older);
    // The older key has a plain name without a schema, so the path gets one part.
    EXPECT_EQ(older->path(), QStringList{QStringLiteral("Orders")});
}

// The root reads "alias (user)" like the other servers' roots, with the
// server's own image; a federation member's root is the taller cell whose
// third line names the federation.
TEST_F(MSSQLDatabaseTreeTest, TheRootShowsItsUserImageAndFederationCell)
{
    auto dbc = m_fixture.details();
    const auto root = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryServer>();
    root->setDbc(dbc);
    EXPECT_EQ(root->displayName(), QStringLiteral("%1 (sa)").arg(dbc->host()));
    dbc->setAlias(QStringLiteral("Orders server"));
    // The details object is changed in place and then handed over again, which is the point where
    // the root works out its display name anew.
    root->setDbc(dbc);
    EXPECT_EQ(root->displayName(), QStringLiteral("Orders server (sa)"));
    EXPECT_EQ(root->tableCellHeight(), 34);
    EXPECT_EQ(root->tableCellIdentifier(), QStringLiteral("MorrowServerDetailsTableCellView"));
    // Equal cache keys mean the same image. Two missing images would be equal as well, since a
    // null icon has the key 0; the next check against another image rules that case out.
    EXPECT_EQ(root->image().cacheKey(), QBDatabaseTreeEntry::databaseTreeImageNamed(QStringLiteral("DatabaseTree-Server-MSSQL")).cacheKey());
    EXPECT_NE(root->image().cacheKey(), QBDatabaseTreeEntry::databaseTreeImageNamed(QStringLiteral("DatabaseTree-Database")).cacheKey());

    dbc->setFederationName(QStringLiteral("orders"));
    root->setDbc(dbc);
    // A federation takes the place of the user: host and federation name, joined by a colon.
    EXPECT_EQ(root->displayName(), QStringLiteral("%1: orders").arg(dbc->host()));
    // 49 in place of 34 makes room for the third line, and the cell identifier changes with it;
    // the two must go together or the view would lay out the wrong cell.
    EXPECT_EQ(root->tableCellHeight(), 49);
    EXPECT_EQ(root->tableCellIdentifier(), QStringLiteral("SQLServerTableCellView"));
    QVariantMap cell{{QStringLiteral("cellIdentifier"), QStringLiteral("SQLServerTableCellView")}};
    // The map goes in with the wanted cell's identifier and comes back with the text of its three
    // fields.
    ASSERT_TRUE(root->prepareCell(&cell));
    EXPECT_EQ(cell.value(QStringLiteral("serverHostTextField")).toString(), dbc->host());
    EXPECT_EQ(cell.value(QStringLiteral("serverVersionTextField")).toString(), QStringLiteral("Loading version"));
    EXPECT_EQ(cell.value(QStringLiteral("federatedTextField")).toString(), QStringLiteral("orders"));
}

// A search-cache refresh that takes five seconds or more is reported as
// slow, with the server's version.
TEST_F(MSSQLDatabaseTreeTest, ASlowSearchCacheRefreshIsReported)
{
    MorrowTest::LogCapture log;
    // Just above the five-second limit, so the test is as short as it can be. It is set before the
    // first load, when no batch can be reading it yet.
    m_fixture.searchDelayMilliseconds = 5200;
    const auto root = loadedRoot(m_fixture.details());
    ASSERT_FALSE(children(root).isEmpty());
    // Searches all captured errors because other reports may arrive first. The domain must match
    // the reported text letter by letter, so keep its spelling in step with the code that sends
    // it.
    const auto slow = [&] {
        for (const auto& [domain, details] : log.errors()) {
            if (domain == QStringLiteral("mssqsql.databaseTree.updateSearchEntries.slow"))
                return details.value(QStringLiteral("databaseVersion")).toString() == m_fixture.version;
        }
        return false;
    };
    EXPECT_TRUE(MorrowTest::waitUntil(slow, std::chrono::seconds(60)));
    // Settled here and not left to TearDown, so that late reports still land in this test's log
    // capture.
    settleMSSQLTreeRuns();
}

// A federation belongs to the open tree and not to the saved connection, so only the archive can
// bring it back. The second half checks which object notices make a restored root renew its search
// caches.
TEST_F(MSSQLDatabaseTreeTest, ARestoredRootKeepsItsFederationAndRenewsItsSearchCaches)
{
    auto member = m_fixture.details(QStringLiteral("sales"));
    member->setFederationName(QStringLiteral("orders"));
    member->setFederationStatement(QStringLiteral("USE FEDERATION [orders] ([cid] = 5) WITH RESET, FILTERING = OFF"));
    auto root = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryServer>();
    root->setDbc(member);
    auto sales = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryDatabase>();
    // The database gets a copy, because the root and its databases each hold details of their own
    // that change apart from each other.
    sales->setDbc(member->copyWithZone());
    sales->setDatabaseName(QStringLiteral("sales"));
    sales->setDisplayName(QStringLiteral("sales"));
    sales->setUserHasAccess(true);
    sales->setParent(root);
    root->setChildTreeEntries(QBDatabaseTreeEntryList{sales});
    const QVariantMap archive = root->dictionaryRepresentation();
    EXPECT_EQ(archive.value(QStringLiteral("dbc.federationName")).toString(), QStringLiteral("orders"));
    EXPECT_EQ(archive.value(QStringLiteral("dbc.federationStatement")).toString(), member->federationStatement());

    // The saved connection knows no federation: the archive brings it back.
    m_fixture.server.clearRecords();
    auto saved = m_fixture.details(QStringLiteral("sales"));
    // The same id makes this the same saved connection; it differs only in having no federation.
    saved->setConnectionId(member->connectionId());
    const QBDatabaseTreeEntryPointer read = QBDatabaseTreeEntry::treeEntryFromDictionaryRepresentation(archive, saved);
    ASSERT_TRUE(read);
    m_keep.append(read);
    const auto readDetails = MSSQLDatabaseTree::mssqlDetails(read->dbc());
    ASSERT_TRUE(readDetails);
    EXPECT_EQ(readDetails->federationName(), QStringLiteral("orders"));
    EXPECT_EQ(read->displayName(), QStringLiteral("%1: orders").arg(saved->host()));
    // The federation must reach the databases too: their queries run on their own details and
    // would otherwise go to the wrong member.
    EXPECT_EQ(MSSQLDatabaseTree::mssqlDetails(children(read).first()->dbc())->federationStatement(), member->federationStatement());
    // Restoring must work on a copy; the saved connection itself stays without a federation.
    EXPECT_TRUE(saved->federationName().isEmpty());
    // The restored databases' search caches are renewed at once.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !m_fixture.batchesLike(QStringLiteral("'PROCEDURE'")).isEmpty(); },
                                      std::chrono::seconds(20)));
    // Without this the renewals still running would be counted in the checks that follow.
    settleMSSQLTreeRuns();

    // Sends the notice that a table dbo.New was added or removed, on new details that share
    // nothing with the tree except the database and, when asked for, the connection id.
    const auto notify = [&](const QString& name, const QString& connectionId) {
        auto changed = m_fixture.details(QStringLiteral("sales"));
        changed->setConnectionId(connectionId);
        auto helper = std::make_shared<MorrowDatabaseNotificationHelper>(changed, QStringList{QStringLiteral("dbo"), QStringLiteral("New")},
                                                                         SQLObjectTypeTable);
        read->recursivlyProcessNotification(QBNotification{name, QVariant::fromValue(helper), {}});
    };
    // Another connection's object changes nothing here.
    m_fixture.server.clearRecords();
    notify(MorrowDatabaseNotificationHelper::objectAddedNotificationName(), QStringLiteral("another"));
    // Waits for quiet before checking that nothing was sent; an immediate check would pass even if
    // a refresh was just about to start.
    settleMSSQLTreeRuns();
    EXPECT_TRUE(m_fixture.batchesLike(QStringLiteral("'PROCEDURE'")).isEmpty());
    // One of this connection, added or removed, renews the fresh cache all the same.
    for (const QString& name : {MorrowDatabaseNotificationHelper::objectAddedNotificationName(),
                                MorrowDatabaseNotificationHelper::objectRemovedNotificationName()}) {
        m_fixture.server.clearRecords();
        notify(name, member->connectionId());
        // The cache was renewed moments ago, so a refresh that went by age alone would be skipped
        // here and the new object could not be found.
        EXPECT_TRUE(MorrowTest::waitUntil([&] { return !m_fixture.batchesLike(QStringLiteral("'PROCEDURE'")).isEmpty(); },
                                          std::chrono::seconds(20)))
            << name.toStdString();
        settleMSSQLTreeRuns();
    }
}

TEST_F(MSSQLDatabaseTreeTest, SearchCachesAndMetadataHits)
{
    // Entries of their own: a loaded root refreshes its caches in the background.
    const auto database = [&](const QString& name, bool access) {
        // Built by hand with access as a parameter, and without a root, so the only refresh is the
        // one the test calls.
        auto made = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryDatabase>();
        made->setDbc(m_fixture.details(name));
        made->setDatabaseName(name);
        made->setUserHasAccess(access);
        m_keep.append(made);
        return made;
    };
    const auto sales = database(QStringLiteral("sales"), true);
    const auto locked = database(QStringLiteral("locked"), false);
    QBError error;
    // A database the login cannot open has nothing to search and asks nothing.
    m_fixture.server.clearRecords();
    EXPECT_EQ(locked->updateSearchResults(&error), 0);
    EXPECT_TRUE(m_fixture.batchesLike(QStringLiteral("'PROCEDURE'")).isEmpty());
    // The number returned is the count of cached objects: the fixture's table and procedure.
    EXPECT_EQ(sales->updateSearchResults(&error), 2);
    // Cached entries are written in the background; reading before the writes have ended could
    // find an empty cache.
    MorrowSearchDatabaseHelper::sharedInstance().waitForPendingWrites();
    ASSERT_EQ(sales->searchResults().size(), 2);
    EXPECT_EQ(sales->searchResults().first().value(QStringLiteral("type")).toString(), QStringLiteral("TABLE"));

    MorrowMetadataObject hit;
    // A hit from the cache has just the fields that are set here. With no type name among them the
    // details shrink to the key mark and the null flag.
    hit.objectType = 8;
    hit.name = QStringLiteral("id");
    hit.schemaName = QStringLiteral("dbo");
    hit.tableName = QStringLiteral("Orders");
    hit.isPrimaryKey = true;
    hit.isNullable = true;
    const QBDatabaseTreeEntryPointer column = sales->treeEntryForMetadataObject(hit);
    EXPECT_EQ(column->details(), QStringLiteral("PK, null"));
    EXPECT_TRUE(column->isSearchResult());

    // SQL Server 2000 has no search.
    const auto old = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryServer>();
    old->setDbc(m_fixture.details());
    // The version is read from the details text, which the test sets itself instead of loading;
    // note the two spaces before 2000.
    old->setDetails(QStringLiteral("Microsoft SQL Server  2000 - 8.00.2039 (Intel X86)"));
    EXPECT_FALSE(old->updateSearchEntries({sales}, QString(), true, &error));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Search is not supported for SQL Server 2000."));
}

// Fills the cache directly and runs each search type over the same six objects. The tree is never
// loaded, so every hit comes from the cache and none from child entries.
TEST_F(MSSQLDatabaseTreeTest, SearchCopiesMatchTheCachedObjectsByEverySearchType)
{
    const auto details = m_fixture.details(QStringLiteral("shop"));
    const auto row = [](const QString& schema, const QString& name, const QString& type) {
        return QVariantMap{{QStringLiteral("display"), name}, {QStringLiteral("schema"), schema},
                           {QStringLiteral("objectName"), name}, {QStringLiteral("type"), type}};
    };
    // The names are picked for the order and the filters: a9 and a10 for natural order, A for
    // case, Orders as a view, and a synonym, a type the search must leave out.
    MorrowSearchDatabaseHelper::sharedInstance().cacheEntries(
        QList<QVariantMap>{row(QStringLiteral("dbo"), QStringLiteral("Customers"), QStringLiteral("TABLE")),
                           row(QStringLiteral("dbo"), QStringLiteral("Orders"), QStringLiteral("VIEW")),
                           row(QStringLiteral("dbo"), QStringLiteral("a10"), QStringLiteral("PROCEDURE")),
                           row(QStringLiteral("dbo"), QStringLiteral("a9"), QStringLiteral("FUNCTION")),
                           row(QStringLiteral("dbo"), QStringLiteral("A"), QStringLiteral("TABLE")),
                           row(QStringLiteral("dbo"), QStringLiteral("Nick"), QStringLiteral("SYNONYM"))},
        details->connectionId(), details->database(), details->username());
    MorrowSearchDatabaseHelper::sharedInstance().waitForPendingWrites();
    auto root = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryServer>();
    root->setDbc(m_fixture.details());
    auto shop = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryDatabase>();
    shop->setDbc(details);
    shop->setDatabaseName(QStringLiteral("shop"));
    shop->setDisplayName(QStringLiteral("shop"));
    shop->setParent(root);
    root->setChildTreeEntries(QBDatabaseTreeEntryList{shop});
    m_keep.append(root);

    struct Case {
        QString text;
        qint32 type;
        bool ignoreCase;
        QStringList hits;
        QList<qint64> fuzzy;
        QBRange range;
    };
    const QList<Case> cases{
        // Nothing typed: every object in scope but the synonym, ordered by parts, then naturally.
        {QString(), 1, true, {"dbo.A", "dbo.a9", "dbo.a10", "dbo.Customers", "dbo.Orders"}, {}, {QBNotFound, 0}},
        {"dbocust", 0, true, {"dbo.Customers"}, {0, 1, 2, 4, 5, 6, 7}, {QBNotFound, 0}},
        {"cus", 0, true, {"dbo.Customers"}, {}, {4, 3}},
        {"cus", 0, false, {}, {}, {QBNotFound, 0}},
        {"DBO.ORDERS", 2, true, {"dbo.Orders"}, {}, {0, 10}},
        {"DBO.ORDERS", 2, false, {}, {}, {QBNotFound, 0}},
        {"xdbo.Orders", 4, true, {}, {}, {QBNotFound, 0}},
        {"^dbo\\.a1", 5, true, {"dbo.a10"}, {}, {0, 6}},
    };
    for (const Case& one : cases) {
        // The copy is null when nothing was found, which the next lines turn into an empty list.
        const QBDatabaseTreeEntryPointer copy = shop->copyWithSearchResults(one.text, {}, one.type, one.ignoreCase);
        QStringList names;
        for (const QBDatabaseTreeEntryPointer& hit : copy ? copy->childTreeEntries().value_or(QBDatabaseTreeEntryList()) : QBDatabaseTreeEntryList())
            names.append(hit->displayName());
        EXPECT_EQ(names, one.hits) << one.text.toStdString() << " " << one.type;
        // Only cases with one hit name their highlight, so it is not compared for the long list.
        if (one.hits.size() == 1) {
            const auto result = copy->childTreeEntries()->first()->searchResult();
            ASSERT_TRUE(result);
            EXPECT_EQ(result->highlightFuzzyMatch, one.fuzzy) << one.text.toStdString();
            EXPECT_EQ(result->highlightRange, one.range) << one.text.toStdString();
        }
    }
    // The copies stand apart from the tree: they never load.
    const QBDatabaseTreeEntryPointer server = root->copyWithSearchResults(QStringLiteral("Orders"), {}, 1, true);
    ASSERT_TRUE(server);
    const QBDatabaseTreeEntryPointer database = server->childTreeEntries()->first();
    // The copied database hangs under the copied server. Were it still tied to the live root,
    // changes to the search results would reach the tree.
    EXPECT_EQ(database->parent(), server);
    EXPECT_FALSE(database->loadEntriesAsync(true));
    EXPECT_EQ(database->childTreeEntries()->first()->className(), QStringLiteral("MSSQLDatabaseTreeEntryDatabaseTable"));
    // Without a hit there is no copied server at all, so the caller gets null and not an empty
    // root.
    EXPECT_FALSE(root->copyWithSearchResults(QStringLiteral("nothing here"), {}, 1, true));
}

namespace {

// The tree panel's roots as its search page reads them.
class MSSQLSearchRoots : public QBDatabaseTreeScopeTabViewControllerDelegate {
public:
    QList<std::shared_ptr<MorrowDBC>> allConnections() const override
    {
        QList<std::shared_ptr<MorrowDBC>> list;
        for (const QBDatabaseTreeEntryPointer& root : roots)
            list.append(root->dbc());
        return list;
    }
    QBDatabaseTreeEntryList rootTreeEntries() const override { return roots; }
    void selectedConnectionChanged(const std::shared_ptr<MorrowDBC>&) override {}
    QBDatabaseTreeEntryList roots;
};

// The picker's rows below its one root, by name.
QMap<QString, QModelIndex> pickerDatabaseRows(QBDatabaseTreeScopePickerViewController& picker)
{
    auto* model = static_cast<QBDatabaseTreeModel*>(picker.databaseOutlineView()->model());
    QMap<QString, QModelIndex> rows;
    const QModelIndex root = model->index(0, 0);
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex index = model->index(row, 0, root);
        rows.insert(model->entryForIndex(index)->displayName(), index);
    }
    return rows;
}

} // namespace

// The search page offers the connection: its picker lists the server's
// databases from copies, a choice (also one made through the picker's
// filter) becomes the scope the search runs in, and the live tree keeps its
// nodes, their parent and its refreshing after the picker closes.
TEST_F(MSSQLDatabaseTreeTest, TheSearchPickerChoosesADatabaseAndLeavesTheLiveTreeAlone)
{
    const auto root = loadedRoot(m_fixture.details());
    // The loaded root renews its search caches in the background; the search
    // below must read the entries this test caches, not a renewal's.
    settleMSSQLTreeRuns();
    MorrowSearchDatabaseHelper::sharedInstance().waitForPendingWrites();
    // Remembers the entries themselves, so the end of the test can tell whether they are still the
    // same objects.
    const QBDatabaseTreeEntryList live = children(root);
    const QStringList databases{QStringLiteral("Master"), QStringLiteral("sales"), QStringLiteral("archive"), QStringLiteral("locked")};
    ASSERT_EQ(names(root), databases);
    QBDatabaseTreeViewController panel;
    QBDatabaseTreeScopeTabViewController* search = panel.searchViewController();
    MSSQLSearchRoots roots;
    roots.roots = {root};
    search->setDelegate(&roots);
    // Pressing the button opens the picker; before this there may be no picker to ask for.
    search->onScopeButton();
    QBDatabaseTreeScopePickerViewController* picker = search->scopePickerViewController();
    ASSERT_TRUE(picker);
    auto rows = pickerDatabaseRows(*picker);
    // The map sorts its keys by character code, which puts the capital M first. This is the map's
    // order and not the one shown.
    EXPECT_EQ(QStringList(rows.keys()), (QStringList{QStringLiteral("Master"), QStringLiteral("archive"), QStringLiteral("locked"),
                                                     QStringLiteral("sales")}));
    // Writes each chosen scope as type and name, so a scope of the wrong type fails as clearly as
    // a wrong name.
    const auto chosen = [&] {
        QStringList names;
        for (const auto& scope : search->searchScope())
            names.append(QString::number(scope->scopeType()) + u':' + scope->scopeName());
        return names;
    };

    picker->databaseOutlineView()->selectionModel()->select(rows.value(QStringLiteral("sales")),
                                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(chosen(), QStringList{QStringLiteral("1:sales")});
    EXPECT_EQ(search->scopeButton()->toolTip(), QStringLiteral("Search in database: sales"));

    // The search runs in that database of the connection.
    const auto dbc = root->dbc();
    MorrowSearchDatabaseHelper::sharedInstance().cacheEntries(
        QList<QVariantMap>{{{QStringLiteral("display"), QStringLiteral("Orders")}, {QStringLiteral("schema"), QStringLiteral("dbo")},
                            {QStringLiteral("objectName"), QStringLiteral("Orders")}, {QStringLiteral("type"), QStringLiteral("TABLE")}}},
        dbc->connectionId(), QStringLiteral("sales"), dbc->username());
    MorrowSearchDatabaseHelper::sharedInstance().waitForPendingWrites();
    search->searchField()->setText(QStringLiteral("Orders"));
    search->setSearchType(QBDatabaseTreeSearchType::Containing);
    ASSERT_TRUE(search->updateSearchResults());
    QBDatabaseTreeModel* results = search->treeWrapperViewController()->treeModel();
    // The results form a small tree of copies: one server, one database below it and one table
    // below that. A second row on a level would mean that the scope was not kept.
    ASSERT_EQ(results->rowCount(), 1);
    const QModelIndex server = results->index(0, 0);
    ASSERT_EQ(results->rowCount(server), 1);
    const QModelIndex found = results->index(0, 0, server);
    EXPECT_EQ(results->entryForIndex(found)->displayName(), QStringLiteral("sales"));
    ASSERT_EQ(results->rowCount(found), 1);
    EXPECT_EQ(results->entryForIndex(results->index(0, 0, found))->displayName(), QStringLiteral("dbo.Orders"));

    // Through the filter: only the matching database is offered, and chosen.
    picker->searchField()->setText(QStringLiteral("arch"));
    // Setting the text from code does not run the search, so the field's signal is sent by hand.
    Q_EMIT picker->searchField()->searchAction();
    ASSERT_TRUE(picker->filteredDatabaseTreeEntries());
    // The filter has changed the rows, so the indexes from before can no longer be used.
    rows = pickerDatabaseRows(*picker);
    ASSERT_EQ(QStringList(rows.keys()), QStringList{QStringLiteral("archive")});
    picker->databaseOutlineView()->selectionModel()->select(rows.first(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The new choice replaces sales and does not join it.
    EXPECT_EQ(chosen(), QStringList{QStringLiteral("1:archive")});
    // Hiding the popup around the picker is how it closes; the button must then show the last
    // choice and pop back up.
    picker->parentWidget()->hide();
    EXPECT_EQ(search->scopeButton()->toolTip(), QStringLiteral("Search in database: archive"));
    EXPECT_FALSE(search->scopeButton()->isChecked());

    // The live tree is as it was.
    EXPECT_EQ(children(root), live);
    for (const QBDatabaseTreeEntryPointer& database : live) {
        // If the picker had put the live entries under a copied server, their parent would now be
        // that copy or gone.
        EXPECT_EQ(database->parent(), root);
        // The choice was made on copies and must not mark the live entries as selected.
        EXPECT_FALSE(database->isSelected());
    }
    EXPECT_EQ(names(root), databases);
    EXPECT_TRUE(root->canRefresh());
}

TEST(MSSQLRenameSheet, AcceptsLettersMarksAndDigitsOfAnyScriptAndUnderscoreOnly)
{
    MSSQLUITest::RecordingDialogs dialogs;
    struct Case {
        QString typed;
        QString accepted; // empty: refused
    };
    // Blanks around a name are cut off, a digit may come first, and letters of other scripts pass.
    // Anything that would need quoting is refused: a hyphen, a dot, brackets, a quote or an inner
    // blank.
    const QList<Case> cases{{" orders ", "orders"}, {"9x", "9x"}, {"Größe", "Größe"}, {"Orders", "Orders"},
                            {"", ""},            {"   ", ""},   {"a-b", ""},          {"a.b", ""},
                            {"[x]", ""},         {"o'b", ""},   {"order items", ""}};
    for (const Case& test : cases) {
        MSSQLRenameTableWindowController sheet(QStringLiteral("Orders"));
        int code = -1;
        // The code stays at -1 until the sheet ends, which lets the test tell a sheet that is
        // still open from one that was closed.
        sheet.beginSheetModalForWindow(nullptr, [&code](int returned) { code = returned; });
        sheet.renameTableView()->setTableName(test.typed);
        sheet.renameTableView()->accept();
        if (!test.accepted.isEmpty()) {
            EXPECT_EQ(code, QBModalResponseOK) << test.typed.toStdString();
            EXPECT_EQ(sheet.userEnteredTableName(), test.accepted);
            continue;
        }
        EXPECT_EQ(code, -1) << test.typed.toStdString();
        EXPECT_EQ(dialogs.informative.last(), QStringLiteral("The specified table name is invalid."));
        // A refused name stays in the field as typed, so it can be corrected.
        EXPECT_EQ(sheet.renameTableView()->tableName(), test.typed);
        // Ends the sheet that the refusal left open, before the next case makes a new one.
        sheet.renameTableView()->cancel();
        EXPECT_EQ(code, QBModalResponseCancel);
    }
}

TEST(MSSQLTreeActions, RenameStatementsTakeTheNewNameAsTypedInsideUnicodeLiterals)
{
    registerMorrowMSSQLCore();
    MSSQLDatabaseConnectionDetails dbc;
    dbc.setDatabase(QStringLiteral("shop"));
    // Two kinds of quoting meet here. The old name is an identifier, so o'b needs brackets, and
    // inside the literal its quote is doubled; the new name is plain text and has only its quote
    // doubled.
    EXPECT_EQ(MSSQLDatabaseTreeContextHelper::renameTableStatement(dbc, {QStringLiteral("dbo"), QStringLiteral("o'b")}, QStringLiteral("o'c")),
              QStringLiteral("EXEC sp_rename N'dbo.[o''b]', N'o''c';"));
    // sp_rename takes the new name as it stands, so brackets round select would become part of the
    // table's name.
    EXPECT_EQ(MSSQLDatabaseTreeContextHelper::renameTableStatement(dbc, {QStringLiteral("dbo"), QStringLiteral("Orders")}, QStringLiteral("select")),
              QStringLiteral("EXEC sp_rename N'dbo.Orders', N'select';"));
    MSSQLDatabaseTreeContextHelper helper(nullptr);
    EXPECT_TRUE(helper.supportsRenameDatabase());
    // Here the new name is an identifier in the statement itself: it gets brackets, and the
    // closing one inside it is doubled.
    EXPECT_EQ(helper.renameDatabaseQueryForDBC(dbc, QStringLiteral("a]b")), QStringLiteral("ALTER DATABASE shop MODIFY NAME = [a]]b];"));
}

namespace {

// Accepts (or cancels) the helper's drop sheet once its statement is loaded; true when it ended.
bool mssqlRunDropSheet(MSSQLDatabaseTreeContextHelper& helper, bool accept)
{
    // Null when the action opened no sheet, which is reported as false.
    QBSQLPreviewSQLConfirmWindowController* window = helper.sqlConfirmWindow();
    if (!window)
        return false;
    window->windowDidLoad();
    // The sheet loads the statement it will run, so it can be accepted only when loading has
    // ended.
    if (!MorrowTest::waitUntil([&] { return !window->isLoading(); }))
        return false;
    if (!accept) {
        window->onCancel();
        return true;
    }
    // The spy is made before onAccept, so that a run that ends quickly is not missed.
    QSignalSpy ran(window, &QBSQLPreviewSQLConfirmWindowController::runFinished);
    window->onAccept();
    const bool finished = MorrowTest::waitUntil([&] { return !ran.isEmpty(); }, std::chrono::seconds(20));
    // The entry is taken out of the tree after the run; pumping events lets that happen before the
    // caller looks at the children.
    MorrowTest::pumpEvents(std::chrono::milliseconds(100));
    return finished;
}

} // namespace

// Takes a column through cancel, refusal and success, then drops an index, a procedure and at last
// the table. The batches on the server and the children in the tree are checked side by side.
TEST_F(MSSQLDatabaseTreeTest, DropsRunTheirStatementOnlyWhenAcceptedAndTakeTheEntryAway)
{
    MSSQLUITest::RecordingDialogs dialogs;
    QBDatabaseTreeViewController panel;
    MSSQLDatabaseTreeContextHelper helper(&panel, &panel);
    const auto dbc = m_fixture.details(QStringLiteral("shop"));
    auto table = MSSQLDatabaseTreeEntryDatabaseTable::create({QStringLiteral("dbo"), QStringLiteral("Orders")});
    table->setDbc(dbc);
    auto column = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryDatabaseTableColumn>();
    column->setColumnName(QStringLiteral("note"));
    column->schema = QStringLiteral("dbo");
    column->tableName = QStringLiteral("Orders");
    auto index = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryTableIndex>();
    index->schema = QStringLiteral("dbo");
    index->tableName = QStringLiteral("Orders");
    index->indexName = QStringLiteral("ix_orders");
    auto procedure = MSSQLDatabaseTreeEntryStoredProcedure::create(QStringLiteral("dbo"), QStringLiteral("GetOrders"));
    for (const QBDatabaseTreeEntryPointer& child : QBDatabaseTreeEntryList{column, index, procedure}) {
        child->setDbc(dbc);
        // Links have to be set both ways: the parent is where the helper removes an entry from,
        // and the child list below is what the test counts.
        child->setParent(table);
    }
    table->setChildTreeEntries(QBDatabaseTreeEntryList{column, index, procedure});
    m_keep.append(table);

    // Cancel runs nothing; a refused drop keeps the entry.
    m_fixture.server.clearRecords();
    // The pointer is wrapped as the base type on purpose: a variant gives its value back only as
    // the type it holds, and a pointer to the derived class would not be recognised.
    helper.confirmDropColumn(QVariant::fromValue(QBDatabaseTreeEntryPointer(column)));
    ASSERT_TRUE(helper.sqlConfirmWindow());
    EXPECT_EQ(helper.sqlConfirmWindow()->titleText(), QStringLiteral("Do you really want to drop the column 'note'?"));
    ASSERT_TRUE(mssqlRunDropSheet(helper, false));
    EXPECT_TRUE(m_fixture.batchesLike(QStringLiteral("DROP")).isEmpty());
    {
        std::lock_guard guard(m_fixture.mutex);
        m_fixture.failing = QRegularExpression(QStringLiteral("DROP COLUMN"));
    }
    helper.confirmDropColumn(QVariant::fromValue(QBDatabaseTreeEntryPointer(column)));
    ASSERT_TRUE(mssqlRunDropSheet(helper, true));
    // The server refused, so the column still exists there and all three children must stay.
    EXPECT_EQ(table->childTreeEntries()->size(), 3);
    {
        std::lock_guard guard(m_fixture.mutex);
        m_fixture.failing = QRegularExpression();
    }

    // Accepted: the statement reaches the server and the entry leaves the tree.
    helper.confirmDropColumn(QVariant::fromValue(QBDatabaseTreeEntryPointer(column)));
    ASSERT_TRUE(mssqlRunDropSheet(helper, true));
    helper.confirmDropIndex(QVariant::fromValue(QBDatabaseTreeEntryPointer(index)));
    EXPECT_EQ(helper.sqlConfirmWindow()->titleText(), QStringLiteral("Do you really want to drop the index 'ix_orders'?"));
    ASSERT_TRUE(mssqlRunDropSheet(helper, true));
    helper.confirmDropProcedure(QVariant::fromValue(QBDatabaseTreeEntryPointer(procedure)));
    ASSERT_TRUE(mssqlRunDropSheet(helper, true));
    EXPECT_TRUE(table->childTreeEntries()->isEmpty());
    // Two batches for one column: the refused one was recorded as well as the accepted one, while
    // the cancelled sheet sent none.
    EXPECT_EQ(m_fixture.batchesLike(QStringLiteral("DROP COLUMN")).size(), 2);
    EXPECT_EQ(m_fixture.batchesLike(QStringLiteral("DROP INDEX")).size(), 1);
    EXPECT_EQ(m_fixture.batchesLike(QStringLiteral("DROP PROCEDURE")).size(), 1);

    // A table goes through the removal notice, which the tree follows.
    QStringList removed;
    QBNotificationCenter& center = QBNotificationCenter::defaultCenter();
    // Listens for the notice itself, since no loaded tree is following it in this test.
    const QBNotificationObservation observation(
        center, center.addObserver(MorrowDatabaseNotificationHelper::objectRemovedNotificationName(), [&](const QBNotification& notification) {
            if (const auto object = MorrowDatabaseNotificationHelper::fromNotificationObject(notification.object))
                removed.append(object->objectPath().join(u'.'));
        }));
    helper.confirmDropTable(QVariant::fromValue(QBDatabaseTreeEntryPointer(table)));
    EXPECT_EQ(helper.sqlConfirmWindow()->titleText(), QStringLiteral("Do you really want to drop the table 'Orders'?"));
    ASSERT_TRUE(mssqlRunDropSheet(helper, true));
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    // One notice with the full path, schema included, so listeners can find the right table among
    // others of the same name.
    EXPECT_EQ(removed, QStringList{QStringLiteral("dbo.Orders")});
    // Either form of quoting is accepted, and the sum makes sure the statement was sent exactly
    // once.
    EXPECT_EQ(m_fixture.batchesLike(QStringLiteral("DROP TABLE [dbo].[Orders]")).size() + m_fixture.batchesLike(QStringLiteral("DROP TABLE dbo.Orders")).size(), 1);
}

TEST_F(MSSQLDatabaseTreeTest, RenameAndCreateDatabaseSendTheirStatements)
{
    MSSQLUITest::RecordingDialogs dialogs;
    QBDatabaseTreeViewController panel;
    MSSQLDatabaseTreeContextHelper helper(&panel, &panel);
    const auto dbc = m_fixture.details(QStringLiteral("shop"));
    auto table = MSSQLDatabaseTreeEntryDatabaseTable::create({QStringLiteral("dbo"), QStringLiteral("Orders")});
    table->setDbc(dbc);
    m_keep.append(table);

    m_fixture.server.clearRecords();
    // The helper runs its statement in the background; this signal marks the end for good and bad
    // results alike.
    QSignalSpy finished(&helper, &QBDatabaseTreeContextHelper::backgroundActionFinished);
    helper.beginRenameTable(table);
    ASSERT_TRUE(helper.renameTableWindowController());
    helper.renameTableWindowController()->renameTableView()->setTableName(QStringLiteral("Orders2"));
    helper.renameTableWindowController()->renameTableView()->accept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !finished.isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(m_fixture.batchesLike(QStringLiteral("sp_rename")), QStringList{QStringLiteral("EXEC sp_rename N'dbo.Orders', N'Orders2';")});
    // The entry changes its path only after the server agreed; the schema stays and just the last
    // part is replaced.
    EXPECT_EQ(table->path(), (QStringList{QStringLiteral("dbo"), QStringLiteral("Orders2")}));

    // A refusal is shown and the name kept.
    {
        std::lock_guard guard(m_fixture.mutex);
        m_fixture.failing = QRegularExpression(QStringLiteral("sp_rename"));
    }
    // The spy still holds the signal of the first rename, and the next wait would end at once
    // without this.
    finished.clear();
    helper.beginRenameTable(table);
    helper.renameTableWindowController()->renameTableView()->setTableName(QStringLiteral("Taken"));
    helper.renameTableWindowController()->renameTableView()->accept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !finished.isEmpty(); }, std::chrono::seconds(20)));
    // The name from the first rename is still there, so the refused one was never written to the
    // entry.
    EXPECT_EQ(table->path(), (QStringList{QStringLiteral("dbo"), QStringLiteral("Orders2")}));
    EXPECT_FALSE(dialogs.alerts.isEmpty());
    {
        std::lock_guard guard(m_fixture.mutex);
        m_fixture.failing = QRegularExpression();
    }

    // CREATE DATABASE with the name as one identifier; empty is refused before the server.
    auto root = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryServer>();
    root->setDbc(m_fixture.details());
    m_keep.append(root);
    MSSQLCreateDatabaseWindowController sheet;
    sheet.setDbc(root->dbc());
    // Accepted with an empty field: the sheet must refuse it by itself.
    sheet.onAccept();
    EXPECT_EQ(dialogs.alerts.last(), QStringLiteral("Invalid database name"));
    QSignalSpy created(&sheet, &MorrowCreateDatabaseWindowController::acceptFinished);
    sheet.databaseNameTextField()->setText(QStringLiteral("a]b"));
    sheet.onAccept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !created.isEmpty(); }, std::chrono::seconds(20)));
    // The list has one statement, which also proves that the empty name was not sent. The bracket
    // inside a]b is doubled, so the name cannot end the identifier early.
    EXPECT_EQ(m_fixture.batchesLike(QStringLiteral("CREATE DATABASE")), QStringList{QStringLiteral("CREATE DATABASE [a]]b]")});
}

TEST_F(MSSQLDatabaseTreeTest, TheExecuteProcedureSheetListsTheParametersAndBuildsTheCall)
{
    MSSQLUITest::RecordingDialogs dialogs;
    MSSQLExecuteStoredProcedureWindowController sheet;
    sheet.setDbc(m_fixture.details(QStringLiteral("shop")));
    // Both names contain a blank, so they must appear in brackets in the heading.
    sheet.setSchema(QStringLiteral("my schema"));
    sheet.setProcedureName(QStringLiteral("p 1"));
    QSignalSpy loaded(&sheet, &MSSQLExecuteStoredProcedureWindowController::parametersLoaded);
    sheet.windowDidLoad();
    EXPECT_EQ(sheet.procedureDisplayTextField()->text(), QStringLiteral("Execute [my schema].[p 1] with the following parameters:"));
    // Accept stays off until the parameters are known, because the call cannot be built without
    // them.
    EXPECT_FALSE(sheet.acceptButton()->isEnabled());
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !loaded.isEmpty(); }, std::chrono::seconds(20)));
    ASSERT_EQ(sheet.parameters().size(), 2);
    EXPECT_TRUE(sheet.acceptButton()->isEnabled());
    // The column is asked for in another mix of capitals and still found, so identifiers are
    // compared without regard to case; one that is unknown gives the text unknown.
    EXPECT_EQ(sheet.objectValue(QStringLiteral("parameter NAME"), 0).toString(), QStringLiteral("@customer"));
    EXPECT_EQ(sheet.objectValue(QStringLiteral("Parameter output"), 0).toString(), QStringLiteral("No"));
    EXPECT_EQ(sheet.objectValue(QStringLiteral("Parameter output"), 1).toString(), QStringLiteral("Yes"));
    EXPECT_EQ(sheet.objectValue(QStringLiteral("Something else"), 1).toString(), QStringLiteral("unknown"));
    // No value and no NULL: left out; NULL ticked: passed as NULL.
    EXPECT_FALSE(sheet.generatedQuery().contains(QStringLiteral("@customer =")));
    // Row 0 is taken through all its states: left out, passed as NULL, and passed as the typed 42,
    // which goes without quotes because the parameter is an int.
    sheet.setObjectValue(true, QStringLiteral("Parameter pass null"), 0);
    EXPECT_TRUE(sheet.generatedQuery().contains(QStringLiteral("@customer = NULL"))) << sheet.generatedQuery().toStdString();
    // The tick is taken back before a value is typed, so the call that follows is built from the
    // value alone.
    sheet.setObjectValue(false, QStringLiteral("Parameter pass null"), 0);
    sheet.setObjectValue(QStringLiteral("42"), QStringLiteral("Parameter value"), 0);
    EXPECT_TRUE(sheet.generatedQuery().contains(QStringLiteral("@customer = 42"))) << sheet.generatedQuery().toStdString();

    // A failed load is shown and leaves Accept off.
    {
        std::lock_guard guard(m_fixture.mutex);
        m_fixture.failing = QRegularExpression(QStringLiteral("sys.parameters"));
    }
    MSSQLExecuteStoredProcedureWindowController failing;
    failing.setDbc(m_fixture.details(QStringLiteral("shop")));
    failing.setSchema(QStringLiteral("dbo"));
    failing.setProcedureName(QStringLiteral("GetOrders"));
    QSignalSpy failed(&failing, &MSSQLExecuteStoredProcedureWindowController::parametersLoaded);
    failing.windowDidLoad();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !failed.isEmpty(); }, std::chrono::seconds(20)));
    // The signal came although the load failed, so it marks the end of loading and not success;
    // the button is what tells the two apart.
    EXPECT_FALSE(failing.acceptButton()->isEnabled());
    EXPECT_TRUE(dialogs.alerts.last().contains(QStringLiteral("Invalid object name"))) << dialogs.alerts.last().toStdString();
    {
        std::lock_guard guard(m_fixture.mutex);
        m_fixture.failing = QRegularExpression();
    }
}

TEST_F(MSSQLDatabaseTreeTest, TheAgentFolderListsJobsThatStartAndStopAndAzureDatabasesListFederations)
{
    MSSQLUITest::RecordingDialogs dialogs;
    // Forgets versions learned by earlier tests, so this root has to ask the server again.
    MSSQLVersionCache::clear();
    m_fixture.agentAvailable = true;
    const auto root = loadedRoot(m_fixture.details());
    // Switched off again once the root has its folder, which stays in the tree that is already
    // loaded.
    m_fixture.agentAvailable = false;
    const QBDatabaseTreeEntryList shown = children(root);
    ASSERT_FALSE(shown.isEmpty());
    // The folder comes after the databases, so it is looked for at the end of the list.
    const auto agent = std::dynamic_pointer_cast<MSSQLDatabaseTreeEntrySectionAgent>(shown.last());
    ASSERT_TRUE(agent);
    EXPECT_EQ(agent->displayName(), QStringLiteral("SQL Server Agent"));
    ASSERT_TRUE(load(agent));
    // The agent folder holds the jobs one level further down, so two loads are needed to reach
    // them.
    const QBDatabaseTreeEntryPointer jobs = children(agent).value(0);
    ASSERT_TRUE(jobs);
    ASSERT_TRUE(load(jobs));
    ASSERT_EQ(children(jobs).size(), 2);
    const auto job = std::dynamic_pointer_cast<MSSQLDatabaseTreeEntryAgentJob>(children(jobs).first());
    ASSERT_TRUE(job);
    EXPECT_EQ(job->displayName(), QStringLiteral("Nightly backup"));

    // Start and stop send their procedure with the job's id; a failure is shown.
    QBDatabaseTreeViewController panel;
    auto helper = std::make_unique<MSSQLDatabaseTreeContextHelper>(&panel, &panel);
    m_fixture.server.clearRecords();
    // Both actions have the same shape, so one loop runs them through member pointers, with a new
    // spy each time to wait for that action alone.
    for (const auto action : {&MSSQLDatabaseTreeContextHelper::startSQLAgentJob, &MSSQLDatabaseTreeContextHelper::stopSQLAgentJob}) {
        QSignalSpy finished(helper.get(), &QBDatabaseTreeContextHelper::backgroundActionFinished);
        (helper.get()->*action)(QVariant::fromValue(QBDatabaseTreeEntryPointer(job)));
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !finished.isEmpty(); }, std::chrono::seconds(20)));
    }
    // sp_st is the common start of both procedure names; the joined text checks their order and
    // that each was sent once with the job's id.
    EXPECT_EQ(m_fixture.batchesLike(QStringLiteral("sp_st")).join(u'|').toStdString(),
              "EXEC msdb.dbo.sp_start_job @job_id = N'6F9619FF-8B86-D011-B42D-00C04FC964FF';|"
              "EXEC msdb.dbo.sp_stop_job @job_id = N'6F9619FF-8B86-D011-B42D-00C04FC964FF';");

    // Azure: no agent, but each database lists its federations.
    {
        std::lock_guard guard(m_fixture.mutex);
        m_fixture.version = QStringLiteral("Microsoft SQL Azure (RTM) - 12.0.2000.8");
    }
    MSSQLVersionCache::clear();
    // The agent would answer again here, so its absence below comes from the Azure version and not
    // from the server's silence.
    m_fixture.agentAvailable = true;
    const auto azure = loadedRoot(m_fixture.details());
    m_fixture.agentAvailable = false;
    EXPECT_FALSE(std::dynamic_pointer_cast<MSSQLDatabaseTreeEntrySectionAgent>(children(azure).last()));
    const QBDatabaseTreeEntryPointer database = children(azure).value(0);
    ASSERT_TRUE(load(database));
    // Federations follow the usual sections, and so are the last child.
    const QBDatabaseTreeEntryPointer federations = children(database).last();
    ASSERT_EQ(federations->displayName(), QStringLiteral("Federations"));
    ASSERT_TRUE(load(federations));
    const auto federation = std::dynamic_pointer_cast<MSSQLDatabaseTreeEntryFederation>(children(federations).value(0));
    ASSERT_TRUE(federation);
    EXPECT_EQ(federation->displayName(), QStringLiteral("orders"));
    EXPECT_EQ(federation->distributionName, QStringLiteral("cid"));
    EXPECT_EQ(federation->distributionDataType, QStringLiteral("int"));
    EXPECT_EQ(federation->distributionType, QStringLiteral("RANGE"));
    // A round trip of one entry, because the large archive test runs on a server that has no
    // federations.
    const QVariantMap archived = federation->dictionaryRepresentation();
    const auto restored = std::dynamic_pointer_cast<MSSQLDatabaseTreeEntryFederation>(
        QBDatabaseTreeEntry::treeEntryFromDictionaryRepresentation(archived, federation->dbc()));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->distributionDataType, QStringLiteral("int"));
}

// The value becomes part of the statement's text, so it has to fit the form of the key's type
// completely. Each case gives the text expected for a good value, or nothing for one that must be
// refused.
TEST(MSSQLFederationSheet, TheStatementTakesOnlyAValueOfTheKeysOwnForm)
{
    registerMorrowMSSQLCore();
    MSSQLDatabaseConnectionDetails dbc;
    struct Case {
        QString federation, distribution, type, value;
        QString statement; // empty: refused
    };
    const QList<Case> cases{
        {"orders", "cid", "int", "42", "USE FEDERATION orders(cid=42) WITH RESET, FILTERING=OFF"},
        {"orders", "cid", "bigint", " -7 ", "USE FEDERATION orders(cid=-7) WITH RESET, FILTERING=OFF"},
        {"orders", "cid", "int", "42; DROP TABLE t", ""},
        {"orders", "cid", "int", "", ""},
        {"my fed", "c]d", "uniqueidentifier", "6F9619FF-8B86-D011-B42D-00C04FC964FF",
         "USE FEDERATION [my fed]([c]]d]='6F9619FF-8B86-D011-B42D-00C04FC964FF') WITH RESET, FILTERING=OFF"},
        {"orders", "cid", "uniqueidentifier", "x'); DROP", ""},
        {"orders", "cid", "varbinary(900)", "0x01AB", "USE FEDERATION orders(cid=0x01AB) WITH RESET, FILTERING=OFF"},
        {"orders", "cid", "varbinary", "01AB", ""},
        {"orders", "cid", "nvarchar(20)", "a", ""},
    };
    for (const Case& test : cases) {
        QBError error;
        const std::optional<QString> made = MSSQLFederationMemberConnectionWindowController::federationStatement(
            test.federation, test.distribution, test.type, test.value, dbc, &error);
        if (test.statement.isEmpty()) {
            EXPECT_FALSE(made) << test.value.toStdString();
            // A refusal always comes with a text to show.
            EXPECT_FALSE(error.localizedDescription().isEmpty());
        } else {
            EXPECT_EQ(made.value_or(QString()), test.statement);
        }
    }
}

TEST_F(MSSQLDatabaseTreeTest, TheFederationSheetConnectsOnItsOwnCopyAndNamesTheNewRoot)
{
    MSSQLUITest::RecordingDialogs dialogs;
    const auto opener = m_fixture.details(QStringLiteral("shop"));
    MSSQLFederationMemberConnectionWindowController sheet;
    sheet.setDbc(opener);
    sheet.federationNameTextField()->setText(QStringLiteral("orders"));
    sheet.distributionNameTextField()->setText(QStringLiteral("cid"));
    sheet.distributionDataTypeTextField()->setText(QStringLiteral("int"));
    int code = -1;
    sheet.beginSheetModalForWindow(nullptr, [&code](int returned) { code = returned; });
    sheet.distributionValueTextField()->setText(QStringLiteral("42; DROP"));
    // The value does not fit an int, so the sheet stays open and shows an alert.
    sheet.onAccept();
    EXPECT_EQ(code, -1);
    EXPECT_FALSE(dialogs.alerts.isEmpty());

    QSignalSpy finished(&sheet, &MSSQLFederationMemberConnectionWindowController::acceptFinished);
    sheet.distributionValueTextField()->setText(QStringLiteral("42"));
    sheet.onAccept();
    // Waits for the code to change, since the sheet ends only when the connection attempt has
    // succeeded.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return code != -1; }, std::chrono::seconds(20)));
    EXPECT_EQ(code, QBModalResponseOK);
    const auto member = std::dynamic_pointer_cast<MSSQLDatabaseConnectionDetails>(sheet.dbc());
    ASSERT_TRUE(member);
    EXPECT_EQ(member->federationStatement(), QStringLiteral("USE FEDERATION orders(cid=42) WITH RESET, FILTERING=OFF"));
    // The sheet writes the statement to its own copy. On the opener's details it would send every
    // later query of that tree to the member.
    EXPECT_TRUE(opener->federationStatement().isEmpty());

    auto root = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryServer>();
    root->setDbc(member);
    m_keep.append(root);
    // The root needs nothing but the details from the sheet to show the federation in its name.
    EXPECT_EQ(root->displayName(), QStringLiteral("127.0.0.1: orders"));
}

TEST_F(MSSQLDatabaseTreeTest, ExportWindowGetsTheObjectExporters)
{
    MSSQLDatabaseTreeContextHelper helper(nullptr);
    QStringList types;
    for (const MorrowExportObjectMapping& mapping : helper.exportObjectMappers()) {
        types.append(mapping.objectType);
        EXPECT_TRUE(mapping.exporter) << mapping.objectType.toStdString();
    }
    // The order is part of the check: types come first and functions last, and each kind must have
    // an exporter.
    EXPECT_EQ(types, (QStringList{QStringLiteral("Type"), QStringLiteral("Table"), QStringLiteral("View"),
                                  QStringLiteral("Procedure"), QStringLiteral("Function")}));
}

// Its parameter goes to the screenshot theme as the first argument, so each scene is taken once
// for every value.
class MSSQLTreeScreenshot : public ::testing::TestWithParam<bool> {};

} // namespace

TEST_P(MSSQLTreeScreenshot, TheActionSheets)
{
    const MorrowTest::EditorScreenshotTheme theme(GetParam(), false);
    registerMorrowMSSQLCore();
    registerMorrowMSSQLUI();
    MSSQLUITest::RecordingDialogs dialogs;
    MSSQLTreeFixture fixture;
    ASSERT_TRUE(fixture.started);
    // Shows the widget, gives it 100 ms to lay itself out and saves a picture. The theme's suffix
    // keeps the pictures of the two runs apart.
    const auto shoot = [&](QWidget& sheet, const QString& name) {
        sheet.show();
        MorrowTest::pumpEvents(std::chrono::milliseconds(100));
        EXPECT_TRUE(sheet.grab().save(MorrowTest::screenshotPath(name + theme.suffix())));
    };

    MSSQLRenameTableWindowController rename(QStringLiteral("Orders"));
    // Contains a blank, which the sheet refuses on accept; here it is only shown and never
    // accepted.
    rename.renameTableView()->setTableName(QStringLiteral("order items"));
    shoot(rename, QStringLiteral("mssql-rename-table"));

    MSSQLCreateDatabaseWindowController createDatabase;
    createDatabase.setDbc(fixture.details());
    createDatabase.databaseNameTextField()->setText(QStringLiteral("Sales archive"));
    shoot(createDatabase, QStringLiteral("mssql-create-database"));

    MSSQLExecuteStoredProcedureWindowController execute;
    execute.setDbc(fixture.details(QStringLiteral("shop")));
    execute.setSchema(QStringLiteral("dbo"));
    execute.setProcedureName(QStringLiteral("GetOrders"));
    // Made before the sheet is shown, because showing it starts the load of the parameters.
    QSignalSpy loaded(&execute, &MSSQLExecuteStoredProcedureWindowController::parametersLoaded);
    execute.show();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !loaded.isEmpty(); }, std::chrono::seconds(20)));
    // One row has a value and the other a NULL tick, so the picture shows both ways of filling in
    // a parameter.
    execute.setObjectValue(QStringLiteral("42"), QStringLiteral("Parameter value"), 0);
    execute.setObjectValue(true, QStringLiteral("Parameter pass null"), 1);
    shoot(execute, QStringLiteral("mssql-execute-procedure"));

    MSSQLFederationMemberConnectionWindowController federation;
    federation.setDbc(fixture.details(QStringLiteral("shop")));
    federation.federationNameTextField()->setText(QStringLiteral("orders"));
    federation.distributionNameTextField()->setText(QStringLiteral("cid"));
    federation.distributionTypeTextField()->setText(QStringLiteral("RANGE"));
    federation.distributionDataTypeTextField()->setText(QStringLiteral("int"));
    federation.distributionValueTextField()->setText(QStringLiteral("42"));
    shoot(federation, QStringLiteral("mssql-federation-member"));

    QBDatabaseTreeViewController panel;
    MSSQLDatabaseTreeContextHelper helper(&panel, &panel);
    auto table = MSSQLDatabaseTreeEntryDatabaseTable::create({QStringLiteral("dbo"), QStringLiteral("Orders")});
    table->setDbc(fixture.details(QStringLiteral("shop")));
    helper.confirmDropTable(QVariant::fromValue(QBDatabaseTreeEntryPointer(table)));
    QBSQLPreviewSQLConfirmWindowController* drop = helper.sqlConfirmWindow();
    ASSERT_TRUE(drop);
    drop->windowDidLoad();
    // The picture should show the statement and not the loading state.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !drop->isLoading(); }));
    drop->resize(720, 400);
    shoot(*drop, QStringLiteral("mssql-drop-table"));
    drop->onCancel();
    // The fixture is a local here and there is no TearDown to settle runs, so the connections are
    // released while the server still stands.
    MorrowDatabaseConnectionPool::releaseAllConnections();
}

TEST_P(MSSQLTreeScreenshot, TheMainWindowWithTheTreeOpenOnAServer)
{
    const MorrowTest::EditorScreenshotTheme theme(GetParam(), false);
    registerMorrowMSSQLCore();
    registerMorrowMSSQLUI();
    MSSQLTreeFixture fixture;
    ASSERT_TRUE(fixture.started);
    auto dbc = fixture.details();
    dbc->setAlias(QStringLiteral("Shop"));
    // Set before the document is made, so its query tabs are built by this factory.
    SQLDocument::setTabFactory([] { return new QBQueryTabViewController(); });

    QBDocumentController controller;
    Document* document = controller.newDocument();
    document->openDBC(dbc);
    document->addQueryTabWithText(QStringLiteral("SELECT TOP 100 id, total\nFROM dbo.Orders\nORDER BY id;"), QStringLiteral("Query 1"), dbc);
    document->window()->resize(1280, 800);
    document->window()->show();
    QBDatabaseTreeViewController* tree = document->databaseTreeViewController();
    ASSERT_TRUE(tree);
    QBDatabaseTreeModel* model = tree->treeWrapperViewController()->treeModel();
    const auto named = [](const QBDatabaseTreeEntryPointer& entry, const QString& name) -> QBDatabaseTreeEntryPointer {
        for (const QBDatabaseTreeEntryPointer& one : entry ? entry->childTreeEntries().value_or(QBDatabaseTreeEntryList()) : QBDatabaseTreeEntryList()) {
            if (one->displayName() == name)
                return one;
        }
        return nullptr;
    };
    // Opens an entry through the view and waits for its children, so each level can be looked up
    // by name in the one above it.
    const auto open = [&](const QBDatabaseTreeEntryPointer& entry) { return MorrowTest::expandInTree(tree, entry); };
    const auto shoot = [&](const QString& name) {
        MorrowTest::pumpEvents(std::chrono::milliseconds(100));
        EXPECT_TRUE(document->window()->grab().save(MorrowTest::screenshotPath(name + theme.suffix())));
    };
    // The root appears in the model some time after openDBC, so it has to be waited for.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !model->rootEntries().isEmpty(); }, std::chrono::seconds(20)));
    const QBDatabaseTreeEntryPointer root = model->rootEntries().first();
    ASSERT_TRUE(open(root));
    const QBDatabaseTreeEntryPointer sales = named(root, QStringLiteral("sales"));
    ASSERT_TRUE(open(sales));
    const QBDatabaseTreeEntryPointer tables = named(sales, QStringLiteral("Tables"));
    ASSERT_TRUE(open(tables));
    const QBDatabaseTreeEntryPointer orders = named(tables, QStringLiteral("dbo.Orders"));
    ASSERT_TRUE(open(orders));
    for (const QBDatabaseTreeEntryPointer& section : orders->childTreeEntries().value_or(QBDatabaseTreeEntryList()))
        ASSERT_TRUE(open(section)) << section->displayName().toStdString();
    // Follows the first section, the columns, to its first entry, so the picture shows a selected
    // column.
    tree->outlineView()->selectionModel()->select(model->indexForEntry(orders->childTreeEntries()->first()->childTreeEntries()->first().get()),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    shoot(QStringLiteral("mssql_tree_table"));

    // Closes the long list of tables to make room for the sections of the second picture.
    tree->outlineView()->collapse(model->indexForEntry(tables.get()));
    const QBDatabaseTreeEntryPointer views = named(sales, QStringLiteral("Views"));
    ASSERT_TRUE(open(views));
    const QBDatabaseTreeEntryPointer programmability = named(sales, QStringLiteral("Programmability"));
    ASSERT_TRUE(open(programmability));
    for (const QBDatabaseTreeEntryPointer& section : programmability->childTreeEntries().value_or(QBDatabaseTreeEntryList())) {
        ASSERT_TRUE(open(section));
        for (const QBDatabaseTreeEntryPointer& inner : section->childTreeEntries().value_or(QBDatabaseTreeEntryList())) {
            // Procedures and the inner folders can be opened; entries without children are passed
            // over, because opening them would fail the ASSERT.
            if (inner->canHaveChildren()) {
                ASSERT_TRUE(open(inner)) << inner->displayName().toStdString();
            }
        }
    }
    shoot(QStringLiteral("mssql_tree_programmability"));
    document->window()->close();
    // Ends the background refreshes of the open tree before the fixture's server is destroyed with
    // this function.
    settleMSSQLTreeRuns();
}

// Runs each scene with both values of the parameter.
INSTANTIATE_TEST_SUITE_P(Palettes, MSSQLTreeScreenshot, ::testing::Values(false, true));
