/*
 * Runs commands, finds and catalog listings on a MongoDB server through libmongoc. connect builds
 * a Driver on the side, proves it with a ping and then stores it with its tunnel under m_lock;
 * later calls get the raw client from driverClient, which reports an error when there is none.
 * Command text goes through runCommand, which answers with a MongoDBCursor; executeQueryDetails
 * and executeFilter let a MorrowResultSetFiller move rows from a cursor into a MongoDBResultSet.
 * Cancelling sets a flag that a running fill asks for. Failures come back in the error argument
 * together with false, nullptr or nullopt.
 */
#include "Client/NewMongoDBClient.h"

#include "Client/MongoDBCursor.h"
#include "Client/MongoDBJson.h"
#include "Client/MongoDBResultSet.h"
#include "Connection/MongoDBDatabaseConnectionDetails.h"
#include "Connection/MongoDBDriverURI.h"

#include <MorrowCore/Client/MorrowDatabaseClientDelegate.h>
#include <MorrowCore/Client/MorrowResultMessages.h>
#include <MorrowCore/Client/MorrowResultSetFiller.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/NoSQL/QBNoSQLFilter.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/SSH/QBChilkatSSHTunnelHelper.h>

#include <mongoc/mongoc.h>

namespace {

const QString kClientErrorDomain = QStringLiteral("mongodb.client");

QBError clientError(const QString& description, qint64 code = 0)
{
    return QBError::withDescription(kClientErrorDomain, code, description);
}

// Keeps the driver's own message and code, so callers see the server's or the driver's error
// number under this client's domain.
QBError driverError(const bson_error_t& error)
{
    return clientError(QString::fromUtf8(error.message), qint64(error.code));
}

// The driver's own log goes to the application's log, warnings and worse only.
void driverLog(mongoc_log_level_t level, const char* domain, const char* message, void*)
{
    // The driver numbers its levels from the most severe upwards, so a greater value means less
    // important: messages, info, debug and trace stop here.
    if (level > MONGOC_LOG_LEVEL_WARNING)
        return;
    QBLog(QStringLiteral("libmongoc %1: %2").arg(QString::fromUtf8(domain), QString::fromUtf8(message)));
}

void initializeDriver()
{
    // Shared by all clients of the process: the first constructor does the work, and others
    // running at the same moment wait for it. The log handler is set before mongoc_init so that
    // messages from the start-up reach it too.
    static std::once_flag initialized;
    std::call_once(initialized, [] {
        mongoc_log_set_handler(&driverLog, nullptr);
        mongoc_init();
        QBLog(QStringLiteral("libmongoc version: %1").arg(QString::fromLatin1(mongoc_get_version())));
    });
}

// A BSON document destroyed with its scope; made empty, or left for a call
// that always initialises it (a command's reply, a JSON reading).
struct ScopedBson {
    bson_t value;
    explicit ScopedBson(bool initialize = true)
    {
        if (initialize)
            bson_init(&value);
    }
    // Runs however the document was filled. With initialize false, a call must therefore have
    // initialised value before the scope is left on any path, or this would free garbage.
    ~ScopedBson() { bson_destroy(&value); }
    // A copy would share the same buffer, and both destructors would free it.
    ScopedBson(const ScopedBson&) = delete;
    ScopedBson& operator=(const ScopedBson&) = delete;
    bson_t* get() { return &value; }
};

// Reports what the cursor gathered while reading, so it must be asked after the rows are read;
// earlier, the later fields and the unreadable documents would be incomplete.
QString completionMessage(const MongoDBCursor& cursor)
{
    QString text = MorrowResultMessages::statementCompletedSuccessfully();
    const QStringList later = cursor.laterFields();
    // The names are put in last, after the number, so a "%1" or "%2" inside a field's name is left
    // as it is.
    if (!later.isEmpty())
        text += QStringLiteral(" Fields that first appear after the first %1 documents are kept in the documents "
                               "(JSON) but have no column: %2.")
                    .arg(MongoDBCursor::kColumnSampleSize)
                    .arg(later.join(QStringLiteral(", ")));
    if (const qint64 unreadable = cursor.unreadableDocuments(); unreadable > 0)
        text += unreadable == 1
            ? QStringLiteral(" 1 document could not be read: its BSON is damaged, and its row says so.")
            : QStringLiteral(" %1 documents could not be read: their BSON is damaged, and their rows say so.").arg(unreadable);
    return text;
}

} // namespace

