/*
 * Feeds a byte array held in memory to a LOAD DATA LOCAL INFILE statement through callbacks of the
 * MySQL client library. run() keeps a LocalDataSource on its stack, installs the callbacks with a
 * pointer to it, executes the statement and puts the default handler back before the source goes
 * away. During the statement the library calls init, then read until it returns 0, and asks the
 * error callback for a text when one of them fails.
 */
#include "Client/MySQLLocalDataLoad.h"

#include "Client/MySQLClient.h"

#include <QBCore/Platform/QBError.h>

#include <QUuid>

#include <errmsg.h>
#include <mysql.h>

#include <algorithm>
#include <cstring>

namespace {

// What the callbacks serve: the bytes, from the start, for the one name.
struct LocalDataSource {
    QByteArray name;
    const QByteArray* data = nullptr;
    qsizetype offset = 0;
    bool refused = false;
};

int localDataInit(void** state, const char* fileName, void* userData)
{
    // The state is handed over before the name check because the error callback reads the refusal
    // from it.
    auto* source = static_cast<LocalDataSource*>(userData);
    *state = source;
    // The server names the file back; only this load's own name is served.
    if (!fileName || source->name != QByteArray(fileName)) {
        source->refused = true;
        return 1;
    }
    source->offset = 0;
    return 0;
}

int localDataRead(void* state, char* buffer, unsigned int length)
{
    auto* source = static_cast<LocalDataSource*>(state);
    if (source->refused)
        return -1;
    // A result of 0 ends the data. With 10000 bytes and a 4096-byte buffer the calls return 4096,
    // 4096, 1808 and then 0.
    const qsizetype count = std::min<qsizetype>(qsizetype(length), source->data->size() - source->offset);
    std::memcpy(buffer, source->data->constData() + source->offset, size_t(count));
    source->offset += count;
    return int(count);
}

void localDataEnd(void*) {}

int localDataError(void* state, char* message, unsigned int length)
{
    auto* source = static_cast<LocalDataSource*>(state);
    const char* text = source && source->refused ? "The server asked for a file this import does not send."
                                                 : "The import's rows could not be sent.";
    // strncpy adds no terminator when the text fills the buffer, so the last byte is set by hand.
    if (length > 0) {
        std::strncpy(message, text, length - 1);
        message[length - 1] = '\0';
    }
    return CR_UNKNOWN_ERROR;
}

} // namespace

MySQLLocalDataLoad::MySQLLocalDataLoad()
    : m_fileName(QStringLiteral("morrow-import-rows-") + QUuid::createUuid().toString(QUuid::Id128))
{
}

bool MySQLLocalDataLoad::run(MySQLClient& client, const QString& statement, const QByteArray& data,
                             unsigned int* warnings, QBError* error)
{
    MYSQL* const mysql = client.handle();
    if (!mysql) {
        QBSetError(error, QBError::withDescription(QStringLiteral("MySQL"), 0, QStringLiteral("Not connected to the MySQL server.")));
        return false;
    }
    LocalDataSource source;
    source.name = m_fileName.toUtf8();
    source.data = &data;
    mysql_set_local_infile_handler(mysql, localDataInit, localDataRead, localDataEnd, localDataError, &source);
    const bool ran = client.executeNonQuery(statement, error);
    // Filled in after a failed statement too, but left untouched when there was no connection.
    if (warnings)
        *warnings = mysql_warning_count(mysql);
    mysql_set_local_infile_default(mysql);
    return ran;
}
