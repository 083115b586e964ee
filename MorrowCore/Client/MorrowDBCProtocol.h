#pragma once

#include "MorrowCoreExport.h"

#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <memory>
#include <optional>

class ImportHelperSettings;
class MorrowBulkInsertProtocol;
class MorrowDatabaseClient;
class MorrowQueryLoader;
class QBAutocompleteEntry;
class QBError;
class QBQueryLoader;

// What every connector's connection details provide beside the MorrowDBC
// base: script loaders, column loading and the bulk inserter. (The escaper,
// the canned-query helper, the second display line and the export logic are
// virtual operations of MorrowDBC itself.)
class MORROWCORE_EXPORT MorrowDBCProtocol {
public:
    virtual ~MorrowDBCProtocol();
    // Whether a completion must be written qualified by its parent.
    virtual bool doesCompletionNeedParent(const QBAutocompleteEntry& entry) const = 0;
    virtual std::shared_ptr<QBQueryLoader> queryLoaderForSelectFrom(const QStringList& tablePath,
                                                                        bool includeColumnNames, quint64 limit) = 0;
    virtual std::shared_ptr<QBQueryLoader> queryLoaderForCreateTable(const QStringList& tablePath) = 0;
    // The create script Duplicate Table rewrites for the copy: the table's
    // own, unless the connector writes one that leaves to the server the
    // names a second table beside the first cannot share.
    virtual std::shared_ptr<QBQueryLoader> queryLoaderForDuplicateTable(const QStringList& tablePath)
    {
        return queryLoaderForCreateTable(tablePath);
    }
    virtual std::shared_ptr<QBQueryLoader> queryLoaderForDropAndCreateTable(const QStringList& tablePath) = 0;
    virtual std::shared_ptr<QBQueryLoader> queryLoaderForDropTable(const QStringList& tablePath) = 0;
    virtual std::optional<QVariantList> loadColumnsForTablePath(const QStringList& tablePath,
                                                                QBError* error = nullptr) = 0;
    // Null when the connector cannot bulk insert.
    virtual std::shared_ptr<MorrowBulkInsertProtocol>
    bulkInserterWithClient(const std::shared_ptr<MorrowDatabaseClient>& client, const ImportHelperSettings& settings) = 0;
};

// The user's own file behind a file-based connection (the connector may work on a copy).
class MORROWCORE_EXPORT MorrowDBCFileProtocol {
public:
    virtual ~MorrowDBCFileProtocol();
    virtual QUrl actualURL() const = 0;
};

// The insert modes a connector's importer offers.
class MORROWCORE_EXPORT MorrowDBCImportHelperProtocol {
public:
    virtual ~MorrowDBCImportHelperProtocol();
    // A bit set of bulk-insert modes.
    virtual qint64 availableInsertModes() const = 0;
};