// Owns the connection as one piece: dropping the Driver closes the client. client stays null until
// it is made, so a Driver given up halfway through connect is destroyed without touching one.
struct NewMongoDBClient::Driver {
    std::unique_ptr<MongoDBDriverURI> uri;
    mongoc_client_t* client = nullptr;
    ~Driver()
    {
        if (client)
            mongoc_client_destroy(client);
    }
};

NewMongoDBClient::NewMongoDBClient(std::shared_ptr<MongoDBDatabaseConnectionDetails> dbc)
    : MorrowDatabaseClient(std::move(dbc))
{
    // Must come before the first use of the driver, and each use needs a client object first.
    initializeDriver();
}

NewMongoDBClient::~NewMongoDBClient()
{
    disconnect();
}

MorrowDatabaseClientClass NewMongoDBClient::clientClass()
{
    MorrowDatabaseClientClass result = MorrowDatabaseClientClass::base();
    result.className = QStringLiteral("NewMongoDBClient");
    result.reportError = &NewMongoDBClient::reportError;
    return result;
}

QString NewMongoDBClient::connectionStringForDBC(const MongoDBDatabaseConnectionDetails& details)
{
    return MongoDBDriverURI::displayString(details);
}

void NewMongoDBClient::reportError(const QBError& error, const QVariantMap& details)
{
    QBLogHelper::sharedInstance().logError(error, details);
}

// The cast is not checked. It relies on the base holding the type that the constructor takes.
std::shared_ptr<MongoDBDatabaseConnectionDetails> NewMongoDBClient::mongoDbc() const
{
    return std::static_pointer_cast<MongoDBDatabaseConnectionDetails>(dbc());
}

// The fallback serves more than commands: executeFilter and the listings use it too when a path
// names no database. A command always needs some database, hence "admin" when the connection has
// none.
QString NewMongoDBClient::commandDatabase() const
{
    const QString database = mongoDbc()->database();
    return database.isEmpty() ? QStringLiteral("admin") : database;
}

bool NewMongoDBClient::connect(QBError* error)
{
    return connect(error, nullptr);
}

