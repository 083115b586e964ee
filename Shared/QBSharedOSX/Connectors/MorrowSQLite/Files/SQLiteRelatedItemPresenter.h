#pragma once

#include "MorrowSQLiteExport.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>

// Declares one companion file of an SQLite database (its "-wal", "-shm",
// "-journal" or hidden "-conch" file) as related to the database file, so
// that the file set is treated as one item. On this platform coordination is
// plain file access; the registry keeps one set of presenters per database.
class MORROWSQLITE_EXPORT SQLiteRelatedItemPresenter {
public:
    // A null URL leaves the presenter empty. With a prefix the companion is
    // the same folder plus prefix and file name; a suffix is appended.
    SQLiteRelatedItemPresenter(const QUrl& fileURL, const QString& prefix, const QString& suffix);

    // Registers the four companions of the database, once per database path.
    static void addPresentersForURL(const QUrl& fileURL);
    // The presenters registered for the database (empty when none).
    static QList<std::shared_ptr<SQLiteRelatedItemPresenter>> presentersForURL(const QUrl& fileURL);

    const QUrl& presentedItemURL() const { return m_presentedItemURL; }
    const QUrl& primaryPresentedItemURL() const { return m_primaryPresentedItemURL; }

private:
    QUrl m_primaryPresentedItemURL;
    QUrl m_presentedItemURL;
};
