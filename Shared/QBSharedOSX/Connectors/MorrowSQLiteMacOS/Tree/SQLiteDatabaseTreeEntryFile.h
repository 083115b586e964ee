/*
 * Declares the tree entry that stands for one SQLite database file. It takes the server root's
 * place in the tree and also implements the search protocol, so the same class serves both
 * browsing and search results. Its sections come without a query, whereas a search blocks the
 * calling thread until the catalogue has answered.
 */
#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryServerRoot.h>

class MORROWSQLITEMACOS_EXPORT SQLiteDatabaseTreeEntryFile : public MorrowDatabaseTreeEntryServerRoot,
                                                             public QBDatabaseTreeSearchProtocol {
public:
    QString className() const override { return QStringLiteral("SQLiteDatabaseTreeEntryFile"); }

    QString displayName() const override;
    QString details() const override;
    QIcon image() const override;
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowServerDetailsTableCellView"); }
    double tableCellHeight() const override { return 34; }
    // True before anything is loaded, so the entry counts as expandable even while it has no
    // sections.
    bool canHaveChildren() const override { return true; }
    QStringList allDatabaseNames() const override;
    // Makes the two sections once; never queries.
    bool loadEntriesAsync(bool force) override;
    QMenu* menu(QWidget* parent) override;

    void initWithSearchResults(const QBDatabaseTreeEntryList& entries) override;
    // Waits for one catalogue query on the caller's thread.
    QBDatabaseTreeEntryPointer copyWithSearchResults(const QString& text, const QBDatabaseTreeSearchScopeList& scope,
                                                     qint32 searchType, bool ignoreCase) override;
    QBDatabaseTreeEntryPointer treeEntryForMetadataObject(const MorrowMetadataObject& object) override;
    // Goes with the override above: a caller that asks first learns that this entry can do the
    // lookup.
    bool answersTreeEntryForMetadataObject() const override { return true; }
    void customInitNotifications() override;

private:
    QUrl databaseURL() const;
    // Another connection of this program changed the file: its tables are listed again.
    void onSQLiteChange(const QBNotification& notification);

    // A vector, so the entry can hold more than one observation at a time.
    std::vector<QBNotificationObservation> m_changeObservations;

};
