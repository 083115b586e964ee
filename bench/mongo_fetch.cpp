// Reads a collection of 1,000,000 documents of 10 fields (MORROW_MONGO_FETCH_DOCUMENTS
// sets another count) twice per iteration, in the same process: once through
// the connection pool and the MongoDB client into result sets (a query tab's
// {"find": ...} command), once with the bare driver loop, mongoc_cursor_next
// and a bson_iter walk over every field, of the same find with the same
// (default) options. Reports both rates, their ratio, the CPU seconds of each
// beside the wall seconds, and the peak resident growth during the pool fetch
// against the payload, the BSON bytes of the documents. Needs the MongoDB test
// server (MORROW_TEST_MONGO, started by scripts/bench).
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowMongoDBCore/Connection/MongoDBDatabaseConnectionDetails.h>

#include "FetchComparison.h"

#include <QCoreApplication>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <mongoc/mongoc.h>

#include <ctime>
#include <string>

namespace {

const QString kDatabase = QStringLiteral("mongo_fetch_") + QUuid::createUuid().toString(QUuid::Id128);

qint64 documentCount()
{
    bool ok = false;
    const qint64 count = qEnvironmentVariableIntValue("MORROW_MONGO_FETCH_DOCUMENTS", &ok);
    return ok && count > 0 ? count : 1'000'000;
}

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

std::string uriText()
{
    return "mongodb://" + qEnvironmentVariable("MORROW_TEST_MONGO").toStdString() + "/?directConnection=true";
}

std::shared_ptr<MongoDBDatabaseConnectionDetails> details()
{
    const QString address = qEnvironmentVariable("MORROW_TEST_MONGO");
    auto dbc = std::make_shared<MongoDBDatabaseConnectionDetails>();
    dbc->setConnectionId(QStringLiteral("mongo_fetch"));
    dbc->setHost(address.section(u':', 0, 0));
    dbc->setPort(address.section(u':', 1).toULongLong());
    dbc->setDatabase(kDatabase);
    return dbc;
}

// Four integers, two doubles, a date, an ObjectId and two short texts per
// document; answers the BSON bytes inserted.
qint64 seed(mongoc_client_t* client, qint64 count)
{
    mongoc_collection_t* collection = mongoc_client_get_collection(client, kDatabase.toUtf8().constData(), "documents");
    qint64 bytes = 0;
    constexpr int kBatch = 10000;
    bson_t* batch[kBatch];
    for (qint64 first = 0; first < count; first += kBatch) {
        const int size = int(std::min<qint64>(kBatch, count - first));
        for (int index = 0; index < size; ++index) {
            const qint64 n = first + index;
            bson_t* document = bson_new();
            bson_oid_t oid;
            bson_oid_init(&oid, nullptr);
            BSON_APPEND_OID(document, "_id", &oid);
            BSON_APPEND_INT64(document, "n", n);
            BSON_APPEND_INT64(document, "a", n * 7);
            BSON_APPEND_INT32(document, "b", int32_t(n % 1000));
            BSON_APPEND_INT64(document, "c", -n);
            BSON_APPEND_DOUBLE(document, "x", double(n) * 0.5);
            BSON_APPEND_DOUBLE(document, "y", double(n) / 3.0);
            BSON_APPEND_DATE_TIME(document, "when", 1700000000000 + n * 1000);
            const std::string name = "name-" + std::to_string(n);
            BSON_APPEND_UTF8(document, "name", name.c_str());
            const std::string note = "note " + std::to_string(n % 1000);
            BSON_APPEND_UTF8(document, "note", note.c_str());
            bytes += document->len;
            batch[index] = document;
        }
        bson_error_t error;
        const bool inserted = mongoc_collection_insert_many(collection, const_cast<const bson_t**>(batch), size_t(size),
                                                            nullptr, nullptr, &error);
        for (int index = 0; index < size; ++index)
            bson_destroy(batch[index]);
        if (!inserted) {
            std::fprintf(stderr, "seeding failed: %s\n", error.message);
            bytes = -1;
            break;
        }
    }
    mongoc_collection_destroy(collection);
    return bytes;
}

// The bare loop: every document's fields walked, nothing kept.
qint64 rawFetch(mongoc_client_t* client)
{
    mongoc_collection_t* collection = mongoc_client_get_collection(client, kDatabase.toUtf8().constData(), "documents");
    bson_t filter = BSON_INITIALIZER;
    mongoc_cursor_t* cursor = mongoc_collection_find_with_opts(collection, &filter, nullptr, nullptr);
    const bson_t* document = nullptr;
    qint64 documents = 0;
    qint64 fields = 0;
    while (mongoc_cursor_next(cursor, &document)) {
        bson_iter_t iter;
        if (bson_iter_init(&iter, document)) {
            while (bson_iter_next(&iter)) {
                ++fields;
                benchmark::DoNotOptimize(bson_iter_value(&iter));
            }
        }
        ++documents;
    }
    benchmark::DoNotOptimize(fields);
    bson_error_t error;
    if (mongoc_cursor_error(cursor, &error)) {
        std::fprintf(stderr, "raw fetch failed: %s\n", error.message);
        documents = -1;
    }
    mongoc_cursor_destroy(cursor);
    bson_destroy(&filter);
    mongoc_collection_destroy(collection);
    return documents;
}

void BM_MongoFetch(benchmark::State& state)
{
    if (qEnvironmentVariable("MORROW_TEST_MONGO").isEmpty()) {
        state.SkipWithError("MORROW_TEST_MONGO is not set; scripts/bench starts the MongoDB test server");
        return;
    }
    const qint64 count = documentCount();
    mongoc_client_t* client = mongoc_client_new(uriText().c_str());
    const qint64 payloadBytes = seed(client, count);
    if (payloadBytes < 0) {
        state.SkipWithError("the collection could not be made");
        mongoc_client_destroy(client);
        return;
    }
    const auto dbc = details();
    const QString command = QStringLiteral(R"({"find": "documents"})");
    double poolCpu = 0;
    double rawCpu = 0;
    const auto fetch = [&] {
        const double start = cpuSeconds();
        auto holder = BenchSupport::poolFetch(dbc, command, QStringLiteral("mongo_fetch:poolFetch"));
        poolCpu += cpuSeconds() - start;
        return holder;
    };
    fetch().reset();
    poolCpu = 0;
    BenchSupport::compareFetchWithRaw(state, count, payloadBytes, fetch, [&] {
        const double start = cpuSeconds();
        const bool complete = rawFetch(client) == count;
        rawCpu += cpuSeconds() - start;
        return complete;
    });
    const double iterations = double(state.iterations());
    state.counters["pool_cpu_s"] = poolCpu / iterations;
    state.counters["raw_cpu_s"] = rawCpu / iterations;
    state.counters["documents"] = double(count);

    mongoc_database_t* database = mongoc_client_get_database(client, kDatabase.toUtf8().constData());
    mongoc_database_drop(database, nullptr);
    mongoc_database_destroy(database);
    mongoc_client_destroy(client);
    MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(dbc);
}

} // namespace

BENCHMARK(BM_MongoFetch)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    mongoc_init();
    const int result = BenchSupport::runBenchmarks(argc, argv);
    mongoc_cleanup();
    return result;
}
