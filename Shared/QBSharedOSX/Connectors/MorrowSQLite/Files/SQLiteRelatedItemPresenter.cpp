/*
 * Works out the paths of a database's companion files and keeps the resulting presenters in a
 * process-wide registry behind a mutex. Registering fills a database's list once, and lookups hand
 * out copies of that list which share the presenters.
 */
#include "Files/SQLiteRelatedItemPresenter.h"

#include <QFileInfo>
#include <QHash>

#include <mutex>

namespace {

struct PresenterRegistry {
    std::mutex mutex;
    QHash<QString, QList<std::shared_ptr<SQLiteRelatedItemPresenter>>> presenters;
};

PresenterRegistry& registry()
{
    static PresenterRegistry instance;
    return instance;
}

} // namespace

SQLiteRelatedItemPresenter::SQLiteRelatedItemPresenter(const QUrl& fileURL, const QString& prefix,
                                                       const QString& suffix)
{
    if (fileURL.isEmpty())
        return;
    m_primaryPresentedItemURL = fileURL;
    QString path = fileURL.toLocalFile();
    if (!prefix.isEmpty()) {
        // The prefix belongs before the file name, not before the folder: "/d/a.db" with "." and
        // "-conch" becomes "/d/.a.db-conch".
        const QFileInfo info(path);
        path = info.path() + QLatin1Char('/') + prefix + info.fileName();
    }
    if (!suffix.isEmpty())
        path += suffix;
    m_presentedItemURL = QUrl::fromLocalFile(path);
}

void SQLiteRelatedItemPresenter::addPresentersForURL(const QUrl& fileURL)
{
    if (fileURL.isEmpty())
        return;
    auto& instance = registry();
    std::lock_guard lock(instance.mutex);
    // Creates an empty list for a new path, filled below. A list with content was registered
    // before and is kept, so presenters already handed out stay the current ones.
    auto& list = instance.presenters[fileURL.toLocalFile()];
    if (!list.isEmpty())
        return;
    list = {std::make_shared<SQLiteRelatedItemPresenter>(fileURL, QString(), QStringLiteral("-wal")),
            std::make_shared<SQLiteRelatedItemPresenter>(fileURL, QString(), QStringLiteral("-shm")),
            std::make_shared<SQLiteRelatedItemPresenter>(fileURL, QString(), QStringLiteral("-journal")),
            std::make_shared<SQLiteRelatedItemPresenter>(fileURL, QStringLiteral("."), QStringLiteral("-conch"))};
}

QList<std::shared_ptr<SQLiteRelatedItemPresenter>> SQLiteRelatedItemPresenter::presentersForURL(const QUrl& fileURL)
{
    auto& instance = registry();
    std::lock_guard lock(instance.mutex);
    // Unlike the [] operator, value() adds no entry for an unknown path.
    return instance.presenters.value(fileURL.toLocalFile());
}
