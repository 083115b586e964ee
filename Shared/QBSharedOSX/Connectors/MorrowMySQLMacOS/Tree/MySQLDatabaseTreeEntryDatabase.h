#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeRefreshable.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

// One database: "Tables", "Views" and "Programmability", made at once; on a
// MySQL 4 server its tables directly, listed in the background.
class MORROWMYSQLMACOS_EXPORT MySQLDatabaseTreeEntryDatabase : public QBDatabaseTreeEntry,
                                                               public QBDatabaseTreeEntryDatbaseProtocol,
                                                               public QBDatabaseTreeSearchProtocol,
                                                               public MorrowDatabaseTreeRefreshable {
public:
    QString className() const override { return QStringLiteral("MySQLDatabaseTreeEntryDatabase"); }
    const QString& databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString& name) { m_databaseName = name; }
    QString displayName() const override { return m_databaseName; }
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    bool hasMenu() override { return true; }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;

    bool loadEntriesAsync(bool force) override;
    QMenu* menu(QWidget* parent) override;
    QAction* createExportMenuItem(QObject* parent);

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
    void initWithSearchResults(const QBDatabaseTreeEntryList& entries);

    // The database's hits from the search cache, below a copy of it; null when none.
    QBDatabaseTreeEntryPointer copyWithSearchResults(const QString& text, const QBDatabaseTreeSearchScopeList& scope,
                                                     qint32 searchType, bool ignoreCase) override;
    // A cached search row as a tree entry; null (logged) for a type the tree does not show.
    static QBDatabaseTreeEntryPointer entryForSearchRow(const QVariantMap& row);

private:
    QString m_databaseName;
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};
