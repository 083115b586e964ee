/*
 * Holds the settings of one MySQL connection and builds the connector's objects from them. The
 * factories either pass on a copy from copyWithZone(), which later changes to this object don't
 * reach, or this object itself through shared_from_this(), which needs it to be owned by a
 * shared_ptr. The escapers, the keywords helper and the autocomplete helper are built once and
 * shared by all connections of the process. poolIdentifier() and
 * isEqualToDatabaseConnectionDetails() compare connections by different sets of fields, so a new
 * setting has to be considered in both, and in copyWithZone().
 */
#include "Connection/MySQLDatabaseConnectionDetails.h"
#include "Autocomplete/MySQLAutocompleteHelper.h"
#include "Autocomplete/MySQLAutocompleteHelperLoader.h"
#include "Designer/MySQLAlterColumnsLogic.h"
#include "Export/MySQLExportLogic.h"
#include "Grid/MySQLEditRowHelper.h"
#include "Grid/MySQLResultSetViewControllerHelper.h"
#include "Import/MySQLBulkInsertHelper.h"
#include "Import/MySQLDatabaseImportHelper.h"

#include "Client/MySQLClient.h"
#include "Connection/MySQLRecentConnection.h"
#include "Escaping/MySQLEscaper.h"
#include "Queries/MySQLSystemDatabaseQueries.h"
#include "Scripts/MySQLScriptSelectQueryLoader.h"
#include "Scripts/MySQLScriptCreateTableQueryLoader.h"
#include "Scripts/MySQLScriptDropTableQueryLoader.h"
#include "Scripts/MySQLScriptDropAndCreateTableQueryLoader.h"
#include "Version/MySQLVersionHelper.h"

#include <MorrowCore/SQL/QBQuerySplitter.h>

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <MorrowCore/SQL/SQLMetadataTokenizerOptions.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>
#include <MorrowResources/Keywords/MorrowKeywordsHelper.h>

MySQLDatabaseConnectionDetails::MySQLDatabaseConnectionDetails() = default;

MySQLDatabaseConnectionDetails::~MySQLDatabaseConnectionDetails() = default;

std::optional<MySQLSSLDetails> MySQLDatabaseConnectionDetails::sslDetails() const
{
    return m_sslDetails.get();
}

void MySQLDatabaseConnectionDetails::setSslDetails(const std::optional<MySQLSSLDetails>& value)
{
    m_sslDetails.set(value);
}

std::optional<MySQLSessionPreferences> MySQLDatabaseConnectionDetails::mySQLSessionPreferences() const
{
    return m_sessionPreferences.get();
}

void MySQLDatabaseConnectionDetails::setMySQLSessionPreferences(const std::optional<MySQLSessionPreferences>& value)
{
    m_sessionPreferences.set(value);
}

QString MySQLDatabaseConnectionDetails::socketPath() const
{
    return m_socketPath.get();
}

void MySQLDatabaseConnectionDetails::setSocketPath(const QString& value)
{
    m_socketPath.set(value);
}

qint64 MySQLDatabaseConnectionDetails::authenticationMethod() const
{
    return m_authenticationMethod.get();
}

void MySQLDatabaseConnectionDetails::setAuthenticationMethod(qint64 value)
{
    m_authenticationMethod.set(value);
}

// Looks the value up at the first read and keeps it. A lookup that gives 0 is not remembered as an
// answer, so the next call asks again.
qint64 MySQLDatabaseConnectionDetails::commentsEnabled() const
{
    // The lock is held during the lookup and std::mutex is not recursive: the lookup must not call
    // back into this getter or its setter on the same object.
    std::lock_guard lock(m_commentsMutex);
    if (m_commentsEnabled == 0)
        m_commentsEnabled = MySQLClient::commentsEnabledForConnectionId(connectionId());
    return m_commentsEnabled;
}

// Storing 0 makes the next read look the value up again.
void MySQLDatabaseConnectionDetails::setCommentsEnabled(qint64 value)
{
    std::lock_guard lock(m_commentsMutex);
    m_commentsEnabled = value;
}

// Appends the method's number as the last entry, for example "2" for caching SHA-2, so the same
// account with another method has another audience.
QStringList MySQLDatabaseConnectionDetails::passwordAudience() const
{
    return MorrowDBC::passwordAudience() << QString::number(authenticationMethod());
}

QString MySQLDatabaseConnectionDetails::description() const
{
    const auto tunnel = sshTunnelModel();
    const QString tunnelText = tunnel ? tunnel->description() : QString();
    // The arg() overload with three strings fills them in one pass, so a "%2" inside a user name
    // stays as it is. User root on host db, port 3306, with database shop gives "root@@db:3306 -
    // shop".
    const QString base = QStringLiteral("%1@@%2:%3").arg(username(), host(), QString::number(port()));
    const QString databaseName = database();
    if (!databaseName.isEmpty())
        return base + QStringLiteral(" - ") + databaseName + tunnelText;
    return base + tunnelText;
}

