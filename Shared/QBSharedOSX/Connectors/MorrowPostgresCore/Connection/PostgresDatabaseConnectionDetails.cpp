/*
 * Holds the settings that set one PostgreSQL login apart from another and builds the connector
 * objects that work with it. The client, the catalogue queries and the grid helpers are given a
 * copy, so later changes to these settings do not reach them; the splitter, script loaders,
 * columns loader, export logic and import helper share this very object, which must therefore
 * already be owned by a shared_ptr. Version, default schemas and feature flags are not stored here
 * but looked up in PostgresServerFacts under the connection id. Pool key, equality and copying
 * each walk the settings by hand, so a new setting has to be considered in all three.
 */
#include "Connection/PostgresDatabaseConnectionDetails.h"

#include "Autocomplete/PostgresAutocompleteHelper.h"
#include "Client/PostgresDatabaseClient.h"
#include "Connection/PostgresQuerySplitter.h"
#include "Connection/PostgresRecentConnection.h"
#include "Connection/PostgresServerFacts.h"
#include "Escaping/PostgresEscaper.h"
#include "Export/PostgresExportLogic.h"
#include "Grid/PostgresEditRowHelper.h"
#include "Grid/PostgresEnumTypeHelper.h"
#include "Grid/PostgresResultSetViewControllerHelper.h"
#include "Import/PostgresBulkInsertHelper.h"
#include "Import/PostgresDatabaseImportHelper.h"
#include "Scripts/PostgresScriptCreateTableQueryLoader.h"
#include "Scripts/PostgresScriptDropTableQueryLoader.h"
#include "Scripts/PostgresScriptDropAndCreateTableQueryLoader.h"
#include "Scripts/PostgresScriptSelectQueryLoader.h"
#include "Queries/PostgresSystemDatabaseQueries.h"
#include "Tree/SQLPostgresColumnsLoader.h"

#include <MorrowCore/Autocomplete/QBAutocompleteEntry.h>
#include <MorrowCore/Cache/MorrowDBCCache.h>
#include <MorrowCore/Schema/MorrowTableColumnModel.h>
#include <MorrowCore/SQL/QBQuerySplitter.h>
#include <MorrowCore/SQL/SQLMetadataTokenizerOptions.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>
#include <MorrowResources/Keywords/MorrowKeywordsHelper.h>
#include <QBCore/Extensions/StringCompareToVersion.h>

#include <QCryptographicHash>

PostgresDatabaseConnectionDetails::PostgresDatabaseConnectionDetails() = default;

PostgresDatabaseConnectionDetails::~PostgresDatabaseConnectionDetails() = default;

const MorrowKeywordsHelper& PostgresDatabaseConnectionDetails::keywordsHelper()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold on to it.
    static const MorrowKeywordsHelper helper(QStringLiteral("PostgresKeywords"), QStringLiteral("PostgresFunctions"));
    return helper;
}

QStringList PostgresDatabaseConnectionDetails::keywords()
{
    return keywordsHelper().keywords();
}

std::shared_ptr<PostgresEscaper> PostgresDatabaseConnectionDetails::sharedEscaper()
{
    // The lambda runs once, on first use, and finishes the escaper before anyone can see it: the
    // full keyword list goes into the main one, the reserved words alone into the one it uses for
    // quoting where needed. Every connection then shares the result, so nothing specific to one
    // connection may be set on it.
    static const auto escaper = [] {
        auto made = std::make_shared<PostgresEscaper>(keywords());
        made->setWhereNeededEscaper(std::make_shared<const PostgresEscaper>(PostgresEscaper::reservedWords()));
        return made;
    }();
    return escaper;
}

bool PostgresDatabaseConnectionDetails::useUserSpecifiedConnectionString() const
{
    return m_useUserSpecifiedConnectionString.get();
}

void PostgresDatabaseConnectionDetails::setUseUserSpecifiedConnectionString(bool value)
{
    m_useUserSpecifiedConnectionString.set(value);
}

QString PostgresDatabaseConnectionDetails::userSpecifiedConnectionString() const
{
    return m_userSpecifiedConnectionString.get();
}

void PostgresDatabaseConnectionDetails::setUserSpecifiedConnectionString(const QString& value)
{
    m_userSpecifiedConnectionString.set(value);
}

