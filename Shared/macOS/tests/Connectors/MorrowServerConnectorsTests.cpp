#include "Application/AppDelegate.h"
#include "Connectors/MorrowConnectorUnavailableWindow.h"
#include "Connectors/MorrowServerConnectors.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Connections/MorrowLoadedClasses.h>
#include <MorrowHelpers/Connections/SQLRecentConnectionProtocol.h>
#include <MorrowHelpers/Registration/MorrowRegistrationHelper.h>
#include <QBSharedOSX/Registration/MorrowInterfaceOperations.h>

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

// Once loaded, each connector's own entry answers what its description said
// before: the registry's title and type, the saved-connection class and its
// list, the connection window's class; and it passes the start-up check of
// its interface operations.
TEST(ServerConnectors, EachLoadsAndItsEntryAnswersWhatItsDescriptionSaid)
{
    AppDelegate::initialize();
    const QList<std::shared_ptr<MorrowLazyConnectionRegistration>> entries = MorrowServerConnectors::registrations();
    // The number is pinned, so adding or removing a connector means changing it here. It also
    // keeps an empty list from passing the loop below without a single check.
    ASSERT_EQ(entries.size(), 7);
    for (const std::shared_ptr<MorrowLazyConnectionRegistration>& entry : entries) {
        const MorrowConnectorLibrary::Description& description = entry->library()->description();
        SCOPED_TRACE(description.connectionType.toStdString());
        // A failed load gives null and leaves its reason in error(), so the next check prints that
        // text and stops before the pointer is used.
        const MorrowConnectionRegistrationObjectPtr loaded = entry->library()->load();
        ASSERT_NE(loaded, nullptr) << entry->library()->error().toStdString();
        EXPECT_TRUE(entry->library()->isLoaded());
        EXPECT_EQ(loaded->displayString(), description.title);
        EXPECT_EQ(loaded->connectionType(), std::optional<QString>(description.connectionType));
        // Window classes are compared by name, so this test needs no header of any connector's
        // window.
        EXPECT_EQ(loaded->connectionWindowControllerClass().className, description.windowClass);
        // The lazy entry answers as the loaded one from now on.
        EXPECT_EQ(entry->connectionWindowControllerClass().className, description.windowClass);
        EXPECT_EQ(entry->recentConnectionClass().className, loaded->recentConnectionClass().className);
        // Looked up by name and not through the entry, so the description's class name, list key
        // and type must agree with what is registered under that name after the load.
        const std::optional<MorrowRecentConnectionClass> saved = MorrowLoadedClasses::recentConnectionClassNamed(description.savedConnectionClass);
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(saved->listKey, description.listKey);
        // The member is a callable that can be unset, so it is tested before it is called;
        // dbcClass below is handled the same way.
        ASSERT_TRUE(saved->connectionType);
        EXPECT_EQ(saved->connectionType(), std::optional<QString>(description.connectionType));
        // The stand-in was replaced by the connector's own class.
        ASSERT_TRUE(saved->dbcClass);
        // For a connector that cannot load, the same call gives null, as the last test shows, so a
        // non-null result means that the connector's class is behind it.
        EXPECT_NE(saved->dbcClass(), nullptr);
        EXPECT_EQ(MorrowInterfaceOperations::problemsOfRegistrations({loaded}), QStringList());
    }
    // The loop has loaded all the entries by now, so loading them once more must report no problem
    // either.
    EXPECT_EQ(MorrowServerConnectors::loadAll(), QStringList());
    EXPECT_EQ(AppDelegate::interfaceProblems(), QStringList()) << AppDelegate::interfaceProblems().join(u'\n').toStdString();
}

// A saved connection read through the stand-in of its connector's class
// loads the connector and is the connector's own.
TEST(ServerConnectors, ASavedConnectionReadThroughTheStandInIsTheConnectorsOwn)
{
    AppDelegate::initialize();
    const std::shared_ptr<MorrowConnectorLibrary> library = MorrowServerConnectors::library(QStringLiteral("PostgreSQL"));
    ASSERT_NE(library, nullptr);
    std::shared_ptr<MorrowLazyConnectionRegistration> entry;
    for (const std::shared_ptr<MorrowLazyConnectionRegistration>& candidate : MorrowServerConnectors::registrations()) {
        // Entries are matched by the identity of the library object, not by the type name:
        // library() and registrations() have to share one object per connector. If they did not,
        // entry would stay null and the check below would stop the test.
        if (candidate->library() == library)
            entry = candidate;
    }
    ASSERT_NE(entry, nullptr);
    const MorrowRecentConnectionClass standIn = entry->standInSavedConnectionClass();
    EXPECT_EQ(standIn.className, QStringLiteral("PostgresRecentConnection"));
    EXPECT_EQ(standIn.superclassName, QStringLiteral("SQLRecentConnection"));
    EXPECT_EQ(standIn.connectionType(), std::optional<QString>(QStringLiteral("PostgreSQL")));
    const std::shared_ptr<SQLRecentConnectionProtocol> connection =
        standIn.connectionFromDictionary({{QStringLiteral("connectionId"), QStringLiteral("stand-in-1")},
                                          {QStringLiteral("serverHost"), QStringLiteral("db.example")}});
    ASSERT_NE(connection, nullptr);
    EXPECT_TRUE(library->isLoaded());
    EXPECT_EQ(connection->serverHost(), QStringLiteral("db.example"));
    const std::shared_ptr<MorrowDBC> details = connection->createDatabaseConnectionDetails();
    ASSERT_NE(details, nullptr);
    const std::shared_ptr<MorrowDBC> fresh = standIn.dbcClass();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(typeid(*details), typeid(*fresh));
}

