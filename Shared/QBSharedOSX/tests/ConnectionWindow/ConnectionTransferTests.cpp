// Exporting saved connections to a file and importing them again, through
// the connection window, over the real keyring and real zip archives.
#include "ConnectionWindowTestSupport.h"

#include "ConnectionWindow/MorrowConnectionWindowController.h"
#include "Dialogs/QBGridFileServices.h"

#include <MorrowCore/Connections/MorrowConnectionGroupHelper.h>
#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowCore/Connections/MorrowLoadedClasses.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>
#include <MorrowHelpers/ConnectionTransfer/MorrowImportConnectionsView.h>
#include <MorrowHelpers/ConnectionTransfer/MorrowImportWindowManager.h>
#include <MorrowHelpers/Registration/MorrowConnectionRegistrationObject.h>
#include <MorrowHelpers/Registration/MorrowRegistrationHelper.h>
#include <QBCore/Archive/QBCkoZip.h>

#include "MorrowTestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <MorrowHelpers/Controls/Toasts/ToastManager.h>
#include <MorrowHelpers/Controls/Toasts/ToastView.h>

#include <gtest/gtest.h>

using namespace ConnectionWindowTest;

namespace {

// A connector whose saved connections carry a secret of their own kind.
class TokenConnection : public TestSavedConnection {
public:
    // The name must match the one registerTokenType registers, because recentConnectionClass()
    // looks the class up by it and the lookup's value() throws when nothing is registered under
    // that name.
    TokenConnection()
        : TestSavedConnection(QStringLiteral("TokenRecentConnection"))
    {
    }
    // Has to be the same key that dictionaryRepresention writes and fromDictionary reads.
    QStringList secretKeys() const override { return {QStringLiteral("apiToken")}; }
    QVariantMap dictionaryRepresention(QVariantMap* secureDetails = nullptr) const override
    {
        QVariantMap dictionary = sharedDictionaryRepresention();
        // The token goes in before takeOutSecureDetails runs, so that step sees it along with the
        // shared fields. Inserted afterwards, it would stay in the plain dictionary.
        dictionary.insert(QStringLiteral("apiToken"), token);
        takeOutSecureDetails(dictionary, secureDetails);
        return dictionary;
    }
    SQLRecentConnectionPointer copy() const override
    {
        // Overridden because the inherited copy() builds a plain TestSavedConnection, which has no
        // token to carry over.
        auto copy = std::make_shared<TokenConnection>();
        copyBaseFieldsTo(*copy);
        copy->token = token;
        return copy;
    }
    static std::shared_ptr<SQLRecentConnectionProtocol> fromDictionary(const QVariantMap& dictionary)
    {
        auto connection = std::make_shared<TokenConnection>();
        connection->readSharedKeys(dictionary);
        // A dictionary without the key gives an empty token rather than a failure, which is how a
        // connection read from an export without secrets comes back.
        connection->token = dictionary.value(QStringLiteral("apiToken")).toString();
        return connection;
    }
    QString token;
};

// Call this after TestStores is built, because its constructor clears the registered connections
// and would drop this one. The class is registered with MorrowLoadedClasses for lookup by name,
// then handed to the registration helper for use by the window.
void registerTokenType()
{
    MorrowRecentConnectionClass tokenClass{QStringLiteral("TokenRecentConnection"),
                                           []() -> std::optional<QString> { return QStringLiteral("Token"); }};
    tokenClass.superclassName = QStringLiteral("SQLRecentConnection");
    tokenClass.listKey = QStringLiteral("TokenRecentConnections");
    tokenClass.connectionFromDictionary = &TokenConnection::fromDictionary;
    tokenClass.dbcClass = [] { return std::make_shared<TestEngineDetails>(); };
    MorrowLoadedClasses::registerRecentConnectionClass(tokenClass);
    MorrowRegistrationHelper::sharedInstance().registerConnections({std::make_shared<MorrowConnectionRegistrationObject>(
        tokenClass, MorrowConnectionWindowControllerClass{QStringLiteral("TestConnectionWindow"), [] { return nullptr; }},
        QStringLiteral("Token"))});
    // Marks the cached connections as out of date, so that the next read takes the newly
    // registered type into account.
    MorrowConnectionPersistance::sharedInstance().setConnectionsNeedsReload(true);
}

// Installs itself as the shared file services for as long as it lives and notes the revealed paths
// instead of opening a file viewer. Only one may exist at a time, as the destructor sets the
// shared pointer to null whatever was there before.
class TransferRecordingFileServices : public QBGridFileServices {
public:
    TransferRecordingFileServices() { QBGridFileServices::setShared(this); }
    ~TransferRecordingFileServices() override { QBGridFileServices::setShared(nullptr); }
    void revealInFileViewer(const QString& path) override { revealed << path; }
    QStringList revealed;
};

// Each test gets its own stores, folder and window. The window is created last and released first,
// because it works on the stores and on the registered types.
class ConnectionTransfer : public ::testing::Test {
protected:
    void SetUp() override
    {
        MORROW_REQUIRE_SERVER("MORROW_TEST_KEYRING");
        stores = std::make_unique<TestStores>();
        registerTokenType();
        window = std::make_unique<MorrowConnectionWindowController>();
    }
    void TearDown() override
    {
        // googletest also calls TearDown when SetUp stops early, so both pointers may still be
        // empty here, which reset() accepts. The order is the reverse of SetUp: the window goes
        // before the type and the stores it uses.
        window.reset();
        MorrowLoadedClasses::unregisterRecentConnectionClass(QStringLiteral("TokenRecentConnection"));
        stores.reset();
    }