// Everything is built in local variables, and the members change only at the end, so a failed
// attempt leaves an existing connection as it was. On an early return the driver, declared after
// the tunnel, is destroyed before the tunnel it runs through.
bool NewMongoDBClient::connect(QBError* error, const std::shared_ptr<MorrowDatabaseClientDelegate>& sshDelegate)
{
    const auto details = mongoDbc();
    std::shared_ptr<QBChilkatSSHTunnelHelper> tunnel;
    if (details->sshTunnelModel()) {
        QBError tunnelError;
        tunnel = initializeSSH(sshDelegate, true, &tunnelError);
        // Either sign counts as failure, a missing tunnel or an error that was set. The general
        // text is used when there is no tunnel and no error to explain it.
        if (!tunnel || !tunnelError.isNull()) {
            QBSetError(error, tunnelError.isNull() ? clientError(QStringLiteral("The SSH tunnel could not be opened."))
                                                   : tunnelError);
            return false;
        }
    }
    auto driver = std::make_unique<Driver>();
    // With a tunnel, the driver has to talk to the tunnel's local port; 0 stands for no tunnel.
    driver->uri = MongoDBDriverURI::make(*details, tunnel ? quint16(tunnel->localPort()) : 0, error);
    if (!driver->uri)
        return false;
    bson_error_t failure{};
    driver->client = mongoc_client_new_from_uri_with_error(driver->uri->handle(), &failure);
    if (!driver->client) {
        QBSetError(error, driverError(failure));
        return false;
    }
    // Has to be chosen before the client is first used. Version 2 reports errors sent by the
    // server with the server's own codes, which driverError passes on.
    mongoc_client_set_error_api(driver->client, MONGOC_ERROR_API_VERSION_2);

    // The driver connects lazily: the ping makes connecting fail here.
    ScopedBson ping;
    BSON_APPEND_INT32(ping.get(), "ping", 1);
    ScopedBson reply(false);
    // The driver initialises the reply on failure as well, so the uninitialised ScopedBson can be
    // destroyed on both paths.
    if (!mongoc_client_command_simple(driver->client, "admin", ping.get(), nullptr, reply.get(), &failure)) {
        QBLog(QStringLiteral("Connection to MongoDB failed: %1").arg(QString::fromUtf8(failure.message)));
        QBSetError(error, driverError(failure));
        return false;
    }
    QString version;
    ScopedBson buildInfo;
    BSON_APPEND_INT32(buildInfo.get(), "buildInfo", 1);
    ScopedBson infoReply(false);
    bson_iter_t iter;
    // The version is a nicety: if the command fails or the field is missing or no text, version
    // stays empty and connecting still succeeds. The text belongs to infoReply, so it is copied
    // into the QString here.
    if (mongoc_client_command_simple(driver->client, "admin", buildInfo.get(), nullptr, infoReply.get(), &failure)
        && bson_iter_init_find(&iter, infoReply.get(), "version") && BSON_ITER_HOLDS_UTF8(&iter))
        version = QStringLiteral("MongoDB ") + QString::fromUtf8(bson_iter_utf8(&iter, nullptr));
    {
        // The three members change together, so a reader that takes the lock does not see a new
        // driver with an old version. A Driver from an earlier connect is destroyed by the
        // assignment.
        std::lock_guard lock(m_lock);
        m_driver = std::move(driver);
        m_sshTunnel = tunnel;
        m_serverVersion = version;
    }
    if (!details->isSampleDBC()) {
        QBLogHelper::sharedInstance().logEvent(
            QStringLiteral("DatabaseConnected"),
            QVariantMap{{QStringLiteral("Type"), QStringLiteral("MongoDB")},
                        {QStringLiteral("Version"), version.isEmpty() ? QStringLiteral("unknown") : version}});
    }
    return true;
}

bool NewMongoDBClient::isConnected()
{
    std::lock_guard lock(m_lock);
    return m_driver != nullptr;
}

// Moves both out under the lock and lets them be destroyed after it is released, so that closing
// the connection does not hold up isConnected or serverVersion. Without a connection there is
// nothing to move, and a second call has no effect.
void NewMongoDBClient::disconnect()
{
    std::unique_ptr<Driver> driver;
    std::shared_ptr<QBChilkatSSHTunnelHelper> tunnel;
    {
        std::lock_guard lock(m_lock);
        driver = std::move(m_driver);
        tunnel = std::move(m_sshTunnel);
    }
}

void NewMongoDBClient::prepareForPool(const std::shared_ptr<MorrowDBC>& dbc, bool isUserQuery)
{
    MorrowDatabaseClient::prepareForPool(dbc, isUserQuery);
    // The flag stays set after a cancelled run; without this the next run on the pooled client
    // would stop at once.
    m_cancelled.store(false);
}

// True means that the request was noted, not that the run has ended. The error argument is left
// alone.
bool NewMongoDBClient::cancelCurrentQuery(QBError*)
{
    // The driver's calls cannot be interrupted: the run stops at its next hand-over.
    m_cancelled.store(true);
    return true;
}

bool NewMongoDBClient::hasBeenCancelled()
{
    return m_cancelled.load();
}

// The pointer stays owned by m_driver and is used after the lock is released, so it is good only
// until the next disconnect or reconnect. Callers test the result for null and return with the
// error set here.
mongoc_client_t* NewMongoDBClient::driverClient(QBError* error) const
{
    std::lock_guard lock(m_lock);
    if (!m_driver)
        QBSetError(error, clientError(QStringLiteral("Not connected to the server.")));
    return m_driver ? m_driver->client : nullptr;
}

QString NewMongoDBClient::serverVersion() const
{
    std::lock_guard lock(m_lock);
    return m_serverVersion;
}