// A connector that cannot be loaded says why in its connection window, and
// makes no details nor saved connections; the rest goes on.
TEST(ServerConnectors, AConnectorThatCannotLoadSaysWhyInItsConnectionWindow)
{
    // The expected text must show up in the window's message and in the library's error alike: the
    // file name when the library is missing, the call's name when the library is there but lacks
    // the call.
    struct Case {
        const char* name;
        QStringList libraries;
        QString call;
        QString expected;
    };
    // The second case needs a library that exists but has no such registration call. If this file
    // is not found the name stays empty and the test stops, since the case would otherwise fail
    // for the reason of the first one.
    const QString helpers = QFileInfo(QDir(MorrowConnectorLibrary::libraryFolder()).filePath(QStringLiteral("libMorrowHelpers.so"))).exists()
        ? QStringLiteral("MorrowHelpers")
        : QString();
    ASSERT_FALSE(helpers.isEmpty()) << "the kit's folder is not found";
    const Case cases[] = {
        {"a library missing", {QStringLiteral("MorrowNoSuchConnector")}, QStringLiteral("registerMorrowNoSuchConnector"),
         QStringLiteral("libMorrowNoSuchConnector.so")},
        {"its registration call missing", {helpers}, QStringLiteral("registerMorrowNoSuchConnector"),
         QStringLiteral("registerMorrowNoSuchConnector")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        MorrowConnectorLibrary::Description description;
        description.connectionType = QStringLiteral("Nowhere");
        description.title = QStringLiteral("Nowhere DB");
        description.savedConnectionClass = QStringLiteral("NowhereRecentConnection");
        description.listKey = QStringLiteral("NowhereRecentConnections");
        description.windowClass = QStringLiteral("NowhereConnectionWindowController");
        // Library names are given bare: MorrowNoSuchConnector is reported as
        // libMorrowNoSuchConnector.so.
        description.libraries = test.libraries;
        description.registrationCalls = {test.call};
        description.registrationEntry = QStringLiteral("nowhereConnectionRegistration");
        MorrowLazyConnectionRegistration entry(std::make_shared<MorrowConnectorLibrary>(description));
        // Its description answers without loading.
        EXPECT_EQ(entry.displayString(), QStringLiteral("Nowhere DB"));
        EXPECT_EQ(entry.connectionType(), std::optional<QString>(QStringLiteral("Nowhere")));
        const MorrowConnectionWindowControllerClass windowClass = entry.connectionWindowControllerClass();
        EXPECT_EQ(windowClass.className, QStringLiteral("NowhereConnectionWindowController"));
        ASSERT_TRUE(windowClass.create);
        // A failed load still gives a window, one that only explains; the unique_ptr deletes it at
        // the end of the round.
        std::unique_ptr<QObject> window(windowClass.create());
        auto* unavailable = dynamic_cast<MorrowConnectorUnavailableWindow*>(window.get());
        ASSERT_NE(unavailable, nullptr);
        EXPECT_TRUE(unavailable->message().contains(QStringLiteral("Nowhere DB"))) << unavailable->message().toStdString();
        EXPECT_TRUE(unavailable->message().contains(test.expected)) << unavailable->message().toStdString();
        EXPECT_EQ(unavailable->dbc(), nullptr);
        EXPECT_FALSE(entry.library()->isLoaded());
        EXPECT_TRUE(entry.library()->error().contains(test.expected)) << entry.library()->error().toStdString();
        // The saved-connection class can still be asked for after the failure. Its calls answer
        // null, so code that uses them has to expect that.
        const MorrowRecentConnectionClass saved = entry.recentConnectionClass();
        EXPECT_EQ(saved.dbcClass(), nullptr);
        EXPECT_EQ(saved.connectionFromDictionary({{QStringLiteral("serverHost"), QStringLiteral("h")}}), nullptr);
        const std::optional<MorrowSampleHelperClass> samples = entry.sampleHelperClass();
        // The sample helper is present even without the connector and must have a callable list,
        // which is then empty.
        ASSERT_TRUE(samples && samples->sampleDatabases);
        EXPECT_TRUE(samples->sampleDatabases().isEmpty());
    }
}