std::optional<PostgresSSLDetails> PostgresDatabaseConnectionDetails::sslDetails() const
{
    return m_sslDetails.get();
}

void PostgresDatabaseConnectionDetails::setSslDetails(const std::optional<PostgresSSLDetails>& value)
{
    m_sslDetails.set(value);
}

bool PostgresDatabaseConnectionDetails::usesUserSpecifiedConnectionString() const
{
    // The switch alone is not enough: with it on and the text still empty the answer is false, and
    // the string also stays out of the pool key.
    return useUserSpecifiedConnectionString() && !userSpecifiedConnectionString().isEmpty();
}

QString PostgresDatabaseConnectionDetails::description() const
{
    const auto tunnel = sshTunnelModel();
    const QString tunnelText = tunnel ? tunnel->description() : QString();
    const QString db = database();
    // User "ann" on host "db1", port 5432, database "shop" gives "ann@@db1:5432 - shop"; without a
    // database it stops after the port. The tunnel's own text follows with no separator.
    // poolIdentifier starts with this string, so changing its wording changes the pool keys too.
    const QString server = username() + QStringLiteral("@@") + host() + u':' + QString::number(port());
    if (!db.isEmpty())
        return server + QStringLiteral(" - ") + db + tunnelText;
    return server + tunnelText;
}

QString PostgresDatabaseConnectionDetails::poolIdentifier() const
{
    // Settings that change what a session is, hashed: the user's string may
    // hold a password and the TLS settings a private key.
    QByteArray settings;
    // No TLS settings add nothing at all, while settings left at their defaults still add the
    // "tls" block, so the two give different keys.
    if (const auto tls = sslDetails()) {
        // The line break after each value keeps neighbours apart: "ab" then "c" does not read the
        // same as "a" then "bc". A mode that is not set counts the same as an empty one.
        settings += "tls\n" + tls->sslMode.value_or(QString()).toUtf8() + '\n' + (tls->sslCompression ? "1" : "0") + '\n';
        for (const auto file : PostgresSSLDetails::allFiles) {
            settings += tls->path(file).value_or(QString()).toUtf8() + '\n';
            // File contents enter as their own digest, always 64 hex characters, so line breaks
            // inside a certificate cannot be mistaken for the separators. Absent contents and
            // empty contents come out alike.
            settings += QCryptographicHash::hash(tls->data(file).value_or(QByteArray()), QCryptographicHash::Sha256)
                            .toHex()
                        + '\n';
        }
    }
    // Only a string that is really in use counts. One that is stored while the switch is off
    // leaves the key as it was.
    if (usesUserSpecifiedConnectionString())
        settings += "conninfo\n" + userSpecifiedConnectionString().toUtf8();
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(settings, QCryptographicHash::Sha256).toHex());
    // The digest is appended even when there are no TLS settings and no user string, so every key
    // has the same shape. Read-only and writable details of one login get different keys through "
    // ro ".
    return description() + (readOnly() ? QStringLiteral(" ro ") : QStringLiteral(" ")) + digest;
}

bool PostgresDatabaseConnectionDetails::isEqualToDatabaseConnectionDetails(const MorrowDBC& other) const
{
    // Details of another connector fail the cast and are simply unequal.
    const auto* postgres = dynamic_cast<const PostgresDatabaseConnectionDetails*>(&other);
    if (!postgres)
        return false;
    // A value missing on this side never matches.
    const auto same = [](const QString& mine, const QString& theirs) { return !mine.isEmpty() && mine == theirs; };
    // Because an empty value never matches, details without a connection id, host or user name are
    // not equal even to themselves.
    if (!same(connectionId(), other.connectionId()) || !same(host(), other.host()) || !same(username(), other.username()))
        return false;
    // The same connection whether or not its password is filled in: details
    // of a connection that keeps none carry it only once it was typed, and
    // a tab handed its own details again keeps its session. Two different
    // passwords are two logins.
    if (!password().isEmpty() && !other.password().isEmpty() && password() != other.password())
        return false;
    if (port() != other.port() || readOnly() != other.readOnly())
        return false;
    // The tunnel, as the pool key names it: another tunnel is another session.
    const auto tunnelText = [](const MorrowDBC& details) {
        // Having no tunnel counts as an empty text, so two direct connections match here.
        const auto tunnel = details.sshTunnelModel();
        return tunnel ? tunnel->description() : QString();
    };
    if (tunnelText(*this) != tunnelText(other))
        return false;
    // A database missing on either side matches any other. Equality is therefore not transitive:
    // "shop" equals none and none equals "crm", yet "shop" and "crm" differ. The pool key does
    // contain the database, so equal details may still have different keys.
    if (database() != other.database() && !database().isEmpty() && !other.database().isEmpty())
        return false;
    // Absent on both sides is equal; absent on one side only is a difference, even against default
    // settings.
    if (sslDetails() != postgres->sslDetails())
        return false;
    // Stricter than the pool key: the stored string is compared even while the switch is off.
    return useUserSpecifiedConnectionString() == postgres->useUserSpecifiedConnectionString()
           && userSpecifiedConnectionString() == postgres->userSpecifiedConnectionString();
}