// Sends one command and wraps the answer: a reply that opens a server cursor becomes a cursor that
// can fetch further batches, any other reply is wrapped as it is. The caller gets nullptr when
// there is no connection, the text cannot be read or is empty, or the server refuses.
std::shared_ptr<MongoDBCursor> NewMongoDBClient::runCommand(const QString& text, QBError* error)
{
    mongoc_client_t* client = driverClient(error);
    if (!client)
        return nullptr;
    // A statement of a tab ends at its ";", which is no part of the command.
    QString statement = text.trimmed();
    // Repeated because several may follow each other: "{...}; ;" loses the last semicolon and the
    // space, then the next one, and "{...}" is left.
    while (statement.endsWith(u';'))
        statement = statement.chopped(1).trimmed();
    ScopedBson command(false);
    bool given = false;
    if (!MongoDBJson::read(statement, command.get(), &given, error))
        return nullptr;
    if (!given) {
        QBSetError(error, clientError(QStringLiteral("The command is empty: write a command as a JSON object, "
                                                     "such as {\"count\": \"collection\"}.")));
        return nullptr;
    }
    // The getMores of a cursor go to the server that answered the command.
    bson_error_t failure{};
    // The server is chosen beforehand so that its id is known for both the command and the cursor.
    // The argument true asks for one that accepts writes, since the command may be a writing one.
    mongoc_server_description_t* server = mongoc_client_select_server(client, true, nullptr, &failure);
    if (!server) {
        QBSetError(error, driverError(failure));
        return nullptr;
    }
    // The id is read first, because the description is ours to free and is gone after the next
    // line.
    const uint32_t serverId = mongoc_server_description_id(server);
    mongoc_server_description_destroy(server);
    ScopedBson options;
    BSON_APPEND_INT32(options.get(), "serverId", int32_t(serverId));
    // Not a ScopedBson, because its owner depends on the path: it is destroyed here after a
    // failure or a plain reply, but goes over to the driver when a cursor is made from it.
    bson_t reply;
    const QByteArray database = commandDatabase().toUtf8();
    const bool succeeded =
        mongoc_client_command_with_opts(client, database.constData(), command.get(), nullptr, options.get(), &reply, &failure);
    // Noted for failed commands as well, since the server call has been made by then.
    noteStatementStarted();
    if (!succeeded) {
        bson_destroy(&reply);
        QBSetError(error, driverError(failure));
        return nullptr;
    }
    bson_iter_t iter;
    bson_iter_t batch;
    // Recognised by shape and not by the command's name: {"cursor": {"firstBatch": [...], "id":
    // ...}} takes this way, while a reply such as {"n": 5, "ok": 1} goes on to the plain one
    // below.
    if (bson_iter_init_find(&iter, &reply, "cursor") && BSON_ITER_HOLDS_DOCUMENT(&iter)
        && bson_iter_recurse(&iter, &batch) && bson_iter_find(&batch, "firstBatch")) {
        ScopedBson cursorOptions;
        BSON_APPEND_INT32(cursorOptions.get(), "serverId", int32_t(serverId));
        bson_iter_t size;
        // The batches that follow are requested by the new cursor, which does not know the
        // command, so a batchSize at the command's top level is handed on. Integers and doubles
        // are both accepted and converted.
        if (bson_iter_init_find(&size, command.get(), "batchSize") && BSON_ITER_HOLDS_NUMBER(&size))
            BSON_APPEND_INT64(cursorOptions.get(), "batchSize", bson_iter_as_int64(&size));
        // Takes the reply.
        mongoc_cursor_t* cursor = mongoc_cursor_new_from_command_reply_with_opts(client, &reply, cursorOptions.get());
        return std::make_shared<MongoDBCursor>(cursor);
    }
    auto cursor = std::make_shared<MongoDBCursor>(&reply);
    bson_destroy(&reply);
    return cursor;
}

// Returns the cursor without reading the rows; that is left to the caller.
std::shared_ptr<DatabaseResultSet> NewMongoDBClient::executeQuery(const QString& sql, QBError* error)
{
    return runCommand(sql, error);
}

