/*
 * Checks where cloud files are kept and how the key-value store reads, writes and announces its
 * JSON file. The folder tests change a setting in the standard user defaults, so a guard object
 * saves it first and puts it back at the end. The store tests use temporary paths instead, and
 * read the file directly as well as through a store to tell what is on disk from what is only in
 * memory. Two stores opened on one path play two writers, each learning of the other's changes
 * while events are pumped.
 */
#include "Platform/QBCloudFolder.h"
#include "Platform/QBCloudKeyValueStore.h"
#include "Platform/QBError.h"
#include "Platform/QBNotificationCenter.h"
#include "Platform/QBUserDefaults.h"

#include "MorrowTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QSize>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Restores the user's cloud-folder setting when the test ends.
class CloudFolderSetting {
public:
    // Whether a value was stored is kept apart from the value, so that a setting that was absent
    // is removed again rather than written back.
    CloudFolderSetting()
        : m_had(defaults().hasStoredValue(QBCloudFolderPathKey))
        , m_value(defaults().objectForKey(QBCloudFolderPathKey))
    {
    }
    ~CloudFolderSetting()
    {
        if (m_had)
            defaults().setObject(m_value, QBCloudFolderPathKey);
        else
            defaults().removeObjectForKey(QBCloudFolderPathKey);
    }
    static QBUserDefaults& defaults() { return QBUserDefaults::standardUserDefaults(); }

private:
    bool m_had;
    QVariant m_value;
};

// Goes around the store to see what was really written. A file that is missing, unreadable or not
// a JSON object gives an empty object, so a lookup in it simply finds nothing.
QJsonObject fileObject(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Collects the key lists announced for one store; changes to other stores are filtered out by the
// object given to addObserver. The callback holds this, so an instance must stay where it was
// built and not be copied or moved.
struct Announcements {
    explicit Announcements(QBCloudKeyValueStore& store)
        : observation(QBNotificationCenter::defaultCenter(),
                      QBNotificationCenter::defaultCenter().addObserver(
                          QBCloudKeyValueStoreDidChangeExternallyNotification,
                          QVariant::fromValue(static_cast<QObject*>(&store)), [this](const QBNotification& n) {
                              EXPECT_EQ(n.userInfo.value(QBCloudKeyValueStoreChangeReasonKey).toInt(),
                                        QBCloudKeyValueStoreServerChange);
                              keys << n.userInfo.value(QBCloudKeyValueStoreChangedKeysKey).toStringList();
                          }))
    {
    }
    // Must stay above the observation: members are built in order and destroyed in reverse, so the
    // list exists for as long as the callback can be called.
    QList<QStringList> keys;
    QBNotificationObservation observation;
};

} // namespace

TEST(QBCloudFolder, ContainersLiveInTheChosenFolderAndTheCloudCanBeTurnedOff)
{
    CloudFolderSetting restore;
    // With no stored value the root falls back to a folder inside the application's data location.
    CloudFolderSetting::defaults().removeObjectForKey(QBCloudFolderPathKey);
    EXPECT_EQ(QBCloudFolder::rootPath(),
              QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("Cloud")));

    QTemporaryDir synced;
    CloudFolderSetting::defaults().setObject(synced.path(), QBCloudFolderPathKey);
    const QString container = QBCloudFolder::containerPath();
    EXPECT_EQ(container, QDir(synced.path()).filePath(QStringLiteral("iCloud.com.morrow.bench")));
    // Asking for the path also creates the folder.
    EXPECT_TRUE(QFileInfo(container).isDir());
    EXPECT_EQ(QBCloudFolder::containerPath(QStringLiteral("other")), QDir(synced.path()).filePath(QStringLiteral("other")));
    EXPECT_EQ(QBCloudFolder::keyValueStorePath(), QDir(synced.path()).filePath(QStringLiteral("CloudKeyValueStore.json")));
    // A container name is a single folder name; ".." would climb out of the root and "a/b" would
    // reach below another container.
    for (const QString& escaping : {QStringLiteral(".."), QStringLiteral("a/b"), QStringLiteral("")})
        EXPECT_TRUE(QBCloudFolder::containerPath(escaping).isNull()) << escaping.toStdString();

    // A folder that cannot be made gives no container.
    QFile blocker(synced.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CloudFolderSetting::defaults().setObject(blocker.fileName(), QBCloudFolderPathKey);
    EXPECT_TRUE(QBCloudFolder::containerPath().isNull());

    // This stored value turns the cloud off: all three paths are null, unlike a removed setting,
    // which gave the default folder above.
    CloudFolderSetting::defaults().setObject(QString(QLatin1String("")), QBCloudFolderPathKey);
    EXPECT_TRUE(QBCloudFolder::rootPath().isNull());
    EXPECT_TRUE(QBCloudFolder::containerPath().isNull());
    EXPECT_TRUE(QBCloudFolder::keyValueStorePath().isNull());
}