std::shared_ptr<MorrowDBC> PostgresDatabaseConnectionDetails::copyWithZone() const
{
    auto copy = std::make_shared<PostgresDatabaseConnectionDetails>();
    // The base fields come from the shared helper; the three fields this class adds must be copied
    // one by one below, and one left out would silently revert to its default in every client made
    // from the copy.
    copyBaseFieldsTo(*copy);
    copy->setSslDetails(sslDetails());
    copy->setUseUserSpecifiedConnectionString(useUserSpecifiedConnectionString());
    copy->setUserSpecifiedConnectionString(userSpecifiedConnectionString());
    return copy;
}

MorrowDatabaseClientClass PostgresDatabaseConnectionDetails::databaseClientClass() const
{
    return PostgresDatabaseClient::clientClass();
}

MorrowRecentConnectionClass PostgresDatabaseConnectionDetails::recentConnectionClass() const
{
    return PostgresRecentConnection::recentConnectionClassReference();
}

std::shared_ptr<MorrowDatabaseClient> PostgresDatabaseConnectionDetails::createNewClient()
{
    // The cast holds because copyWithZone builds exactly this class. The client keeps the settings
    // as they were at this moment.
    return PostgresDatabaseClient::make(std::static_pointer_cast<PostgresDatabaseConnectionDetails>(copyWithZone()));
}

std::shared_ptr<SQLMetadataTokenizerOptions> PostgresDatabaseConnectionDetails::createPreParserOptions() const
{
    auto options = std::make_shared<SQLMetadataTokenizerOptions>();
    // In PostgreSQL # is an operator, so reading it as a comment would swallow the rest of the
    // line.
    options->setHashMarksAreComments(false);
    options->setAllowNestedMultilineComments(true);
    options->setIncludeMSSQLVariables(false);
    options->setIsPostgres(true);
    // BEGIN starts a transaction; PL/pgSQL blocks live in dollar-quoted bodies.
    options->setBeginStartsTransactions(true);
    return options;
}

std::shared_ptr<QBQuerySplitter> PostgresDatabaseConnectionDetails::createQuerySplitter(bool requiresFullSplit)
{
    // The options are made afresh for each splitter, so changing one splitter's options leaves the
    // others alone.
    auto splitter = std::make_shared<PostgresQuerySplitter>(createPreParserOptions(), shared_from_this());
    splitter->setRequiresFullSplit(requiresFullSplit);
    return splitter;
}

std::shared_ptr<QBSystemDatabaseQueryHelper> PostgresDatabaseConnectionDetails::queryLoader()
{
    return std::make_shared<PostgresSystemDatabaseQueries>(copyWithZone());
}

std::shared_ptr<MorrowEscapingProtocol> PostgresDatabaseConnectionDetails::escaper() const
{
    return sharedEscaper();
}

quint64 PostgresDatabaseConnectionDetails::defaultPort() const
{
    return 5432;
}

bool PostgresDatabaseConnectionDetails::quotesUppercaseObjectNames() const
{
    // The server folds unquoted names to lower case, so Orders would be looked up as orders unless
    // it is quoted.
    return true;
}