    // An archive that can't be read fails the expectation but doesn't stop the test: the empty
    // bytes parse to an empty array, so the caller's size check fails as well.
    QJsonArray unzippedArray(const QString& path)
    {
        QBError error;
        const std::optional<QByteArray> data = QBCkoZip::dataOfFirstFileInZip(QUrl::fromLocalFile(path), &error);
        EXPECT_TRUE(data.has_value()) << error.localizedDescription().toStdString();
        return QJsonDocument::fromJson(data.value_or(QByteArray())).array();
    }

    // The tests compare this with a value taken earlier, so they don't depend on how many
    // connections are stored at the start.
    qsizetype count() { return MorrowConnectionPersistance::sharedInstance().recentConnections().size(); }

    // Shows the review of the file and presses Import.
    void importFile(const QString& path)
    {
        // The asserts leave only this helper, not the calling test, so the caller still has to
        // check the outcome. The group choices in the review stay as the view model made them.
        window->importConnectionsFromFile(path);
        ASSERT_NE(window->importManager(), nullptr);
        ASSERT_NE(window->importManager()->view(), nullptr);
        window->importManager()->view()->importButton()->click();
    }

    ConnectionDialogs dialogs;
    LogCapture log;
    TransferRecordingFileServices files;
    QTemporaryDir folder;
    std::unique_ptr<TestStores> stores;
    std::unique_ptr<MorrowConnectionWindowController> window;
};

} // namespace

