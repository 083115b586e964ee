/*
 * Supplies what is asked of a MongoDB connection's details: a client, a grid helper, a query
 * splitter, query loaders, identifiers and a display text. The client and the grid helper are
 * built on a copy from copyWithZone, so later changes to these details do not reach them. The
 * splitter and the named queries are given this object through shared_from_this, which needs it to
 * be owned by a shared_ptr. Equality builds on poolIdentifier, and sort texts are read into BSON
 * and handed out entry by entry.
 */
#include "Connection/MongoDBDatabaseConnectionDetails.h"

#include "Client/MongoDBJson.h"
#include "Client/MongoDBResultSet.h"
#include "Client/MongoDBValueText.h"
#include "Client/NewMongoDBClient.h"
#include "Connection/MongoDBDriverURI.h"
#include "Connection/MongoDBRecentConnection.h"
#include "Grid/MongoDBResultSetViewControllerHelper.h"

#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowCore/SQL/QBQuerySplitter.h>
#include <MorrowCore/SQL/SQLMetadataTokenizerOptions.h>
#include <QBCore/Platform/QBError.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <bson/bson.h>

#include <charconv>

MongoDBDatabaseConnectionDetails::MongoDBDatabaseConnectionDetails() = default;
MongoDBDatabaseConnectionDetails::~MongoDBDatabaseConnectionDetails() = default;

bool MongoDBDatabaseConnectionDetails::useSRV() const
{
    return m_useSRV.get();
}

void MongoDBDatabaseConnectionDetails::setUseSRV(bool value)
{
    m_useSRV.set(value);
}

QString MongoDBDatabaseConnectionDetails::authenticationSource() const
{
    return m_authenticationSource.get();
}

void MongoDBDatabaseConnectionDetails::setAuthenticationSource(const QString& value)
{
    m_authenticationSource.set(value);
}

MorrowDatabaseClientClass MongoDBDatabaseConnectionDetails::databaseClientClass() const
{
    return NewMongoDBClient::clientClass();
}

MorrowRecentConnectionClass MongoDBDatabaseConnectionDetails::recentConnectionClass() const
{
    return MongoDBRecentConnection::recentConnectionClassReference();
}

std::shared_ptr<MorrowResultSetViewControllerHelper> MongoDBDatabaseConnectionDetails::createResultSetViewControllerHelper()
{
    return std::make_shared<MongoDBResultSetViewControllerHelper>(copyWithZone(), &MongoDBResultSet::jsonExportConverter);
}

std::shared_ptr<MorrowDatabaseClient> MongoDBDatabaseConnectionDetails::createNewClient()
{
    // The unchecked downcast holds because copyWithZone makes exactly this type.
    return std::make_shared<NewMongoDBClient>(std::static_pointer_cast<MongoDBDatabaseConnectionDetails>(copyWithZone()));
}

// A field added to this class has to be copied here as well, or clients, which run on a copy,
// would see its default value.
std::shared_ptr<MorrowDBC> MongoDBDatabaseConnectionDetails::copyWithZone() const
{
    auto copy = std::make_shared<MongoDBDatabaseConnectionDetails>();
    copyBaseFieldsTo(*copy);
    copy->setUseSRV(useSRV());
    copy->setAuthenticationSource(authenticationSource());
    return copy;
}

std::shared_ptr<SQLMetadataTokenizerOptions> MongoDBDatabaseConnectionDetails::createPreParserOptions() const
{
    return std::make_shared<SQLMetadataTokenizerOptions>();
}

std::shared_ptr<QBQuerySplitter> MongoDBDatabaseConnectionDetails::createQuerySplitter(bool requiresFullSplit)
{
    auto splitter = std::make_shared<QBQuerySplitter>(createPreParserOptions(), shared_from_this());
    splitter->setRequiresFullSplit(requiresFullSplit);
    return splitter;
}