bool NewMongoDBClient::executeQueryDetails(const MorrowQueryDetailsList& queryDetails,
                                           std::shared_ptr<QBDatabaseResultSetHelper>& resultSet, const QVariantMap&,
                                           const MorrowRunCallbacks& callbacks, QBError* error)
{
    const auto holder = resultSet;
    const auto holderCancelled = holder->cancelledPtr();
    // Two places can ask for a stop, the holder of the results and this client. The filler gets
    // this test, and runStatements gets it as well.
    const auto isCancelled = [this, holderCancelled] { return holderCancelled->load() || hasBeenCancelled(); };
    MorrowResultSetFiller filler(holder, fillRule(), callbacks, isCancelled);
    QBError runError;
    filler.runStatements(
        queryDetails, isCancelled,
        [&](QBQueryDetails& statement, QBError* statementError) -> MorrowResultSetFiller::StatementResult {
            // A command that fails here leaves no result set in the holder, because the set is
            // made only after the cursor exists.
            const auto cursor = runCommand(statement.targetQuery(), statementError);
            if (!cursor)
                return {MorrowResultSetFiller::Outcome::Failed, nullptr};
            auto set = std::make_shared<MongoDBResultSet>();
            set->setCalculatedLineNumber(statement.lineNumberOffset());
            set->setQueryTextRange(statement.queryRange());
            set->setExecutedQuery(statement.targetQuery());
            // Added before the fill, so the set is already in the holder while its rows arrive.
            // The sink is set before the first read too, so that the documents of the first rows
            // are not missed.
            holder->addResultSet(set);
            cursor->setDocumentSink(set);
            std::shared_ptr<QBDatabaseResultSet> last;
            const auto outcome = filler.fillStatement(
                *cursor, statement,
                [&](const QBDatabaseResultSet&, MorrowDatabaseResultSet&) { return completionMessage(*cursor); },
                statementError, set, &last);
            // fillStatement may name the set it ended with; if it names none, the statement's own
            // set is reported.
            return {outcome, last ? last : set};
        },
        &runError);
    // Passed on in every case; runError is null when no statement failed, and the return value
    // rests on the same test.
    QBSetError(error, runError);
    return runError.isNull();
}

