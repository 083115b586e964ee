#pragma once

#include "MorrowMongoDBMacOSExport.h"
#include <MorrowCore/NoSQL/QBNoSQLFilter.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeServerRootOf.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>

class MongoDBDatabaseTreeEntryCollection;
class MorrowDBC;
class QBError;
class QBSemaphore;
struct MorrowMetadataObject;

// The database tree of a MongoDB connection: the server with its databases
// (only the details' database when they name one), each with a Collections
// folder, the collections and their fields. Loads run on pooled clients of
// the entry's details, whose database is the entry's; a failed listing is
// reported under "mongodb.databaseTree.<operation>". The class names and
// archive keys are stored in the tree state, spellings included.
namespace MongoDBDatabaseTree {
// Adds the entry classes to the tree-state class table; later calls do nothing.
MORROWMONGODBMACOS_EXPORT void registerClasses();
// "Select top 1,000 rows" of a collection: its path, a limit of 1000.
MORROWMONGODBMACOS_EXPORT QBNoSQLFilter selectTopFilter(const QStringList& collectionPath);

// For the entries' own files:
// The type of a collection's search row.
inline const QString kCollectionType = QStringLiteral("COLLECTION");
// The details in the database (a copy; none stays none).
std::shared_ptr<MorrowDBC> detailsIn(const std::shared_ptr<MorrowDBC>& dbc, const QString& database);
// The failure as an error of the operation's own domain, reported once.
QBError treeFailure(const std::shared_ptr<MorrowDBC>& dbc, const QString& operation, const QBError& failure,
                    const QVariantMap& details);
std::shared_ptr<MongoDBDatabaseTreeEntryCollection> collectionEntry(const QString& name);
} // namespace MongoDBDatabaseTree

class MORROWMONGODBMACOS_EXPORT MongoDBDatabaseTreeEntryServer : public MorrowDatabaseTreeServerRootOf<MongoDBDatabaseTreeEntryServer> {
public:
    MongoDBDatabaseTreeEntryServer() : MorrowDatabaseTreeServerRootOf(QStringLiteral("internalDatabaseNames")) {}
    QString className() const override { return QStringLiteral("MongoDBDatabaseTreeEntryServer"); }
    void customInit() override;
    // "<alias or host> (<user>)", without the brackets when there is no user.
    QString displayName() const override;
    QIcon image() const override;
    bool hasMenu() override { return true; }
    QMenu* menu(QWidget* parent) override;

    bool loadEntriesAsync(bool force) override;
    // On the loading thread: the allowed databases' entries sorted ignoring
    // case, their names and the server's version.
    QBDatabaseTreeEntryList loadDatabases(const std::shared_ptr<MorrowDBC>& dbc, QSet<QString>* names, QString* version,
                                          QBError* error);
    // Refreshes the search cache of the databases on a worker; a request
    // while one runs is dropped.
    void beginLoadingSearchResults(const QBDatabaseTreeEntryList& databases, bool force);

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    bool answersTreeEntryForMetadataObject() const override { return true; }
    QBDatabaseTreeEntryPointer treeEntryForMetadataObject(const MorrowMetadataObject& object) override;

private:
    std::optional<QStringList> m_allowedDatabaseNames;
    bool m_firstLoad = true;
    std::shared_ptr<QBSemaphore> m_searchLoadSemaphore;
};

