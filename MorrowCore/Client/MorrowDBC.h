#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Client/MorrowClassExtensions.h>
#include <MorrowCore/Client/MorrowGuardedField.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNotificationCenter.h>

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class MorrowDatabaseClient;
class MorrowEscapingProtocol;
class MorrowExportLogic;
class MorrowResultSetViewControllerHelper;
class MorrowSSHTunnelModel;
class QBAutocompleteHelper;
class QBDatabaseImportHelper;
class QBEditRowHelper;
class QBFavoriteQuery;
class QBPortTester;
class QBQueryLoader;
class QBQuerySplitter;
class QBSystemDatabaseQueryHelper;
class QBTTAutocompleteHelperLoader;
class SQLCopyAsInsertHelper;
class SQLMetadataTokenizerOptions;
struct MorrowDatabaseClientClass;
struct MorrowRecentConnectionClass;

// Connection details: who a connection is, where it goes, how it logs in, and
// the factory of everything engine-specific (client, loaders, splitter,
// escaper, helpers). Every connector subclasses it; code outside the
// connectors asks the details and never names a connector class.
//
// Details are shared through std::shared_ptr and copied freely (each query
// tab works on its own copy). Every live object, copies included, follows
// the password-changed notification of its saved connection. Fields are read
// and replaced as whole values under a lock, so any thread may use them.
//
// Operations a connector must provide stop the process with "<class>:<operation>
// must be overridden in a subclass/category" when reached on a class that
// lacks them; the placeholder connection relies on leaving some out.
class MORROWCORE_EXPORT MorrowDBC : public std::enable_shared_from_this<MorrowDBC> {
public:
    MorrowDBC();
    virtual ~MorrowDBC();
    MorrowDBC(const MorrowDBC&) = delete;
    MorrowDBC& operator=(const MorrowDBC&) = delete;

    // Class operations (answered per class, so virtual here).

    // The connector's one shared completion helper. Must be overridden.
    virtual std::shared_ptr<QBAutocompleteHelper> sharedAutocompleteHelper() const;
    // "<application identifier>.passwordChangedNotificationName".
    static QString passwordChangedNotificationName();
    // Tells every live copy of a saved connection's details its new password.
    static void postPasswordChangedNotification(const QString& connectionId, const QString& updatedPassword);
    // The connector's default server port; 0 in the base.
    virtual quint64 defaultPort() const;
    // Splits a server text such as "dbhost:5432", "dbhost,1433" or "[fe80::1]"
    // into host and port. The host is left untouched for an empty server
    // text; a user-given port always wins; the default port fills a port still 0.
    virtual void getHost(QString* host, quint64* port, const QString& server, quint64 userSpecifiedPort) const;

    // Fields.
    bool isSampleDBC() const;
    void setIsSampleDBC(bool value);
    QString alias() const;
    void setAlias(const QString& value);
    QString username() const;
    void setUsername(const QString& value);
    // Never written to logs.
    QString password() const;
    void setPassword(const QString& value);
    virtual QString database() const;
    virtual void setDatabase(const QString& value);
    virtual QString host() const;
    void setHost(const QString& value);
    // 0 means not given.
    quint64 port() const;
    void setPort(quint64 value);
    QVariantMap connectionSessionPreferences() const;
    void setConnectionSessionPreferences(const QVariantMap& value);
    // Null when no tunnel is used; the setter keeps a copy.
    std::shared_ptr<MorrowSSHTunnelModel> sshTunnelModel() const;
    void setSshTunnelModel(const std::shared_ptr<const MorrowSSHTunnelModel>& value);
    // The dedicated client of the query tab owning this copy; null for shared use.
    QString clientUUID() const;
    void setClientUUID(const QString& value);
    QString connectionId() const;
    void setConnectionId(const QString& value);
    // Non-zero: read-only.
    quint64 readOnly() const;
    void setReadOnly(quint64 value);

    // Factories a connector must override.
    virtual MorrowDatabaseClientClass databaseClientClass() const;
    virtual MorrowRecentConnectionClass recentConnectionClass() const;
    // An unconnected client for these details.
    virtual std::shared_ptr<MorrowDatabaseClient> createNewClient();
    virtual std::shared_ptr<SQLMetadataTokenizerOptions> createPreParserOptions() const;
    // requiresFullSplit: the splitter must always split the whole text.
    virtual std::shared_ptr<QBQuerySplitter> createQuerySplitter(bool requiresFullSplit);
    virtual std::shared_ptr<QBEditRowHelper> createEditRowHelper();
    virtual std::shared_ptr<MorrowResultSetViewControllerHelper> createResultSetViewControllerHelper();
    // The connector's importer (mapped tables, type names, bulk insert).
    virtual std::shared_ptr<QBDatabaseImportHelper> createDatabaseImportHelper();
    // The connector's canned system queries.
    virtual std::shared_ptr<QBSystemDatabaseQueryHelper> queryLoader();
    virtual bool isEqualToDatabaseConnectionDetails(const MorrowDBC& other) const;
    virtual QStringList sqlKeywords() const;
    virtual QStringList sqlFunctions() const;
    virtual QStringList functionsAndKeywords() const;
    // Every favourite query of the application, as the favourites store orders them.
    QList<std::shared_ptr<QBFavoriteQuery>> favoriteQueries() const;