// Runs a find built from the filter's JSON texts and fills one result set. Problems found before
// the set exists come back only as error; a failure while reading is also written as a message
// into the set. A cancelled run returns true.
bool NewMongoDBClient::executeFilter(const QBNoSQLFilter& filter, std::shared_ptr<QBDatabaseResultSetHelper>& resultSet,
                                     const QVariantMap&, const std::function<void()>& block,
                                     const std::function<void()>& newResultsBlock,
                                     const std::function<void()>& newMessagesBlock, QBError* error)
{
    const auto holder = resultSet;
    if (!holder) {
        QBSetError(error, clientError(QStringLiteral("There is no result holder for the query.")));
        return false;
    }
    const QStringList path = filter.collectionPath();
    if (path.isEmpty() || path.last().isEmpty()) {
        QBSetError(error, clientError(QStringLiteral("No collection selected.")));
        return false;
    }
    mongoc_client_t* client = driverClient(error);
    if (!client)
        return false;
    ScopedBson query(false);
    ScopedBson sort(false);
    ScopedBson projection(false);
    bool hasQuery = false;
    bool hasSort = false;
    bool hasProjection = false;
    // Each read initialises its document, so all three are destroyed whatever fails.
    const bool read = MongoDBJson::read(filter.filter(), query.get(), &hasQuery, error)
                      & MongoDBJson::read(filter.sort(), sort.get(), &hasSort, error)
                      & MongoDBJson::read(filter.projection(), projection.get(), &hasProjection, error);
    if (!read)
        return false;
    ScopedBson options;
    // Sort, projection, skip and limit are sent only when given, so a skip or limit of 0 leaves
    // the option out.
    if (hasSort)
        BSON_APPEND_DOCUMENT(options.get(), "sort", sort.get());
    if (hasProjection)
        BSON_APPEND_DOCUMENT(options.get(), "projection", projection.get());
    if (filter.skip() > 0)
        BSON_APPEND_INT64(options.get(), "skip", qint64(filter.skip()));
    if (filter.limit() > 0)
        BSON_APPEND_INT64(options.get(), "limit", qint64(filter.limit()));

    // The path ends with the database and the collection: {"shop", "orders"} reads orders in shop,
    // while {"orders"} alone falls back to commandDatabase.
    const QByteArray database = (path.size() >= 2 ? path.at(path.size() - 2) : commandDatabase()).toUtf8();
    const QByteArray collectionName = path.last().toUtf8();
    mongoc_collection_t* collection = mongoc_client_get_collection(client, database.constData(), collectionName.constData());
    mongoc_cursor_t* driverCursor = mongoc_collection_find_with_opts(collection, query.get(), options.get(), nullptr);
    // The handle can go at once, because the driver's cursor keeps its own copy of the names and
    // options it needs. The cursor itself is handed to the MongoDBCursor and not destroyed here.
    mongoc_collection_destroy(collection);
    const auto cursor = std::make_shared<MongoDBCursor>(driverCursor);

    const auto holderCancelled = holder->cancelledPtr();
    MorrowResultSetFiller filler(holder, fillRule(), {block, newResultsBlock, newMessagesBlock},
                                 [this, holderCancelled] { return holderCancelled->load() || hasBeenCancelled(); });
    // Cancelled before the find was sent: no set is added to the holder, and this is no error.
    if (filler.isCancelled())
        return true;
    auto set = std::make_shared<MongoDBResultSet>();
    set->setCollectionPath(path);
    set->setExecutedQuery(filter.filter());
    cursor->setDocumentSink(set);
    {
        // The lock covers just the adding, so readers of the holder are not kept waiting during
        // the fill.
        std::lock_guard lock(holder->monitor());
        holder->addResultSet(set);
    }
    // The find is sent with the first read, when the columns are learnt.
    noteStatementStarted();
    QBError fillError;
    const auto outcome = filler.fillRows(*cursor, *set, &fillError);
    if (outcome == MorrowResultSetFiller::Outcome::Failed) {
        // The set is already in the holder, so it gets the error text and is marked finished here,
        // which the other branch leaves to finish.
        filler.addMessage(*set, MorrowResultMessages::errorSentence(fillError.localizedDescription()),
                          MorrowResultMessages::errorAttributes());
        set->setFinished(true);
        QBSetError(error, fillError);
    } else {
        // The message is passed as a function so that it is made when finish asks for it, with the
        // cursor's counts complete.
        filler.finish(*set, outcome, [&] { return completionMessage(*cursor); });
    }
    filler.statementCompleted();
    return outcome != MorrowResultSetFiller::Outcome::Failed;
}

// The command comes as JSON text from the connection's query loader and is run on "admin",
// whatever database the connection has chosen.
std::optional<QList<MorrowDatabaseEntry>> NewMongoDBClient::listDatabases(QBError* error)
{
    const auto loader = mongoDbc()->queryLoader();
    const std::optional<QString> text = loader->queryByTitle(QStringLiteral("General_ListDatabases"), error);
    if (!text)
        return std::nullopt;
    mongoc_client_t* client = driverClient(error);
    if (!client)
        return std::nullopt;
    ScopedBson command(false);
    bool given = false;
    if (!MongoDBJson::read(*text, command.get(), &given, error))
        return std::nullopt;
    ScopedBson reply(false);
    bson_error_t failure{};
    if (!mongoc_client_command_simple(client, "admin", command.get(), nullptr, reply.get(), &failure)) {
        QBSetError(error, driverError(failure));
        return std::nullopt;
    }
    QList<MorrowDatabaseEntry> entries;
    bson_iter_t iter;
    bson_iter_t databases;
    // Walks {"databases": [{"name": "shop"}, ...]}. A reply without that array gives an empty list
    // and no error, and an element that is no document or has no text as its name is passed over.
    if (bson_iter_init_find(&iter, reply.get(), "databases") && BSON_ITER_HOLDS_ARRAY(&iter)
        && bson_iter_recurse(&iter, &databases)) {
        while (bson_iter_next(&databases)) {
            bson_iter_t name;
            if (BSON_ITER_HOLDS_DOCUMENT(&databases) && bson_iter_recurse(&databases, &name)
                && bson_iter_find(&name, "name") && BSON_ITER_HOLDS_UTF8(&name)) {
                MorrowDatabaseEntry entry;
                entry.userHasPermission = true;
                entry.databaseName = QString::fromUtf8(bson_iter_utf8(&name, nullptr));
                entries.append(entry);
            }
        }
    }
    return entries;
}