bool PostgresDatabaseConnectionDetails::isSSLConfigured() const
{
    const auto tls = sslDetails();
    // Explicitly configured TLS counts in either mode. What the settings require by default, asked
    // even when there are none, counts only while the user's own string is switched off.
    return (tls && tls->isConfigured()) || (!useUserSpecifiedConnectionString() && PostgresSSLDetails::requiresTLS(tls));
}

QStringList PostgresDatabaseConnectionDetails::defaultSchemas() const
{
    // An empty list means the schemas are not known yet; doesCompletionNeedParent then finds no
    // match and keeps the schema on the completion.
    return PostgresServerFacts::defaultSchemas(connectionId()).value_or(QStringList());
}

qint64 PostgresDatabaseConnectionDetails::availableInsertModes() const
{
    // INSERT and INSERT OR REPLACE.
    return 3;
}

bool PostgresDatabaseConnectionDetails::doesCompletionNeedParent(const QBAutocompleteEntry& entry) const
{
    // An entry without a parent has no schema to write in front, so the answer is no before the
    // schemas are looked at. With "public" as a default schema, parent "PUBLIC" gives false and
    // "sales" gives true.
    if (entry.completionType() != 4 || entry.parent().isEmpty())
        return false;
    for (const QString& schema : defaultSchemas()) {
        if (schema.compare(entry.parent(), Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

QString PostgresDatabaseConnectionDetails::postgresServerVersion() const
{
    return PostgresServerFacts::versionCache()
        .objectForConnectionId(connectionId(), QVariant(QStringLiteral("Unknown")))
        .toString();
}

QString PostgresDatabaseConnectionDetails::serverVersion() const
{
    // Unlike postgresServerVersion, which gives a text for display, an unknown version is empty
    // here; this is the form the version comparisons below work on.
    return PostgresServerFacts::versionCache().objectForConnectionId(connectionId(), QVariant(QString())).toString();
}

bool PostgresDatabaseConnectionDetails::supportsExternalTables() const
{
    return PostgresServerFacts::flag(PostgresServerFacts::externalTablesCache(), connectionId());
}

bool PostgresDatabaseConnectionDetails::supportsForeignTables() const
{
    return PostgresServerFacts::flag(PostgresServerFacts::foreignTablesCache(), connectionId());
}

bool PostgresDatabaseConnectionDetails::supportsMaterlaizedViews() const
{
    return PostgresServerFacts::flag(PostgresServerFacts::materializedViewsCache(), connectionId());
}

bool PostgresDatabaseConnectionDetails::isRedshift() const
{
    return PostgresServerFacts::flag(PostgresServerFacts::redshiftCache(), connectionId());
}

bool PostgresDatabaseConnectionDetails::supportsInheritedTables() const
{
    return !QBString::isOlderThanVersion(serverVersion(), QStringLiteral("9.4"));
}

bool PostgresDatabaseConnectionDetails::commentsEnabled() const
{
    return !QBString::isOlderThanVersion(serverVersion(), QStringLiteral("7.3"));
}

namespace {

std::shared_ptr<PostgresDatabaseConnectionDetails> postgresSharedDetails(PostgresDatabaseConnectionDetails& details)
{
    // shared_from_this returns a pointer to a base type, and the parameter's type makes the cast
    // back valid. The result shares ownership and is no copy, so script loaders keep the details
    // alive.
    return std::static_pointer_cast<PostgresDatabaseConnectionDetails>(details.shared_from_this());
}

} // namespace

std::shared_ptr<QBQueryLoader> PostgresDatabaseConnectionDetails::queryLoaderForSelectFrom(const QStringList& tablePath,
                                                                                           bool includeColumnNames,
                                                                                           quint64 limit)
{
    return std::make_shared<PostgresScriptSelectQueryLoader>(tablePath, postgresSharedDetails(*this), includeColumnNames, limit);
}

std::shared_ptr<QBQueryLoader> PostgresDatabaseConnectionDetails::queryLoaderForCreateTable(const QStringList& tablePath)
{
    // The path ["public", "orders"] passes "orders" as the table and "public" as the schema;
    // anything in between is ignored. The path must not be empty, since first and last need an
    // element, and a single name would serve as both.
    return std::make_shared<PostgresScriptCreateTableQueryLoader>(tablePath.last(), tablePath.first(),
                                                                  postgresSharedDetails(*this));
}

std::shared_ptr<QBQueryLoader> PostgresDatabaseConnectionDetails::queryLoaderForDuplicateTable(const QStringList& tablePath)
{
    // The same loader as for a plain create script, told through its last argument that the text
    // is meant for a copy of the table.
    return std::make_shared<PostgresScriptCreateTableQueryLoader>(tablePath.last(), tablePath.first(), postgresSharedDetails(*this),
                                                                  PostgresScriptCreateTableQueryLoader::Written::ForACopy);
}

std::shared_ptr<QBQueryLoader>
PostgresDatabaseConnectionDetails::queryLoaderForDropAndCreateTable(const QStringList& tablePath)
{
    return std::make_shared<PostgresScriptDropAndCreateTableQueryLoader>(tablePath.last(), tablePath.first(),
                                                                         postgresSharedDetails(*this));
}

std::shared_ptr<MorrowResultSetViewControllerHelper> PostgresDatabaseConnectionDetails::createResultSetViewControllerHelper()
{
    auto helper = std::make_shared<PostgresResultSetViewControllerHelper>(copyWithZone());
    // Only types that are already loaded are handed over. If there are none, the helper is still
    // returned, just without enum types set.
    if (const auto types = PostgresEnumTypeHelper::enumTypesForDatabaseConnection(*this))
        helper->setInternalEnumTypes(*types);
    return helper;
}

std::shared_ptr<QBEditRowHelper> PostgresDatabaseConnectionDetails::createEditRowHelper()
{
    auto helper = std::make_shared<PostgresEditRowHelper>();
    helper->setDbc(copyWithZone());
    return helper;
}

std::shared_ptr<QBAutocompleteHelper> PostgresDatabaseConnectionDetails::sharedAutocompleteHelper() const
{
    // One helper serves all connections, which is why it is given no details of this one.
    static const std::shared_ptr<QBAutocompleteHelper> helper = std::make_shared<PostgresAutocompleteHelper>();
    return helper;
}

std::shared_ptr<QBQueryLoader> PostgresDatabaseConnectionDetails::queryLoaderForDropTable(const QStringList& tablePath)
{
    return std::make_shared<PostgresScriptDropTableQueryLoader>(tablePath.last(), tablePath.first(),
                                                                postgresSharedDetails(*this));
}

std::optional<QVariantList> PostgresDatabaseConnectionDetails::loadColumnsForTablePath(const QStringList& tablePath,
                                                                                       QBError* error)
{
    QVariantList columns;
    const SQLPostgresColumnsLoader loader(shared_from_this());
    for (const SQLPostgresTableColumn& column : loader.loadColumnsInTablePath(tablePath, 0, error)) {
        auto model = std::make_shared<MorrowTableColumnModel>();
        model->setColumnName(column.columnName);
        // A null default turns into an empty text, so null and empty both leave the model's
        // default unset.
        if (!column.defaultValue.toString().isEmpty())
            model->setColumnDefault(column.defaultValue.toString());
        // The variant holds the shared_ptr itself, so readers must ask for exactly
        // std::shared_ptr<MorrowTableColumnModel>; asking for another pointer type yields an empty
        // value.
        columns.append(QVariant::fromValue(model));
    }
    return columns;
}

std::shared_ptr<MorrowBulkInsertProtocol>
PostgresDatabaseConnectionDetails::bulkInserterWithClient(const std::shared_ptr<MorrowDatabaseClient>& client,
                                                          const ImportHelperSettings& settings)
{
    // Works on the caller's client and settings alone; nothing from these details is passed on.
    return std::make_shared<PostgresBulkInsertHelper>(client, settings);
}

std::shared_ptr<MorrowExportLogic> PostgresDatabaseConnectionDetails::createConnectorExportLogic()
{
    return std::make_shared<PostgresExportLogic>(shared_from_this());
}

std::shared_ptr<QBDatabaseImportHelper> PostgresDatabaseConnectionDetails::createDatabaseImportHelper()
{
    return std::make_shared<PostgresDatabaseImportHelper>(shared_from_this());
}