    // Operations that interface libraries add to connection details (tree
    // root, context helper, connection, create-table and designer windows,
    // picker entries) live in MorrowClassExtensions, under the keys of
    // QBShared's list of interface operations. Registered per class at start-up; found for this object's
    // class or its nearest base.

    // The operation for these details; empty when no class registered it (or
    // registered it under another signature, which *error then names).
    template <class Result, class... Args>
    std::function<Result(MorrowDBC&, Args...)>
    classOperation(const MorrowClassOperation<Result(MorrowDBC&, Args...)>& key, QBError* error = nullptr) const
    {
        return MorrowClassExtensions::operation(typeid(*this), key, error);
    }
    // Calls it with these details first. Missing, it stops the process as an
    // abstract operation does ("<class>:<operation> must be overridden ...").
    template <class Result, class... Args>
    Result performClassOperation(const MorrowClassOperation<Result(MorrowDBC&, Args...)>& key,
                                 std::type_identity_t<Args>... args)
    {
        QBError error;
        const auto operation = MorrowClassExtensions::operation(typeid(*this), key, &error);
        if (!operation)
            raiseMissingClassOperation(key.name, error);
        return operation(*this, std::forward<Args>(args)...);
    }

    // Operations with a base behaviour.
    // A new SQLEscaper over sqlKeywords on every call; connectors override it
    // to hand out their one shared instance.
    virtual std::shared_ptr<MorrowEscapingProtocol> escaper() const;
    // The statements of a whole table's export to a file: its row count
    // (one row, the count first; it only feeds the progress) and all its
    // rows. The base's are standard SQL over the escaper's object path; a
    // document store's collections are read with document filters instead.
    virtual std::shared_ptr<QBQueryLoader> queryLoaderForExportRowCount(const QStringList& tablePath) const;
    virtual std::shared_ptr<QBQueryLoader> queryLoaderForExportRows(const QStringList& tablePath) const;
    // A copy of the receiver's own class; subclasses with fields of their own
    // override it, call copyBaseFieldsTo and copy theirs.
    virtual std::shared_ptr<MorrowDBC> copyWithZone() const;
    // Equal exactly when a client connected for one details object can serve
    // the other. An opaque key: never shown, logged or stored.
    virtual QString poolIdentifier() const;
    // The identifying settings of the connection, without any secret.
    virtual QString description() const;
    // Who receives a password and how: the class, host, port (the default
    // for 0), user and the tunnel's server; connectors add their
    // authentication. A password typed for one set of details goes with
    // another only when these are equal.
    virtual QStringList passwordAudience() const;
    virtual QStringList defaultSchemas() const;
    virtual QVariantMap connectedWithDetails() const;
    virtual QString secondaryDetailsDisplay() const;
    virtual QString rootConnectionPickerTitle() const;
    virtual bool isSSLConfigured() const;
    virtual bool canChangeDatabase() const;
    // A document store (collections of documents in place of tables): its
    // new tabs are document tabs, its results get a JSON pane and its tables
    // are read with document filters. False in the base.
    virtual bool isDocumentStore() const;
    virtual bool treatEmptyStringAsNull() const;
    // Temporary tables are the names that start with "#".
    virtual bool tempTablesHaveHashPrefix() const;
    virtual bool quotesUppercaseObjectNames() const;
    virtual qint32 databaseCaseSensitivityMode() const;
    // The connector's own export logic; null (the base) where the kit's
    // serves. Asked through MorrowExportLogic::forConnection.
    virtual std::shared_ptr<MorrowExportLogic> createConnectorExportLogic();
    virtual std::shared_ptr<QBTTAutocompleteHelperLoader> createTTAutocompleteHelerLoader();
    virtual std::shared_ptr<SQLCopyAsInsertHelper> createCopyAsInsertHelper();
    virtual std::shared_ptr<QBPortTester> createPortTesterWithHost(const QString& host, qint64 port);
    // Hands both to the client class's error report.
    void reportSQLError(const QBError& error, const QVariantMap& details);
    // Asks the shared completion helper for a debounced refresh of these details.
    void enqueueAutocompleteUpdate();
    // The database picker's path, optionally led by the connection id; its
    // first remaining name becomes the database.
    void updateDBCPath(const QStringList& path);
    // The password-changed handler.
    void dbcPasswordChanged(const QBNotification& notification);

protected:
    // The base fields in the order a copy takes them.
    void copyBaseFieldsTo(MorrowDBC& target) const;

private:
    [[noreturn]] void raiseMissingClassOperation(const char* name, const QBError& error) const;

    MorrowGuardedField<bool> m_isSampleDBC{false};
    MorrowGuardedField<QString> m_alias;
    MorrowGuardedField<QString> m_username;
    MorrowGuardedField<QString> m_password;
    MorrowGuardedField<QString> m_database;
    MorrowGuardedField<QString> m_host;
    MorrowGuardedField<quint64> m_port{0};
    MorrowGuardedField<QVariantMap> m_connectionSessionPreferences;
    MorrowGuardedField<std::shared_ptr<MorrowSSHTunnelModel>> m_sshTunnelModel;
    MorrowGuardedField<QString> m_clientUUID;
    MorrowGuardedField<QString> m_connectionId;
    MorrowGuardedField<quint64> m_readOnly{0};
    QBNotificationObservation m_passwordObservation;
};

using MorrowDBCPointer = std::shared_ptr<MorrowDBC>;