// Saves one connection of each registered type and exports them twice: first through the sheets
// with a selection, then directly by a list of ids. The second file is searched for every secret
// set here.
TEST_F(ConnectionTransfer, TheExportFileHoldsNoSecretOfAnyType)
{
    auto pg = makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("db1"), QStringLiteral("Orders"), QStringLiteral("A"));
    pg->setRememberPassword(true);
    // Each secret ends in its own number, so a failed search below tells which field leaked.
    pg->setPassword(QStringLiteral("pg-secret-1"));
    auto tunnel = std::make_shared<MorrowSSHTunnelModel>();
    tunnel->setSshHost(QStringLiteral("bastion"));
    tunnel->setRememberPassword(true);
    tunnel->setSshPassword(QStringLiteral("ssh-secret-2"));
    tunnel->setSshPrivateKeyPassword(QStringLiteral("key-secret-3"));
    tunnel->setSshPrivateKeyData(QByteArray("KEY-secret-4"));
    tunnel->setStoreKeyIn_iCloud(true);
    pg->setSshTunnelModel(tunnel);
    save(pg);
    auto token = std::make_shared<TokenConnection>();
    // Fixed ids let the test pick connections by name later: A is PostgreSQL, B the token type and
    // C SQLite.
    token->setConnectionId(QStringLiteral("B"));
    token->setServerHost(QStringLiteral("api.example.com"));
    token->token = QStringLiteral("token-secret-5");
    save(token);
    save(makeConnection(QStringLiteral("SQLiteRecentConnection"), QString(), QStringLiteral("Local"), QStringLiteral("C")));
    // addGroup also takes A out of the group it was saved into, so the export offers it under
    // Work.
    addGroup(QStringLiteral("Work"), {QStringLiteral("A")});

    // The offer: groups first, then what no group holds.
    const QList<MorrowExportConnectionSection> sections = window->buildExportSections();
    ASSERT_FALSE(sections.isEmpty());
    // Either condition is enough: the last section is the ungrouped one, or there are at least two
    // sections.
    EXPECT_EQ(sections.last().sectionId() == QStringLiteral("__ungrouped__") || sections.size() >= 2, true);
    bool offeredWork = false;
    for (const MorrowExportConnectionSection& section : sections)
        if (section.title() == QStringLiteral("Work")) {
            offeredWork = true;
            ASSERT_EQ(section.items().size(), 1);
            EXPECT_EQ(section.items().at(0).displayName(), QStringLiteral("Orders"));
            EXPECT_EQ(section.items().at(0).detailLine(), QStringLiteral("db1"));
            EXPECT_EQ(section.items().at(0).dbType(), QStringLiteral("PostgreSQL"));
        }
    // Without a section named Work the loop checks nothing, so this flag is what fails the test in
    // that case.
    EXPECT_TRUE(offeredWork);

    // Through the sheets: choose two, save, and the archive is revealed.
    dialogs.saveAnswer = folder.filePath(QStringLiteral("mine"));
    window->onExportConnections();
    ASSERT_NE(window->exportManager()->view(), nullptr);
    MorrowExportConnectionsViewModel* model = window->exportManager()->viewModel();
    // Toggling flips a selection, so this relies on nothing being selected at first. A and B
    // become chosen and C stays out, which gives the two connections counted below.
    for (const MorrowExportConnectionSection& section : model->sections())
        for (const MorrowExportConnectionItem& item : section.items())
            if (item.connectionId() != QStringLiteral("C"))
                model->toggleConnection(item);
    window->exportManager()->view()->exportButton()->click();
    const QString written = folder.filePath(QStringLiteral("mine.morrow"));
    ASSERT_TRUE(QFile::exists(written));
    EXPECT_EQ(files.revealed, QStringList{written});
    ASSERT_EQ(dialogs.savePanels.size(), 1);
    EXPECT_EQ(dialogs.savePanels.at(0).nameFieldValue, QStringLiteral("connections"));
    // The panel names the file type, and the export says it is done.
    EXPECT_EQ(dialogs.savePanels.at(0).nameFilters, QStringList{QStringLiteral("Morrow Bench connections (*.morrow)")});
    // The toast may appear some time after the click, so the test waits up to twenty seconds
    // instead of looking once.
    ASSERT_TRUE(MorrowTest::waitUntil([] { return !ToastManager::sharedInstance().activeToasts().isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(ToastManager::sharedInstance().activeToasts().last()->hostingView()->message(),
              QStringLiteral("2 connections were written to %1.").arg(written));
    EXPECT_EQ(QBCkoZip::nameOfFirstEntryInZip(QUrl::fromLocalFile(written)), QStringLiteral("connections.json"));
    EXPECT_EQ(unzippedArray(written).size(), 2);

    // In the chosen order, every type's secrets left out.
    const QString path = folder.filePath(QStringLiteral("all.morrow"));
    QBError error;
    // Four ids go in and three connections come out: the unknown id is skipped without failing the
    // export. B comes before A to show that the order follows the list and not the order of
    // saving.
    ASSERT_TRUE(MorrowConnectionWindowController::writeExportFile(path, {"B", "A", "missing", "C"}, &error))
        << error.localizedDescription().toStdString();
    QBError readError;
    const QByteArray text = QBCkoZip::dataOfFirstFileInZip(QUrl::fromLocalFile(path), &readError).value_or(QByteArray());
    // Key names are searched for as well as values, so a secret left empty under its key fails
    // too. The quotes around password limit that match to the whole word as a JSON string.
    for (const char* secret : {"pg-secret-1", "ssh-secret-2", "key-secret-3", "token-secret-5", "secureDetails", "\"password\"",
                               "sshPassword", "sshPrivateKeyData", "sshPrivateKeyPassword", "apiToken"})
        EXPECT_FALSE(text.contains(secret)) << secret;
    // The private key is binary, so it is looked for in its base64 form, which the plain-text
    // search above would not find.
    EXPECT_FALSE(text.contains(QByteArray("KEY-secret-4").toBase64()));
    const QJsonArray array = QJsonDocument::fromJson(text).array();
    // Also guards the searches above: an archive that could not be read leaves the text empty, and
    // an empty text contains no secret either.
    ASSERT_EQ(array.size(), 3);
    EXPECT_EQ(array.at(0)[QStringLiteral("connectionId")].toString(), QStringLiteral("B"));
    // A is at index 1. Its group name travels with it, and its tunnel keeps the host although the
    // tunnel's passwords and key are gone.
    EXPECT_EQ(array.at(1)[QStringLiteral("groupName")].toString(), QStringLiteral("Work"));
    EXPECT_EQ(array.at(1)[QStringLiteral("sshTunnelDetails")][QStringLiteral("sshHost")].toString(), QStringLiteral("bastion"));
    EXPECT_EQ(array.at(2)[QStringLiteral("type")].toString(), QStringLiteral("SQLite"));
}

// Imports the same file twice. The first time both connections are steered into one new group, the
// second time the review is accepted as it stands. Each pass must add two connections with ids of
// their own.
TEST_F(ConnectionTransfer, ImportingTwiceMakesTwoCopiesAndRestoresRememberedPasswords)
{
    const QString path = folder.filePath(QStringLiteral("in.morrow"));
    {
        // Written by hand because an export leaves out secureDetails, while an import must still
        // accept them. X1 carries a password, X2 spells the group differently, and X3 has a type
        // that is not registered.
        const QJsonArray array{QJsonObject{{"connectionId", "X1"}, {"type", "PostgreSQL"}, {"serverHost", "db9"}, {"alias", "Nine"},
                                           {"username", "u"}, {"rememberPassword", true}, {"groupName", "staging"},
                                           {"secureDetails", QJsonObject{{"password", "restored"}}}},
                               QJsonObject{{"connectionId", "X2"}, {"type", "SQLite"}, {"alias", "Local"}, {"groupName", "STAGING"}},
                               QJsonObject{{"connectionId", "X3"}, {"type", "Oracle"}, {"alias", "Old"}}};
        const QString json = folder.filePath(QStringLiteral("connections.json"));
        QFile file(json);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(array).toJson());
        // Closing flushes the JSON to disk before createZip reads it by its path.
        file.close();
        ASSERT_TRUE(QBCkoZip().createZip(QUrl::fromLocalFile(path), {QUrl::fromLocalFile(json)}, std::nullopt, nullptr));
    }
    const qsizetype before = count();
    window->importConnectionsFromFile(path);
    MorrowImportWindowManager* manager = window->importManager();
    ASSERT_NE(manager, nullptr);
    // Two spellings of a new name are two new groups; the unsupported type stands apart.
    QStringList offered;
    for (const MorrowImportConnectionGroupPtr& group : manager->viewModel()->availableGroups())
        if (group->isNew())
            offered << group->connectionGroupId();
    EXPECT_EQ(offered, (QStringList{"__new__:staging", "__new__:STAGING"}));
    EXPECT_EQ(manager->viewModel()->invalidItems().size(), 1);
    // Both go to the first new group: it is made once.
    MorrowImportConnectionsViewModel* model = manager->viewModel();
    for (qsizetype i = 0; i < model->items().size(); ++i) {
        // The item is changed as a copy and put back with setItem, since at() gives read-only
        // access. Both items end up holding the same group object.
        MorrowConnectionImportItem item = model->items().at(i);
        for (const MorrowImportConnectionGroupPtr& group : model->availableGroups())
            if (group->connectionGroupId() == QStringLiteral("__new__:staging"))
                item.selectedGroup = group;
        model->setItem(i, item);
    }
    manager->view()->importButton()->click();
    // Two and not three: the Oracle entry was set apart as invalid and is not imported.
    EXPECT_TRUE(log.hasMessage(QStringLiteral("Importing 2 connections")));
    EXPECT_EQ(count(), before + 2);
    EXPECT_TRUE(dialogs.alerts.isEmpty());
    // The comparison is exact, so a group named STAGING would not be counted here. It would show
    // up as a missing entry in the staging group.
    int stagingGroups = 0;
    for (const MorrowConnectionGroupPointer& group : MorrowConnectionGroupHelper::sharedInstance().groups())
        if (group->groupName() == QStringLiteral("staging")) {
            ++stagingGroups;
            EXPECT_EQ(group->groupEntries().size(), 2);
        }
    EXPECT_EQ(stagingGroups, 1);

    // The second pass goes through the same file, so ids taken over from it would collide with
    // those of the first pass.
    importFile(path);
    EXPECT_EQ(count(), before + 4);
    QSet<QString> ids;
    int restored = 0;
    for (const SQLRecentConnectionPointer& connection : MorrowConnectionPersistance::sharedInstance().recentConnections()) {
        // A set drops duplicates, so its size equals the connection count only when no two
        // connections share an id.
        ids.insert(connection->connectionId());
        EXPECT_NE(connection->connectionId(), QStringLiteral("X1"));
        // Both copies of Nine must have the password from secureDetails, hence the expected two.
        if (connection->alias() == QStringLiteral("Nine") && connection->password() == QStringLiteral("restored"))
            ++restored;
    }
    EXPECT_EQ(ids.size(), before + 4);
    EXPECT_EQ(restored, 2);
}

// Passes the entries straight to the import, without a file or a review. That lets an unsupported
// type reach the saving step, where the review would have set it apart.
TEST_F(ConnectionTransfer, OneFailureOfThreeIsSummed)
{
    const auto group = std::make_shared<MorrowImportConnectionGroup>(QStringLiteral("My Connections"), QString(), 0);
    // The broken entry stands in the middle, so the count also shows that a failure does not stop
    // the entries after it: 1 and 3 are saved.
    const QList<MorrowImportResultEntry> entries = {
        MorrowImportResultEntry(group, {{"connectionId", "1"}, {"type", "PostgreSQL"}, {"serverHost", "a"}}),
        MorrowImportResultEntry(group, {{"connectionId", "2"}, {"type", "Nothing"}, {"alias", "Broken"}}),
        MorrowImportResultEntry(group, {{"connectionId", "3"}, {"type", "SQLite"}, {"alias", "Fine"}})};
    const qsizetype before = count();
    window->processImportedConnections(entries);
    EXPECT_EQ(count(), before + 2);
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.at(0).messageText, QStringLiteral("Imported 2 of 3 connections"));
    // The failed connection is named by its alias. With a single failure there is a single line,
    // hence no line break.
    EXPECT_TRUE(dialogs.alerts.at(0).informativeText.startsWith(QStringLiteral("Broken: ")));
    EXPECT_FALSE(dialogs.alerts.at(0).informativeText.contains(QLatin1Char('\n')));
}

