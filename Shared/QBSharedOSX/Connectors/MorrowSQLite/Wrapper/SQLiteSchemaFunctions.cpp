/*
 * Answers SQLite's JSON functions on a handle through wrappers that run the same call on a private
 * in-memory connection. Registration opens that connection once and shares it among the wrappers,
 * which keep it alive until SQLite destroys the last of them. A call becomes a SELECT whose
 * prepared statement is cached by its text, then bound, stepped and copied out as the result. The
 * JSON subtype does not travel through a bound parameter, so json() restores it on the way in and
 * the callback sets it again on the result.
 */
#include "SQLiteSchemaFunctions.h"

#include <QByteArray>
#include <QHash>

#include <sqlite3.h>

#include <memory>

namespace {

// SQLite marks a value that holds JSON text with this subtype ('J').
constexpr unsigned int jsonSubtype = 74;

// The private connection of one handle, with its statements by call shape.
struct SchemaFunctionsConnection {
    sqlite3* db = nullptr;
    QHash<QByteArray, sqlite3_stmt*> statements;
    ~SchemaFunctionsConnection()
    {
        // Statements go first: sqlite3_close_v2() keeps a connection open until its last statement
        // is finalized.
        for (sqlite3_stmt* statement : std::as_const(statements))
            sqlite3_finalize(statement);
        // Also closes the handle that sqlite3_open_v2() may hand out when it fails.
        sqlite3_close_v2(db);
    }
};

struct SchemaFunction {
    // Shared by the wrappers of one handle; the last one destroyed closes it.
    std::shared_ptr<SchemaFunctionsConnection> connection;
    QByteArray name;
    // Its result is JSON text whatever the arguments (json(), json_object() …).
    bool returnsJSON = false;
};

// The call as SQL on the private connection: arguments that hold JSON are
// passed through json() so the function reads them as JSON, not as text.
QByteArray schemaFunctionCall(const SchemaFunction& function, int argc, sqlite3_value** argv)
{
    QList<QByteArray> arguments;
    for (int i = 0; i < argc; ++i) {
        // Numbered, so that one argument can stand twice in the SQL and still be bound once.
        const QByteArray parameter = '?' + QByteArray::number(i + 1);
        // json_array() of the text [1] gives ["[1]"], but of a JSON value it must give [[1]],
        // hence json_array(json(?1)).
        arguments.append(sqlite3_value_subtype(argv[i]) == jsonSubtype ? "json(" + parameter + ')' : parameter);
    }
    QByteArray call;
    if (function.name == "->" || function.name == "->>")
        call = '(' + arguments.value(0) + ") " + function.name + " (" + arguments.value(1) + ')';
    else
        call = function.name + '(' + arguments.join(", ") + ')';
    // Whether json_extract() gave a JSON object or array, which carries the subtype.
    if (function.name == "json_extract" && argc == 2)
        call += ", json_type(" + arguments.value(0) + ", " + arguments.value(1) + ") IN ('object', 'array')";
    // json_extract with two plain arguments becomes SELECT json_extract(?1, ?2), json_type(?1, ?2)
    // IN ('object', 'array').
    return "SELECT " + call;
}

void schemaFunctionCallback(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    const auto* function = static_cast<const SchemaFunction*>(sqlite3_user_data(context));
    SchemaFunctionsConnection& connection = *function->connection;
    const QByteArray sql = schemaFunctionCall(*function, argc, argv);
    // A reference to the cache slot, so preparing fills the cache directly. Text and JSON
    // arguments give different SQL and so different slots.
    sqlite3_stmt*& statement = connection.statements[sql];
    if (!statement && sqlite3_prepare_v3(connection.db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr)
                          != SQLITE_OK) {
        sqlite3_result_error(context, sqlite3_errmsg(connection.db), -1);
        sqlite3_finalize(statement);
        // The slot stays empty, so the next call of this shape prepares again.
        statement = nullptr;
        return;
    }
    for (int i = 0; i < argc; ++i)
        sqlite3_bind_value(statement, i + 1, argv[i]);
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        // Copied before the reset below, which ends the life of the column's value.
        sqlite3_result_value(context, sqlite3_column_value(statement, 0));
        // With several paths json_extract() gives a JSON array. With one path it may give a plain
        // string: "x" from {"a":"x"} makes column 1 zero, and the result stays text.
        const bool json = function->returnsJSON || (function->name == "json_extract" && argc > 2)
                          || (function->name == "json_extract" && argc == 2 && sqlite3_column_int(statement, 1) != 0)
                          || function->name == "->";
        if (json && sqlite3_column_type(statement, 0) == SQLITE_TEXT)
            sqlite3_result_subtype(context, jsonSubtype);
    } else {
        // The message is taken before sqlite3_reset().
        sqlite3_result_error(context, sqlite3_errmsg(connection.db), -1);
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

void schemaFunctionDestroy(void* data)
{
    delete static_cast<SchemaFunction*>(data);
}

} // namespace

bool SQLiteSchemaFunctions::registerJSONFunctions(sqlite3* db)
{
    if (!db)
        return false;
    auto connection = std::make_shared<SchemaFunctionsConnection>();
    if (sqlite3_open_v2(":memory:", &connection->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK)
        return false;
    struct Entry {
        const char* name;
        int arguments; // -1: any number
        bool returnsJSON;
    };
    static const Entry entries[] = {
        {"json", 1, true},           {"json_array", -1, true},     {"json_array_length", 1, false},
        {"json_array_length", 2, false}, {"json_extract", -1, false}, {"json_insert", -1, true},
        {"json_object", -1, true},   {"json_patch", 2, true},      {"json_quote", 1, true},
        {"json_remove", -1, true},   {"json_replace", -1, true},   {"json_set", -1, true},
        {"json_type", 1, false},     {"json_type", 2, false},      {"json_valid", 1, false},
        {"->", 2, false},            {"->>", 2, false},
    };
    bool registered = true;
    for (const Entry& entry : entries) {
        // SQLite owns the wrapper from here and frees it through schemaFunctionDestroy(). The
        // registering call comes before "&& registered", so one failure does not keep the later
        // entries from being tried.
        auto* function = new SchemaFunction{connection, QByteArray(entry.name), entry.returnsJSON};
        // On failure SQLite calls the destructor itself.
        registered = sqlite3_create_function_v2(db, entry.name, entry.arguments,
                                                SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, function,
                                                schemaFunctionCallback, nullptr, nullptr, schemaFunctionDestroy)
                         == SQLITE_OK
                     && registered;
    }
    return registered;
}