// Collects the settings in a fixed order as labelled, newline-separated text, then appends a keyed
// digest of that text to the readable description. The result looks like "root@@db:3306 - shop ro
// " followed by 64 hex digits. A setting that changes how a session is opened has to be added
// here, or a pooled session opened with the old value would match the new one.
QString MySQLDatabaseConnectionDetails::poolIdentifier() const
{
    // Hashed: the TLS material holds a private key.
    QByteArray settings;
    // The getter returns a copy, so the fields used below come from one state even if the details
    // are replaced meanwhile. Details without TLS settings add no "tls" part at all, which keeps
    // them apart from details with empty ones.
    if (const auto tls = sslDetails()) {
        settings += "tls\n" + QByteArray::number(tls->enforceSSLMode) + '\n';
        for (const QString& path : {tls->sslClientKeyFilePath, tls->sslCACertificateFilePath, tls->sslClientCertificateFilePath})
            settings += path.toUtf8() + '\n';
        // Each blob becomes 64 hex digits, so binary data with newlines in it can't run into the
        // neighbouring fields. An empty blob still gives a digest and keeps its place in the
        // order.
        for (const QByteArray* data : {&tls->sslClientKeyData, &tls->sslClientCertificateData, &tls->sslCACertificateData})
            settings += QCryptographicHash::hash(*data, QCryptographicHash::Sha256).toHex() + '\n';
    }
    if (const auto session = mySQLSessionPreferences()) {
        settings += "session\n" + session->timezone.toUtf8() + '\n' + QByteArray::number(session->connectionTimeout) + '\n'
                    + QByteArray::number(session->readTimeout) + '\n' + QByteArray::number(session->writeTimeout) + '\n'
                    + (session->compressEnabled ? "1" : "0") + '\n';
    }
    settings += "auth\n" + QByteArray::number(authenticationMethod()) + '\n' + socketPath().toUtf8() + '\n';
    // The password too, so a session opened with a stale one is never
    // handed to details with the current one; keyed by a secret of this
    // process, so the digest tells nothing of it outside.
    settings += "password\n" + password().toUtf8();
    // Eight 32-bit words make a 256-bit key, drawn once at the first call. Identifiers are
    // therefore comparable within one run of the process and must not be stored for a later one.
    static const QByteArray processKey = [] {
        quint32 words[8];
        QRandomGenerator::system()->fillRange(words);
        return QByteArray(reinterpret_cast<const char*>(words), sizeof(words));
    }();
    // This hash() takes the message first and the key second.
    const QString digest =
        QString::fromLatin1(QMessageAuthenticationCode::hash(settings, processKey, QCryptographicHash::Sha256).toHex());
    return description() + (readOnly() ? QStringLiteral(" ro ") : QStringLiteral(" ")) + digest;
}

// Details of another dialect are never equal. The alias and the connection id count here but not
// in poolIdentifier(), so two saved entries for the same server can differ here and still share
// pooled sessions.
bool MySQLDatabaseConnectionDetails::isEqualToDatabaseConnectionDetails(const MorrowDBC& other) const
{
    const auto* mysql = dynamic_cast<const MySQLDatabaseConnectionDetails*>(&other);
    if (!mysql)
        return false;
    if (!QBIsStringEqual(alias(), mysql->alias()) || readOnly() != mysql->readOnly()
        || !QBIsStringEqual(connectionId(), mysql->connectionId()) || !QBIsStringEqual(host(), mysql->host())
        || !QBIsStringEqual(username(), mysql->username()) || !QBIsStringEqual(password(), mysql->password())
        || !QBIsStringEqual(socketPath(), mysql->socketPath()) || port() != mysql->port()
        || !QBIsStringEqual(database(), mysql->database()))
        return false;
    return sslDetails() == mysql->sslDetails();
}

// Builds a separate object field by field. A field left out here would silently fall back to its
// default in each client and loader that is given a copy.
std::shared_ptr<MorrowDBC> MySQLDatabaseConnectionDetails::copyWithZone() const
{
    auto copy = std::make_shared<MySQLDatabaseConnectionDetails>();
    copyBaseFieldsTo(*copy);
    copy->setSocketPath(socketPath());
    copy->setSslDetails(sslDetails());
    copy->setMySQLSessionPreferences(mySQLSessionPreferences());
    // Reading through the getter may trigger the lookup, so the copy starts with the value found
    // rather than with an unprobed 0.
    copy->setCommentsEnabled(commentsEnabled());
    copy->setAuthenticationMethod(authenticationMethod());
    // Shared, not copied: a mode one client records holds for every copy.
    copy->m_enforceMode = m_enforceMode;
    return copy;
}