// Details of another kind fail the cast and are unequal. The password is compared on its own
// because poolIdentifier leaves it out, and connectionId keeps two connections with the same
// settings apart.
bool MongoDBDatabaseConnectionDetails::isEqualToDatabaseConnectionDetails(const MorrowDBC& other) const
{
    const auto* mongo = dynamic_cast<const MongoDBDatabaseConnectionDetails*>(&other);
    return mongo && mongo->poolIdentifier() == poolIdentifier() && mongo->password() == password()
           && mongo->connectionId() == connectionId();
}

// The path "shop", "orders" gives {"count":"orders"}; the database part does not enter the
// command. An empty path gives an empty collection name, as last() must not be called on an empty
// list.
std::shared_ptr<QBQueryLoader> MongoDBDatabaseConnectionDetails::queryLoaderForExportRowCount(const QStringList& tablePath) const
{
    // A JSON writer escapes quotes, backslashes and control characters.
    const QJsonObject command{{QStringLiteral("count"), tablePath.isEmpty() ? QString() : tablePath.last()}};
    return std::make_shared<MorrowStaticQueryLoader>(QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact)));
}

std::shared_ptr<QBSystemDatabaseQueryHelper> MongoDBDatabaseConnectionDetails::queryLoader()
{
    return std::make_shared<QBSystemDatabaseQueryHelper>(shared_from_this(),
                                                         QStringLiteral(":/MorrowMongoDBCore/MongoDBBackingQueries.json"));
}

QString MongoDBDatabaseConnectionDetails::poolIdentifier() const
{
    // An empty part is written as (null), so the parts keep their places: host db with port 0 and
    // nothing else gives host-db-0-(null)-(null)-(null). The port goes in as stored, without the
    // default filled in.
    const auto part = [](const QString& text) { return text.isEmpty() ? QStringLiteral("(null)") : text; };
    return QStringList{useSRV() ? QStringLiteral("srv") : QStringLiteral("host"), part(host()), QString::number(port()),
                       part(username()), part(authenticationSource()), part(database())}
        .join(u'-');
}

QStringList MongoDBDatabaseConnectionDetails::passwordAudience() const
{
    return MorrowDBC::passwordAudience() << authenticationSource();
}

QString MongoDBDatabaseConnectionDetails::description() const
{
    return MongoDBDriverURI::displayString(*this);
}

std::shared_ptr<QBPortTester> MongoDBDatabaseConnectionDetails::createPortTesterWithHost(const QString& host, qint64 port)
{
    if (useSRV())
        return nullptr;
    return MorrowDBC::createPortTesterWithHost(host, port);
}

// The text {"name": 1, "age": -1} calls block with "name", "1" and then "age", "-1". An empty sort
// makes no call and still returns true; false means the text could not be read, and block was not
// called.
bool MongoDBDatabaseConnectionDetails::enumareSortEntries(
    const std::function<void(const QString& column, const QString& order)>& block, const QString& sortText,
    QBError* error) const
{
    bson_t sort;
    bool given = false;
    const bool read = MongoDBJson::read(sortText, &sort, &given, error);
    bson_iter_t iter;
    if (read && given && bson_iter_init(&iter, &sort)) {
        while (bson_iter_next(&iter)) {
            QString order;
            if (BSON_ITER_HOLDS_UTF8(&iter)) {
                uint32_t length = 0;
                const char* text = bson_iter_utf8(&iter, &length);
                order = QString::fromUtf8(text, qsizetype(length));
            } else if (BSON_ITER_HOLDS_INT32(&iter) || BSON_ITER_HOLDS_INT64(&iter)) {
                order = QString::number(bson_iter_as_int64(&iter));
            } else {
                // Other types, such as doubles, booleans and nested documents, become compact text
                // made from the element's bytes; iter.off is where the element starts in the
                // buffer of sort.
                std::string text;
                MongoDBValueText::appendElement(text, bson_get_data(&sort), sort.len, iter.off, bson_iter_key_len(&iter),
                                                MongoDBValueText::Layout::Compact);
                order = QString::fromStdString(text);
            }
            block(QString::fromUtf8(bson_iter_key(&iter), qsizetype(bson_iter_key_len(&iter))), order);
        }
    }
    // Reached after a failed read too, so it counts on MongoDBJson::read leaving sort initialised
    // whatever it returns.
    bson_destroy(&sort);
    return read;
}
