#pragma once

#include "MorrowCoreExport.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

class QBError;
class QBFavoriteQuery;
class QBUserDefaults;

using QBFavoriteQueryPtr = std::shared_ptr<QBFavoriteQuery>;
using QBFavoriteQueryList = QList<QBFavoriteQueryPtr>;

// A named SQL text kept for reuse, one ".sql" file in a "Favorites" folder
// of the cloud folder (or, without a usable one, of the user's Documents).
// The class operations are the store: they hold the process's current list,
// read it from the folder and write edited, new and removed favourites back.
class MORROWCORE_EXPORT QBFavoriteQuery {
public:
    QBFavoriteQuery() = default;
    // A favourite backed by a file: named after it, its text read on first use.
    explicit QBFavoriteQuery(const QString& filePath);
    QBFavoriteQuery(const QBFavoriteQuery&) = delete;
    QBFavoriteQuery& operator=(const QBFavoriteQuery&) = delete;

    // A new favourite with the same flags, name, text (read first if needed)
    // and file; the edited version is not copied.
    QBFavoriteQueryPtr copy() const;

    // The file the favourite was read from; null when none.
    const QString& internalURL() const { return m_internalURL; }
    bool requiresLoad() const;
    // The SQL text, read from the file at most once.
    QString favoriteQuerySQL() const;
    void setFavoriteQuerySQL(const QString& sql);
    // "<name> - <SQL>".
    QString description() const;
    bool isModified() const;

    const QString& favoriteName() const { return m_favoriteName; }
    void setFavoriteName(const QString& value) { m_favoriteName = value; }
    const QBFavoriteQueryPtr& modifiedInstance() const { return m_modifiedInstance; }
    void setModifiedInstance(const QBFavoriteQueryPtr& value) { m_modifiedInstance = value; }
    bool isNew() const { return m_isNew; }
    void setIsNew(bool value) { m_isNew = value; }
    bool isRemoved() const { return m_isRemoved; }
    void setIsRemoved(bool value) { m_isRemoved = value; }

    // Where the store reads and writes.
    struct Environment {
        // The cloud folder's "Favorites", or null without a cloud.
        std::function<QString()> cloudFolder;
        QString localFolder;
        QString localCacheFolder;
        QBUserDefaults* userDefaults = nullptr;
    };
    static Environment standardEnvironment();
    // Starts the store again over these folders; the start-up runs at the next use.
    static void setEnvironment(const Environment& environment);

    static QBFavoriteQueryList allFavorites();
    static void saveFavorites(const QBFavoriteQueryList& favorites, bool allowReplace = true);
    // The folder to use, created when missing; null when none is usable.
    static QString rootDirectoryForFavorites();
    static QString rootDirectoryForFavorites_iCloud();
    static QString rootDirectoryForFavorites_local();
    static QString rootDirectoryForFavorites_localCache();
    static QBFavoriteQueryList loadFavoritesFromFileSystem();
    // The name without / \ ? % * | " < >.
    static QString escapeFileName(const QString& name);
    static bool saveData(const QByteArray& data, const QString& filePath, QBError* error = nullptr);
    // Whether the folder or one below it holds a file ending in ".sql" in any letter case.
    static bool doesDirectoryHaveSQLFiles(const QString& folder);

    // Start-up steps.
    static QBFavoriteQueryList favoritesFromUserDefaults();
    static QBFavoriteQueryList favoritesFromKeychain(const QString& key);
    static void copyLocalFavoritesFromCache();
    static void favoritesInitialization();
    static void migrateLocalFilesIfNeeded();
    static void migrateFavorites(const QBFavoriteQueryList& favorites);

private:
    QString m_internalURL;
    mutable std::mutex m_loadMutex;
    mutable bool m_requiresLoad = false;
    mutable QString m_query;
    bool m_isNew = false;
    bool m_isRemoved = false;
    QString m_favoriteName;
    QBFavoriteQueryPtr m_modifiedInstance;
};
