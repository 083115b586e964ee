/*
 * Checks the lookup of SQL texts by title in a JSON resource, using small files written to a
 * temporary folder. Contents are cached per path for the whole process, so the tests that write
 * files use a folder of their own. A failed lookup gives no value and fills an error object,
 * except in a helper built without a resource, where the lookup ends the process.
 */
#include "QueryLoaders/QBSystemDatabaseQueryHelper.h"

#include <QBCore/Platform/QBError.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A connector's helper over its own resource.
class ResourceQueries : public QBSystemDatabaseQueryHelper {
public:
    explicit ResourceQueries(const QString& path) : QBSystemDatabaseQueryHelper(nullptr, path) {}
};

// The file is flushed and closed when the local QFile is destroyed on return, so a helper made
// afterwards reads the full contents. Opening with WriteOnly empties an existing file, which lets
// a test replace one.
QString writeFile(const QTemporaryDir& folder, const QString& name, const QByteArray& contents)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    return path;
}

} // namespace

TEST(QBSystemDatabaseQueryHelperTests, TitlesComeTrimmedFromTheConnectorsResource)
{
    QTemporaryDir folder;
    const QString path = writeFile(folder, QStringLiteral("EngineBackingQueries.json"),
                                   R"({"Get_Version": "\n  SELECT version()\n\t", "Broken": 7})");
    const ResourceQueries queries(path);
    EXPECT_EQ(queries.resourcePath(), path);
    EXPECT_TRUE(queries.hasQueryByTitle(QStringLiteral("Get_Version")));
    EXPECT_EQ(queries.queryByTitle(QStringLiteral("Get_Version")), QStringLiteral("SELECT version()"));
    // Values that are not texts are left out.
    EXPECT_FALSE(queries.hasQueryByTitle(QStringLiteral("Broken")));

    QBError error;
    EXPECT_FALSE(queries.queryByTitle(QStringLiteral("List_Users"), &error).has_value());
    EXPECT_EQ(error.localizedDescription(),
              QStringLiteral("There is no catalogue query titled \"List_Users\" in %1.").arg(path));

    // Read once per process: a later change of the file is not seen.
    writeFile(folder, QStringLiteral("EngineBackingQueries.json"), R"({"List_Users": "SELECT 1"})");
    EXPECT_FALSE(ResourceQueries(path).hasQueryByTitle(QStringLiteral("List_Users")));
    // Equal pointers show that both calls share one parsed result instead of holding two equal
    // ones.
    EXPECT_EQ(QBSystemDatabaseQueryHelper::queriesFromResource(path).get(),
              QBSystemDatabaseQueryHelper::queriesFromResource(path).get());
}

TEST(QBSystemDatabaseQueryHelperTests, AMissingOrBrokenResourceAnswersNoTitle)
{
    QTemporaryDir folder;
    const QString notJSON = writeFile(folder, QStringLiteral("broken.json"), "{\"a\": ");
    const QString array = writeFile(folder, QStringLiteral("array.json"), "[\"SELECT 1\"]");
    // Three ways to fail: no file, JSON cut off midway, and valid JSON that is an array. The title
    // a does occur in the cut-off file, so nothing may be salvaged from it.
    for (const QString& path : {folder.filePath(QStringLiteral("missing.json")), notJSON, array}) {
        const ResourceQueries queries(path);
        EXPECT_FALSE(queries.hasQueryByTitle(QStringLiteral("a"))) << qPrintable(path);
        QBError error;
        EXPECT_FALSE(queries.queryByTitle(QStringLiteral("a"), &error)) << qPrintable(path);
        EXPECT_FALSE(error.isNull());
    }
    QString problem;
    EXPECT_TRUE(QBSystemDatabaseQueryHelper::queriesFromJSON("[\"x\"]", &problem).isEmpty());
    EXPECT_EQ(problem, QStringLiteral("not a JSON object"));
}

TEST(QBSystemDatabaseQueryHelperDeathTest, AHelperWithoutResourceMustOverrideTheLookup)
{
    const QBSystemDatabaseQueryHelper helper(nullptr);
    EXPECT_FALSE(helper.hasQueryByTitle(QStringLiteral("Get_Version")));
    // EXPECT_DEATH runs the call in a child process, so its end does not stop the test run. The
    // text is matched against what that process writes to standard error.
    EXPECT_DEATH(helper.queryByTitle(QStringLiteral("Get_Version")),
                 "QBSystemDatabaseQueryHelper:queryByTitle: must be overridden in a subclass/category");
}