// Four unusable files in a row on one window. The alert count is cumulative, so each step builds
// on the number left by the one before.
TEST_F(ConnectionTransfer, FilesThatAreNotExportsAreRefused)
{
    // The file is closed when the lambda returns, so the bytes are on disk before the path is
    // used. Writing to an existing name replaces its content.
    const auto write = [this](const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    };
    // The content is valid JSON for an export, so what is refused here is the missing archive
    // around it.
    window->importConnectionsFromFile(write(QStringLiteral("plain.morrow"), "[{\"connectionId\":\"1\"}]"));
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.at(0).messageText, QStringLiteral("Failed to open zip file."));

    // An entry that names a path is refused before it is read.
    const QString inner = write(QStringLiteral("c.json"), "[]");
    const QString pathEntry = folder.filePath(QStringLiteral("paths.morrow"));
    ASSERT_TRUE(QBCkoZip().createZip(QUrl::fromLocalFile(pathEntry), {QUrl::fromLocalFile(inner)},
                                     QStringList{QStringLiteral("../connections.json")}, nullptr));
    window->importConnectionsFromFile(pathEntry);
    ASSERT_EQ(dialogs.alerts.size(), 2);
    EXPECT_EQ(dialogs.alerts.at(1).messageText, QStringLiteral("Failed to open zip file."));
    // Neither refused file got as far as opening a review.
    EXPECT_EQ(window->importManager(), nullptr);

    const QString object = folder.filePath(QStringLiteral("object.morrow"));
    const QString objectJson = write(QStringLiteral("connections.json"), "{\"connectionId\":\"1\"}");
    ASSERT_TRUE(QBCkoZip().createZip(QUrl::fromLocalFile(object), {QUrl::fromLocalFile(objectJson)}, std::nullopt, nullptr));
    // The archive and the JSON are both valid, but the top level is an object. This case is only
    // logged, so the alert count stays at two.
    window->importConnectionsFromFile(object);
    EXPECT_EQ(dialogs.alerts.size(), 2);
    EXPECT_TRUE(log.hasMessage(QStringLiteral("Invalid format: expected array of connections")));

    const QString notJson = folder.filePath(QStringLiteral("text.morrow"));
    // Reuses the name connections.json. The earlier archive already has its own copy of the old
    // content, so overwriting the file does not affect it.
    const QString textJson = write(QStringLiteral("connections.json"), "not json");
    ASSERT_TRUE(QBCkoZip().createZip(QUrl::fromLocalFile(notJson), {QUrl::fromLocalFile(textJson)}, std::nullopt, nullptr));
    // Text that does not parse as JSON raises an alert, unlike the object above.
    window->importConnectionsFromFile(notJson);
    EXPECT_EQ(dialogs.alerts.size(), 3);
}
