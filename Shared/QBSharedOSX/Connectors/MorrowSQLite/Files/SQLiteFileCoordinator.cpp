/*
 * Checks that a URL is local and then runs the caller's block on it at once, on the calling
 * thread. The form that registers companions wraps the block and goes through the plain form, so a
 * refused URL registers nothing.
 */
#include "Files/SQLiteFileCoordinator.h"

#include "Files/SQLiteRelatedItemPresenter.h"
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>

bool SQLiteFileCoordinator::coordinateReadingURL(const QUrl& url, const std::function<void(const QUrl& url)>& accessor,
                                                 QBError* error)
{
    // An empty URL passes, so the accessor must cope with one.
    if (!url.isEmpty() && !url.isLocalFile()) {
        QBSetError(error, QBError::withDescription(QBApplicationIdentifier, 0,
                                                   QStringLiteral("The file location is not a local file.")));
        return false;
    }
    accessor(url);
    return true;
}

bool SQLiteFileCoordinator::readAccessURL(const QUrl& url, const std::function<void(const QUrl& url)>& fileBlock,
                                          QBError* error)
{
    return coordinateReadingURL(
        url,
        [&](const QUrl& accessURL) {
            SQLiteRelatedItemPresenter::addPresentersForURL(accessURL);
            fileBlock(accessURL);
        },
        error);
}