MorrowDatabaseClientClass MySQLDatabaseConnectionDetails::databaseClientClass() const
{
    return MySQLClient::clientClass();
}

MorrowRecentConnectionClass MySQLDatabaseConnectionDetails::recentConnectionClass() const
{
    return MySQLRecentConnection::recentConnectionClassReference();
}

// The client gets its own snapshot: later setter calls on this object don't reach it, while the
// enforce-mode holder stays common to both.
std::shared_ptr<MorrowDatabaseClient> MySQLDatabaseConnectionDetails::createNewClient()
{
    return std::make_shared<MySQLClient>(copyWithZone());
}

// Describes MySQL's lexical rules to the tokenizer, which the query splitter depends on to find
// statement ends.
std::shared_ptr<SQLMetadataTokenizerOptions> MySQLDatabaseConnectionDetails::createPreParserOptions() const
{
    auto options = std::make_shared<SQLMetadataTokenizerOptions>();
    // "#" starts a comment up to the end of the line, so a semicolon behind it ends no statement.
    options->setHashMarksAreComments(true);
    options->setAllowNestedMultilineComments(false);
    options->setIncludeMSSQLVariables(false);
    // "--" needs white space after it to start a comment: "5--1" is 5 minus -1, which is 6.
    options->setSingleLineCommentsRequireSpace(true);
    // In 'it\'s' the quote after the backslash belongs to the string; read otherwise, the string
    // would end early and the split would go wrong from there on.
    options->setBackslashEscapesInStrings(true);
    // "BEGIN;" starts a transaction; compound statements are the bodies of
    // stored programs, labelled blocks and BEGIN NOT ATOMIC.
    options->setBeginStartsTransactions(true);
    return options;
}

// The splitter receives this object itself, not a copy, along with freshly made options.
std::shared_ptr<QBQuerySplitter> MySQLDatabaseConnectionDetails::createQuerySplitter(bool requiresFullSplit)
{
    auto splitter = std::make_shared<QBQuerySplitter>(createPreParserOptions(), shared_from_this());
    splitter->setRequiresFullSplit(requiresFullSplit);
    return splitter;
}

std::shared_ptr<QBSystemDatabaseQueryHelper> MySQLDatabaseConnectionDetails::queryLoader()
{
    return std::make_shared<MySQLSystemDatabaseQueries>(shared_from_this());
}

// Built at the first call and kept until the process ends, so the returned reference can be held.
const MorrowKeywordsHelper& MySQLDatabaseConnectionDetails::keywordsHelper()
{
    static const MorrowKeywordsHelper helper(QStringLiteral("MySQLKeywords"), QStringLiteral("MySQLFunctions"));
    return helper;
}

// All three escapers are made at the first call, whichever is asked for. They are shared across
// connections and threads, so callers must not change the one they get.
std::shared_ptr<MySQLEscaper> MySQLDatabaseConnectionDetails::sharedEscaper(MySQLEscaper::Literals literals)
{
    const auto make = [](MySQLEscaper::Literals mode) {
        auto escaper = std::make_shared<MySQLEscaper>(keywordsHelper().keywords(), mode);
        // The inner escaper knows the reserved words alone, while the outer one has the full
        // keyword list. Both use the same literal mode, so switching between them doesn't change
        // how strings are written.
        escaper->setWhereNeededEscaper(std::make_shared<const MySQLEscaper>(MySQLEscaper::reservedWords(), mode));
        return escaper;
    };
    static const auto backslashes = make(MySQLEscaper::Literals::BackslashEscapes);
    static const auto plain = make(MySQLEscaper::Literals::NoBackslashEscapes);
    static const auto either = make(MySQLEscaper::Literals::EitherMode);
    switch (literals) {
    case MySQLEscaper::Literals::BackslashEscapes:
        return backslashes;
    case MySQLEscaper::Literals::NoBackslashEscapes:
        return plain;
    case MySQLEscaper::Literals::EitherMode:
        break;
    }
    // Reached for EitherMode, which is also the default of the parameter.
    return either;
}

std::shared_ptr<MorrowEscapingProtocol> MySQLDatabaseConnectionDetails::escaper() const
{
    return sharedEscaper();
}

quint64 MySQLDatabaseConnectionDetails::defaultPort() const
{
    return 3306;
}

bool MySQLDatabaseConnectionDetails::isSSLConfigured() const
{
    const auto details = sslDetails();
    return details && details->isConfigured();
}