std::optional<QStringList> NewMongoDBClient::listCollections(QBError* error)
{
    mongoc_client_t* client = driverClient(error);
    if (!client)
        return std::nullopt;
    const QByteArray name = commandDatabase().toUtf8();
    mongoc_database_t* database = mongoc_client_get_database(client, name.constData());
    bson_error_t failure{};
    char** names = mongoc_database_get_collection_names_with_opts(database, nullptr, &failure);
    // The names are an allocation of their own, so the database handle can be freed before they
    // are looked at.
    mongoc_database_destroy(database);
    // Null means that the call failed. A database without collections gives an array holding just
    // the closing null, and so an empty list.
    if (!names) {
        QBSetError(error, driverError(failure));
        return std::nullopt;
    }
    QStringList result;
    for (char** entry = names; *entry; ++entry)
        result.append(QString::fromUtf8(*entry));
    // Frees the strings and the array together, which is why the loop copies each name into a
    // QString first.
    bson_strfreev(names);
    return result;
}

// Learns the columns from a sample of documents, so a field that first appears beyond the sample
// is not listed. Despite the method's name, the maps hold just the name and whether it is the
// primary one, which is true for _id alone.
std::optional<QVariantList> NewMongoDBClient::listColumnsWithTypesInCollection(const QStringList& collectionPath,
                                                                               QBError* error)
{
    if (collectionPath.isEmpty()) {
        QBSetError(error, clientError(QStringLiteral("No collection selected.")));
        return std::nullopt;
    }
    mongoc_client_t* client = driverClient(error);
    if (!client)
        return std::nullopt;
    const QByteArray database =
        (collectionPath.size() >= 2 ? collectionPath.at(collectionPath.size() - 2) : commandDatabase()).toUtf8();
    const QByteArray name = collectionPath.last().toUtf8();
    mongoc_collection_t* collection = mongoc_client_get_collection(client, database.constData(), name.constData());
    // An empty query matches every document; the limit below keeps the read to the sample.
    ScopedBson query;
    ScopedBson options;
    BSON_APPEND_INT64(options.get(), "limit", MongoDBCursor::kColumnSampleSize);
    MongoDBCursor cursor(mongoc_collection_find_with_opts(collection, query.get(), options.get(), nullptr));
    mongoc_collection_destroy(collection);
    const QStringList names = cursor.columnNames();
    QBError readError;
    // Reading the first row reports a failed find.
    cursor.next(&readError);
    // The error is tested and not the result of next, because an empty collection has no first row
    // either and is no failure.
    if (!readError.isNull()) {
        QBSetError(error, readError);
        return std::nullopt;
    }
    QVariantList columns;
    for (const QString& column : names)
        columns.append(QVariantMap{{QStringLiteral("name"), column},
                                   {QStringLiteral("isPrimary"), column == QStringLiteral("_id")}});
    return columns;
}

// Reduces the result of listColumnsWithTypesInCollection to its names, so it reads the same sample
// from the server and fails in the same cases.
std::optional<QStringList> NewMongoDBClient::listColumnsInCollection(const QStringList& collectionPath, QBError* error)
{
    const std::optional<QVariantList> columns = listColumnsWithTypesInCollection(collectionPath, error);
    if (!columns)
        return std::nullopt;
    QStringList names;
    for (const QVariant& column : *columns)
        names.append(column.toMap().value(QStringLiteral("name")).toString());
    return names;
}