TEST(QBCloudKeyValueStore, ValuesAreWrittenAtOnceAndReadBack)
{
    QTemporaryDir dir;
    // The "cloud" folder doesn't exist yet, so the first write has to create it.
    const QString path = dir.filePath(QStringLiteral("cloud/store.json"));
    {
        // Lives only in this block, so the store opened afterwards must get its values from the
        // file.
        QBCloudKeyValueStore store(path);
        EXPECT_TRUE(store.setString(QStringLiteral("2024"), QStringLiteral("lastConnectionSaved")));
        EXPECT_TRUE(store.setObject(QVariantMap{{QStringLiteral("a"), 1}}, QStringLiteral("map")));
        EXPECT_TRUE(store.setObject(true, QStringLiteral("flag")));
        EXPECT_TRUE(store.removeObjectForKey(QStringLiteral("flag")));
        QBError error;
        // A QSize has no JSON form, so it is refused with an error and leaves no entry.
        EXPECT_FALSE(store.setObject(QVariant::fromValue(QSize(1, 2)), QStringLiteral("size"), &error));
        EXPECT_FALSE(error.isNull());
        EXPECT_FALSE(store.objectForKey(QStringLiteral("size")).isValid());
    }
    EXPECT_EQ(fileObject(path).value(QStringLiteral("lastConnectionSaved")).toString(), QStringLiteral("2024"));
    QBCloudKeyValueStore reopened(path);
    EXPECT_EQ(reopened.stringForKey(QStringLiteral("lastConnectionSaved")), QStringLiteral("2024"));
    EXPECT_EQ(reopened.objectForKey(QStringLiteral("map")).toMap().value(QStringLiteral("a")).toInt(), 1);
    EXPECT_FALSE(reopened.objectForKey(QStringLiteral("flag")).isValid());
    // The text and the map: "flag" was removed and "size" was never taken.
    EXPECT_EQ(reopened.dictionaryRepresentation().size(), 2);
}

TEST(QBCloudKeyValueStore, ChangesFromAnotherWriterAreAnnouncedAndNeverLost)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.json"));
    QBCloudKeyValueStore mine(path);
    QBCloudKeyValueStore theirs(path);
    Announcements announced(mine);
    Announcements theirAnnouncements(theirs);

    ASSERT_TRUE(theirs.setString(QStringLiteral("from them"), QStringLiteral("theirs")));
    // The news reaches the other store through the event loop, so wait for it. Stopping here if it
    // doesn't come also protects the first() below, which needs a list that isn't empty.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !announced.keys.isEmpty(); }));
    EXPECT_EQ(announced.keys.first(), QStringList{QStringLiteral("theirs")});
    EXPECT_EQ(mine.stringForKey(QStringLiteral("theirs")), QStringLiteral("from them"));

    // Written before either noticed the other's change: both keys survive.
    ASSERT_TRUE(theirs.setString(QStringLiteral("2"), QStringLiteral("second")));
    // No events are pumped between these two writes. If this one wrote out just the values it
    // knew, "second" would be gone from the file; it has to keep what the file already holds.
    ASSERT_TRUE(mine.setString(QStringLiteral("mine"), QStringLiteral("mine")));
    const QJsonObject file = fileObject(path);
    EXPECT_EQ(file.value(QStringLiteral("second")).toString(), QStringLiteral("2"));
    EXPECT_EQ(file.value(QStringLiteral("mine")).toString(), QStringLiteral("mine"));
    // Gives the other store time to notice the key that was just written.
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    EXPECT_EQ(theirs.stringForKey(QStringLiteral("mine")), QStringLiteral("mine"));

    // A store never announces its own writes.
    for (const QStringList& keys : theirAnnouncements.keys)
        EXPECT_FALSE(keys.contains(QStringLiteral("theirs"))) << keys.join(u',').toStdString();
    // Earlier changes by the other store may have been announced already, so only entries added
    // from here on are looked at. With 2 lists so far, the loop starts at index 2, and if none are
    // added it has nothing to check.
    const qsizetype before = announced.keys.size();
    ASSERT_TRUE(mine.setString(QStringLiteral("again"), QStringLiteral("mine")));
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    for (qsizetype i = before; i < announced.keys.size(); ++i)
        EXPECT_FALSE(announced.keys[i].contains(QStringLiteral("mine")));
}

TEST(QBCloudKeyValueStore, AFailedWriteIsReportedAndKeepsNothing)
{
    QTemporaryDir dir;
    // A file in the place of the parent folder makes the write fail.
    QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QBCloudKeyValueStore store(dir.filePath(QStringLiteral("not-a-folder/store.json")));
    QBError error;
    EXPECT_FALSE(store.setString(QStringLiteral("v"), QStringLiteral("k"), &error));
    EXPECT_FALSE(error.isNull());
    // The value isn't kept in memory either, so the store never shows something that the file
    // lacks.
    EXPECT_TRUE(store.stringForKey(QStringLiteral("k")).isNull());

    // A null path gives a store that works without a file. The braces matter: with round brackets
    // this line would declare a function.
    QBCloudKeyValueStore memoryOnly{QString()};
    EXPECT_TRUE(memoryOnly.setString(QStringLiteral("v"), QStringLiteral("k")));
    EXPECT_EQ(memoryOnly.stringForKey(QStringLiteral("k")), QStringLiteral("v"));
}