std::optional<QVariantList> MySQLDatabaseConnectionDetails::loadColumnsForTablePath(const QStringList& tablePath,
                                                                                    QBError* error)
{
    QVariantList columns;
    // QVariant records the static type of the pointer, so it is cast to the base class first:
    // readers must ask for a shared_ptr to MorrowTableColumnModel, and one to the derived model
    // would not match.
    for (const auto& column : MySQLAlterColumnsLogic(tablePath, copyWithZone()).loadColumns(error))
        columns.append(QVariant::fromValue(std::static_pointer_cast<MorrowTableColumnModel>(column)));
    return columns;
}

std::shared_ptr<QBQueryLoader> MySQLDatabaseConnectionDetails::queryLoaderForSelectFrom(const QStringList& tablePath,
                                                                                       bool includeColumnNames, quint64)
{
    // The caller's limit is left unnamed and unused: a limit of 50 still gives a script for 1000
    // rows.
    return std::make_shared<MySQLScriptSelectQueryLoader>(tablePath, copyWithZone(), includeColumnNames, 1000);
}

std::shared_ptr<QBQueryLoader> MySQLDatabaseConnectionDetails::queryLoaderForCreateTable(const QStringList& tablePath)
{
    // The last part of the path is the table's name: {"shop", "orders"} gives "orders". For an
    // empty path value(-1) returns an empty string, where at() would be out of range. The two drop
    // loaders below do the same.
    return std::make_shared<MySQLScriptCreateTableQueryLoader>(tablePath.value(tablePath.size() - 1), copyWithZone());
}

std::shared_ptr<QBQueryLoader> MySQLDatabaseConnectionDetails::queryLoaderForDropAndCreateTable(const QStringList& tablePath)
{
    return std::make_shared<MySQLScriptDropAndCreateTableQueryLoader>(tablePath.value(tablePath.size() - 1),
                                                                      copyWithZone());
}

std::shared_ptr<QBQueryLoader> MySQLDatabaseConnectionDetails::queryLoaderForDropTable(const QStringList& tablePath)
{
    return std::make_shared<MySQLScriptDropTableQueryLoader>(tablePath.value(tablePath.size() - 1), copyWithZone());
}

std::shared_ptr<MorrowBulkInsertProtocol>
MySQLDatabaseConnectionDetails::bulkInserterWithClient(const std::shared_ptr<MorrowDatabaseClient>& client,
                                                       const ImportHelperSettings& settings)
{
    // The helper works on the client it is given, so the inserts belong to that client's session.
    return std::make_shared<MySQLBulkInsertHelper>(client, settings);
}

// Takes the leading number of the recorded version: "4.1.22" gives 4 and true, "10.11.6-MariaDB"
// gives 10 and false. With no record, or an empty one, the answer is false and the server is
// treated as newer.
bool MySQLDatabaseConnectionDetails::isMySQL4OrOlder() const
{
    const std::optional<QString> version = MySQLVersionHelper::sharedInstance().versionForIdentifier(connectionId());
    if (!version || version->isEmpty())
        return false;
    const QString first = version->section(u'.', 0, 0);
    // Stops at the first character that isn't a digit, because toLongLong() returns 0 for text
    // such as "5-beta", which would then count as old.
    qsizetype digits = 0;
    while (digits < first.size() && first.at(digits).isDigit())
        ++digits;
    return first.left(digits).toLongLong() < 5;
}

// One instance serves all connections, so nothing that belongs to a single connection may be kept
// in it.
std::shared_ptr<QBAutocompleteHelper> MySQLDatabaseConnectionDetails::sharedAutocompleteHelper() const
{
    static const std::shared_ptr<QBAutocompleteHelper> helper = std::make_shared<MySQLAutocompleteHelper>();
    return helper;
}

std::shared_ptr<QBTTAutocompleteHelperLoader> MySQLDatabaseConnectionDetails::createTTAutocompleteHelerLoader()
{
    return std::make_shared<MySQLAutocompleteHelperLoader>();
}

std::shared_ptr<QBDatabaseImportHelper> MySQLDatabaseConnectionDetails::createDatabaseImportHelper()
{
    return std::make_shared<MySQLDatabaseImportHelper>(shared_from_this());
}

std::shared_ptr<MorrowExportLogic> MySQLDatabaseConnectionDetails::createConnectorExportLogic()
{
    return std::make_shared<MySQLExportLogic>(shared_from_this());
}

std::shared_ptr<QBEditRowHelper> MySQLDatabaseConnectionDetails::createEditRowHelper()
{
    auto helper = std::make_shared<MySQLEditRowHelper>();
    // The helper edits with a snapshot of the details, so changing the connection afterwards
    // doesn't affect an open grid's helper.
    helper->setDbc(copyWithZone());
    return helper;
}

std::shared_ptr<MorrowResultSetViewControllerHelper> MySQLDatabaseConnectionDetails::createResultSetViewControllerHelper()
{
    return std::make_shared<MySQLResultSetViewControllerHelper>(copyWithZone());
}
