#pragma once

#include "Connection/MongoDBDatabaseConnectionDetails.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <memory>

class MorrowDatabaseClient;

// The JS wire server scripts/test starts (MORROW_TEST_MONGO), seeded through
// libmongoc, each test in a database of its own.
namespace MongoTest {

inline constexpr const char* kServerVariable = "MORROW_TEST_MONGO";

// Details of the test server with that database.
std::shared_ptr<MongoDBDatabaseConnectionDetails> details(const QString& database);
// A database name no other test of this run uses.
QString uniqueDatabase(const QString& prefix);
// Inserts the documents (extended JSON) into the collection; false and a
// failure of the test when the server refused them.
bool seed(const QString& database, const QString& collection, const QStringList& documents);
// Inserts count documents made by the block from their position (0, 1, ...),
// in batches.
bool seedMany(const QString& database, const QString& collection, int count, const std::function<QString(int)>& document);
// For test failure messages.
inline std::string text(const QString& value)
{
    return value.toStdString();
}
// A connected client of the details.
std::shared_ptr<MorrowDatabaseClient> connectedClient(const std::shared_ptr<MongoDBDatabaseConnectionDetails>& details);

} // namespace MongoTest
