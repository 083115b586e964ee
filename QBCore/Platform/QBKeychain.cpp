/*
 * Each public call follows the same path: it rejects a query without a service, opens a Session,
 * works on object paths found by search, and lets finish turn the session's recorded failure into
 * the caller's QBError. A Session holds the process-wide mutex and a Deadline for its whole life,
 * so calls run one at a time and share a cancellable that ends their D-Bus traffic. Helpers report
 * trouble by marking the session failed rather than by returning errors, so ok() has to be tested
 * before service() is used. Finding, creating, reading and deleting items go through libsecret,
 * while the locked check and the replacing of a secret are direct D-Bus calls.
 */
#include "QBKeychain.h"

#include "QBError.h"

// The object-path calls avoid a proxy per item, whose signal subscriptions
// would outlive libsecret's per-call main contexts.
#define SECRET_API_SUBJECT_TO_CHANGE
#include <libsecret/secret.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// No single keychain call may hold its caller longer than this.
constexpr auto kOperationTimeout = 5s;
// Limit for one short question to the bus itself, kept below the limit of the whole operation.
constexpr int kBusCallTimeoutMs = 2000;
constexpr const char* kSecretServiceName = "org.freedesktop.secrets";
constexpr const char* kDetailKey = "QBKeychainDetail";

// Describes the attributes an item may carry. It has to list each name that Attributes inserts,
// because libsecret checks a search table against the schema.
const SecretSchema* itemSchema()
{
    static const SecretSchema schema = [] {
        SecretSchema s{};
        // Stored with each item as its xdg:schema attribute and matched by searches, so changing
        // this name would leave items already stored unfound.
        s.name = "com.morrow.bench.GenericPassword";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[2] = {"access-group", SECRET_SCHEMA_ATTRIBUTE_STRING};
        // Attribute values are strings here, so the flag is stored as the text "true" or "false".
        s.attributes[3] = {"synchronizable", SECRET_SCHEMA_ATTRIBUTE_STRING};
        // A null name ends the attribute list.
        s.attributes[4] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

// Gives up one reference rather than destroying the object, so it also suits shared objects such
// as the session bus connection.
template <typename T>
struct GObjectDeleter {
    void operator()(T* object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter<T>>;

// Owns a GError across several calls. GLib expects the error location to be empty when a call
// starts, so out() frees the previous error first; a message still needed must be copied before
// out() is called again.
struct GErrorHolder {
    GError* error = nullptr;
    ~GErrorHolder() { g_clear_error(&error); }
    GError** out()
    {
        g_clear_error(&error);
        return &error;
    }
};

// Object paths of the matching items, unlocked ones first.
struct ItemPaths {
    // Both arrays are null-terminated and owned here. Either may stay null when a search did not
    // fill it.
    gchar** unlocked = nullptr;
    gchar** locked = nullptr;
    ~ItemPaths()
    {
        g_strfreev(unlocked);
        g_strfreev(locked);
    }
    const gchar* first() const
    {
        if (unlocked && unlocked[0])
            return unlocked[0];
        return locked && locked[0] ? locked[0] : nullptr;
    }
    // True only when no unlocked item matches and a locked one does. With one unlocked and two
    // locked matches it is false, and first() gives the unlocked path; with no match at all it is
    // false too.
    bool firstIsLocked() const { return !(unlocked && unlocked[0]) && first(); }
};

// Outcome of a session; the default value means success.
struct Failure {
    qint32 status = QBKeychainStatus::success;
    QString detail;
};

// Cancels an operation's D-Bus traffic when the service does not answer in
// time; GCancellable may be cancelled from any thread.
class Deadline {
public:
    Deadline()
        : m_cancellable(g_cancellable_new())
        , m_thread([this] {
            // Waits on a condition with a predicate, so a quick operation ends the thread at once
            // and a spurious wake-up does not count as the end.
            std::unique_lock lock(m_mutex);
            if (!m_condition.wait_for(lock, kOperationTimeout, [this] { return m_done; })) {
                // Set before cancelling, so that whoever sees the cancelled call fail also finds
                // expired() true.
                m_expired = true;
                g_cancellable_cancel(m_cancellable);
            }
        })
    {
    }
    ~Deadline()
    {
        {
            // The flag changes under the mutex; otherwise the thread could test it, miss the
            // notification and sleep out the full limit, with join waiting for it.
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_condition.notify_all();
        m_thread.join();
        // Released only after the join, since the thread may still be cancelling it.
        g_object_unref(m_cancellable);
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    GCancellable* cancellable() const { return m_cancellable; }
    bool expired() const { return m_expired.load(); }

private:
    GCancellable* m_cancellable;
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_done = false;
    std::atomic<bool> m_expired{false};
    // Declared last because the thread starts inside the constructor and uses the mutex, the
    // condition and both flags, which must exist by then.
    std::thread m_thread;
};

// Tells a service or bus that cannot be reached from one that answered with some other error. The
// error must not be null; failureFrom checks that first.
bool isUnavailableError(const GError* error)
{
    if (error->domain == G_DBUS_ERROR) {
        switch (error->code) {
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_NO_REPLY:
        case G_DBUS_ERROR_DISCONNECTED:
        case G_DBUS_ERROR_NO_SERVER:
        case G_DBUS_ERROR_TIMEOUT:
        case G_DBUS_ERROR_TIMED_OUT:
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
        case G_DBUS_ERROR_SPAWN_FAILED:
        case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
        case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
            return true;
        default:
            return false;
        }
    }
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
        case G_IO_ERROR_CLOSED:
        case G_IO_ERROR_CONNECTION_REFUSED:
        case G_IO_ERROR_BROKEN_PIPE:
        case G_IO_ERROR_TIMED_OUT:
        case G_IO_ERROR_NOT_FOUND:
            return true;
        default:
            return false;
        }
    }
    return false;
}

// Maps a GLib error to a keychain status. The deadline is tested first, because a cancelled call
// may surface as various errors while the cause is the expired time. A failure without a GError
// becomes internalComponent.
Failure failureFrom(const GError* error, const Deadline& deadline)
{
    const QString message = error ? QString::fromUtf8(error->message) : QString();
    if (deadline.expired() || (error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))) {
        return {QBKeychainStatus::notAvailable,
                QStringLiteral("the keyring service did not answer within %1 seconds")
                    .arg(std::chrono::duration_cast<std::chrono::seconds>(kOperationTimeout).count())};
    }
    if (!error)
        return {QBKeychainStatus::internalComponent, QString()};
    if (isUnavailableError(error))
        return {QBKeychainStatus::notAvailable, message};
    if (error->domain == SECRET_ERROR) {
        switch (error->code) {
        case SECRET_ERROR_IS_LOCKED:
            return {QBKeychainStatus::interactionNotAllowed, QStringLiteral("the keyring is locked")};
        case SECRET_ERROR_NO_SUCH_OBJECT:
            return {QBKeychainStatus::itemNotFound, QString()};
        case SECRET_ERROR_ALREADY_EXISTS:
            return {QBKeychainStatus::duplicateItem, QString()};
        default:
            break;
        }
    }
    return {QBKeychainStatus::internalComponent, message};
}

// Serialises keychain calls: the default service proxy and its session are shared.
std::mutex& keychainMutex()
{
    // Created at first use, and its initialisation is thread-safe by the language rules.
    static std::mutex mutex;
    return mutex;
}

// The unique bus name that owned the Secret Service at the last call; a new
// owner (the daemon restarted) makes the cached proxy and session stale.
QByteArray& lastServiceOwner()
{
    // Read and written only by the Session constructor, which holds keychainMutex at that point;
    // the value has no lock of its own.
    static QByteArray owner;
    return owner;
}

// Calls a method of the bus daemon itself. Floating parameters are consumed, a reply of another
// type than replyType counts as an error, and the caller must unref the reply. An earlier error in
// the holder is cleared.
GVariant* callBus(GDBusConnection* bus, const char* method, GVariant* parameters, const char* replyType,
                  int timeoutMs, const Deadline& deadline, GErrorHolder& error)
{
    return g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                       method, parameters, G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE,
                                       timeoutMs, deadline.cancellable(), error.out());
}

// The current owner of the Secret Service name, starting an activatable
// service when none runs. Empty with the failure set when nobody answers.
QByteArray serviceOwner(GDBusConnection* bus, const Deadline& deadline, Failure& failure)
{
    GErrorHolder error;
    GVariant* reply = callBus(bus, "GetNameOwner", g_variant_new("(s)", kSecretServiceName), "(s)", kBusCallTimeoutMs,
                              deadline, error);
    if (!reply)
        failure = failureFrom(error.error, deadline);
    // A remote error means the bus did answer, for instance that the name has no owner, so asking
    // whether the service can be started makes sense. A local failure or an expired deadline would
    // only repeat itself.
    if (!reply && !deadline.expired() && g_dbus_error_is_remote_error(error.error)) {
        GVariant* names = callBus(bus, "ListActivatableNames", nullptr, "(as)", kBusCallTimeoutMs, deadline, error);
        bool activatable = false;
        if (names) {
            GVariantIter* iterator = nullptr;
            const gchar* name = nullptr;
            g_variant_get(names, "(as)", &iterator);
            // The format "&s" lends the string from the variant, so nothing is freed per step, and
            // the names must outlive the loop.
            while (g_variant_iter_loop(iterator, "&s", &name))
                activatable = activatable || g_strcmp0(name, kSecretServiceName) == 0;
            g_variant_iter_free(iterator);
            g_variant_unref(names);
        }
        if (activatable) {
            // Starting a daemon takes longer than a bus query, so this call may use the full limit
            // of 5000 ms. The deadline has been running since before the first query and so can
            // cut it shorter.
            GVariant* started = callBus(bus, "StartServiceByName", g_variant_new("(su)", kSecretServiceName, 0u), "(u)",
                                        static_cast<int>(std::chrono::milliseconds(kOperationTimeout).count()),
                                        deadline, error);
            if (started) {
                g_variant_unref(started);
                // StartServiceByName answers with a result code only, so the unique name has to be
                // asked for again.
                reply = callBus(bus, "GetNameOwner", g_variant_new("(s)", kSecretServiceName), "(s)",
                                kBusCallTimeoutMs, deadline, error);
            }
            if (!reply)
                failure = failureFrom(error.error, deadline);
        }
    }
    if (!reply) {
        // Whatever went wrong while asking the bus, the service is out of reach.
        failure.status = QBKeychainStatus::notAvailable;
        return QByteArray();
    }
    const gchar* owner = nullptr;
    g_variant_get(reply, "(&s)", &owner);
    // Copied before the unref below, since owner points into the reply.
    const QByteArray result(owner);
    g_variant_unref(reply);
    return result;
}

// One bounded conversation with the Secret Service: checks that it answers
// before libsecret is asked anything, so a missing service fails at once.
class Session {
public:
    // Connects step by step and stops at the first failure, leaving the service null. The bus and
    // the name owner are checked before libsecret is involved.
    Session()
        : m_lock(keychainMutex())
    {
        GErrorHolder error;
        GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, m_deadline.cancellable(), error.out()));
        if (!bus) {
            m_failure = {QBKeychainStatus::notAvailable,
                         QStringLiteral("no D-Bus session bus: %1")
                             .arg(error.error ? QString::fromUtf8(error.error->message) : QString())};
            return;
        }
        // Losing the session bus must not end the application.
        g_dbus_connection_set_exit_on_close(bus.get(), FALSE);
        const QByteArray owner = serviceOwner(bus.get(), m_deadline, m_failure);
        if (owner.isEmpty())
            return;
        // A unique bus name is not reused while the bus runs, so a change from ":1.42" to ":1.97"
        // means another process now owns the service. Disconnecting drops libsecret's default
        // proxy, and the call below makes a fresh one. On the first call there is nothing to drop.
        if (!lastServiceOwner().isEmpty() && lastServiceOwner() != owner)
            secret_service_disconnect();
        lastServiceOwner() = owner;
        // Opening the session here is what later lets update encode a secret, which needs the
        // negotiated session.
        m_service.reset(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, m_deadline.cancellable(), error.out()));
        if (!m_service)
            m_failure = failureFrom(error.error, m_deadline);
    }

    bool ok() const { return m_failure.status == QBKeychainStatus::success; }
    const Failure& failure() const { return m_failure; }
    SecretService* service() const { return m_service.get(); }
    GCancellable* cancellable() const { return m_deadline.cancellable(); }
    const Deadline& deadline() const { return m_deadline; }
    void fail(const GError* error) { m_failure = failureFrom(error, m_deadline); }
    // Replaces any earlier outcome; passing success clears a failure, which add uses after its
    // duplicate check.
    void fail(qint32 status, const QString& detail = QString()) { m_failure = {status, detail}; }

private:
    // The member order matters. The lock is taken before the deadline starts, so the time spent
    // waiting for another call is not counted, and it is released last, after the proxy is dropped
    // and the deadline's thread has been joined.
    std::unique_lock<std::mutex> m_lock;
    Deadline m_deadline;
    Failure m_failure;
    GObjectPtr<SecretService> m_service;
};

// Attribute values stay alive in the storage while the table is used.
class Attributes {
public:
    Attributes(const QBKeychainQuery& query, bool forAdd)
        : m_table(g_hash_table_new(g_str_hash, g_str_equal))
    {
        insert("service", query.service);
        // For a search, a null account is left out and matches items of any account. When adding,
        // the attribute is always written.
        if (!query.account.isNull() || forAdd)
            insert("account", query.account);
        if (!query.accessGroup.isNull())
            insert("access-group", query.accessGroup);
        // A search with Any leaves the attribute out, so it finds both kinds. With forAdd, Any is
        // written as "true", because only No gives "false".
        if (query.synchronizable != QBKeychainSynchronizable::Any || forAdd)
            insert("synchronizable", query.synchronizable == QBKeychainSynchronizable::No ? QStringLiteral("false")
                                                                                           : QStringLiteral("true"));
    }
    ~Attributes() { g_hash_table_unref(m_table); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
    GHashTable* table() const { return m_table; }

private:
    void insert(const char* name, const QString& value)
    {
        m_values.push_back(value.toUtf8());
        // The table copies neither names nor values: names must be string literals, and values
        // point into m_values. Growth of the vector moves the byte arrays but leaves their
        // character buffers in place, so earlier pointers stay valid.
        g_hash_table_insert(m_table, const_cast<char*>(name), m_values.back().data());
    }

    GHashTable* m_table;
    std::vector<QByteArray> m_values{};
};

// Last step of each public operation: true for a good session, else false with the recorded
// failure handed to the caller. The error pointer may be null.
bool finish(const Session& session, QBError* error)
{
    if (session.ok())
        return true;
    QBSetError(error, QBKeychain::errorForStatus(session.failure().status, session.failure().detail));
    return false;
}

// Runs before a Session is made, so a bad query takes no lock and causes no bus traffic.
bool validQuery(const QBKeychainQuery& query, QBError* error)
{
    // A query without a service would reach every item of the application.
    if (!query.service.isEmpty())
        return true;
    QBSetError(error, QBKeychain::errorForStatus(QBKeychainStatus::param));
    return false;
}

// The matching items, or false with the session failed.
bool search(Session& session, const QBKeychainQuery& query, ItemPaths& found)
{
    Attributes attributes(query, false);
    GErrorHolder error;
    if (!secret_service_search_for_dbus_paths_sync(session.service(), itemSchema(), attributes.table(),
                                                   session.cancellable(), &found.unlocked, &found.locked,
                                                   error.out())) {
        session.fail(error.error);
        return false;
    }
    // Finding nothing is a success for libsecret, with empty lists. It is recorded as itemNotFound
    // here, and add relies on that status to tell a free place from a real failure.
    if (!found.first()) {
        session.fail(QBKeychainStatus::itemNotFound);
        return false;
    }
    return true;
}

// Used where going on would need the keyring unlocked, which would mean a prompt.
void failLocked(Session& session)
{
    session.fail(QBKeychainStatus::interactionNotAllowed, QStringLiteral("the keyring is locked"));
}

// Copies the bytes with their explicit length, so secrets may contain zero bytes. The caller must
// unref the value.
SecretValue* secretValue(const QByteArray& data)
{
    return secret_value_new(data.constData(), data.size(), "application/octet-stream");
}

// A SecretService is itself a D-Bus proxy. The connection is borrowed from it and must not be
// unreferenced.
GDBusConnection* connectionOf(SecretService* service)
{
    return g_dbus_proxy_get_connection(G_DBUS_PROXY(service));
}

// Whether the collection is locked; unlocking would need the user, so callers stop there.
std::optional<bool> collectionLocked(Session& session, const gchar* collection)
{
    // Three results are possible: locked, not locked, or no value when the question failed, in
    // which case the session already carries the failure.
    GErrorHolder error;
    GVariant* reply = g_dbus_connection_call_sync(
        connectionOf(session.service()), kSecretServiceName, collection, "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", "org.freedesktop.Secret.Collection", "Locked"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NONE, -1, session.cancellable(), error.out());
    if (!reply) {
        session.fail(error.error);
        return std::nullopt;
    }
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    // The property arrives wrapped in a variant, so its type is checked before it is read as a
    // boolean.
    const bool locked = g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
    g_variant_unref(value);
    g_variant_unref(reply);
    return locked;
}

// Builds the attribute map that is stored with a new item. The builder copies the strings, so the
// local table may go when this returns. The result is floating and the caller has to sink it.
GVariant* attributesVariant(const QBKeychainQuery& query)
{
    Attributes attributes(query, true);
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a{ss}"));
    GHashTableIter iterator;
    gpointer name = nullptr;
    gpointer value = nullptr;
    g_hash_table_iter_init(&iterator, attributes.table());
    while (g_hash_table_iter_next(&iterator, &name, &value))
        g_variant_builder_add(&builder, "{ss}", static_cast<const char*>(name), static_cast<const char*>(value));
    // Searches made with the schema match on its name.
    g_variant_builder_add(&builder, "{ss}", "xdg:schema", itemSchema()->name);
    return g_variant_builder_end(&builder);
}

} // namespace

namespace QBKeychain {

// No value means failure, while a stored empty secret still gives a value, so callers should test
// the optional and not the length.
std::optional<QByteArray> copyData(const QBKeychainQuery& query, QBError* error)
{
    if (!validQuery(query, error))
        return std::nullopt;
    Session session;
    std::optional<QByteArray> result;
    ItemPaths found;
    if (session.ok() && search(session, query, found)) {
        // Reached with at least one match; a locked item stops the call only when no unlocked one
        // matches.
        if (found.firstIsLocked()) {
            failLocked(session);
        } else {
            GErrorHolder gerror;
            SecretValue* value = secret_service_get_secret_for_dbus_path_sync(session.service(), found.first(),
                                                                             session.cancellable(), gerror.out());
            if (value) {
                gsize length = 0;
                const gchar* bytes = secret_value_get(value, &length);
                // The bytes belong to the SecretValue, so they are copied before its reference is
                // dropped.
                result = QByteArray(bytes, static_cast<qsizetype>(length));
                secret_value_unref(value);
            } else {
                session.fail(gerror.error);
            }
        }
    }
    if (!finish(session, error))
        return std::nullopt;
    return result;
}

bool contains(const QBKeychainQuery& query, QBError* error)
{
    if (!validQuery(query, error))
        return false;
    Session session;
    ItemPaths found;
    // The result can be ignored because search records a miss or a failure in the session, and
    // finish reads it there. Locked items count as present, since no secret is read.
    if (session.ok())
        search(session, query, found);
    return finish(session, error);
}

bool add(const QBKeychainQuery& query, const QByteArray& data, QBError* error)
{
    if (!validQuery(query, error))
        return false;
    Session session;
    if (session.ok()) {
        QBKeychainQuery exact = query;
        // A null account would drop out of the search, and an item of any other account would then
        // look like a duplicate.
        if (exact.account.isNull())
            exact.account = QLatin1String("");
        // Fixed to the value that will be stored, so an item that differs only by being marked
        // "false" does not block the new one.
        if (exact.synchronizable == QBKeychainSynchronizable::Any)
            exact.synchronizable = QBKeychainSynchronizable::Yes;
        ItemPaths found;
        if (search(session, exact, found)) {
            session.fail(QBKeychainStatus::duplicateItem);
        } else if (session.failure().status == QBKeychainStatus::itemNotFound) {
            // Not finding an item is the wanted outcome here, so the failure is cleared before
            // going on. Any other search failure skips this branch and is reported by finish.
            session.fail(QBKeychainStatus::success);
            GErrorHolder gerror;
            gchar* collection = secret_service_read_alias_dbus_path_sync(session.service(), SECRET_COLLECTION_DEFAULT,
                                                                         session.cancellable(), gerror.out());
            // A null path without an error means that no default collection is set, which gets its
            // own status.
            if (!collection) {
                if (gerror.error)
                    session.fail(gerror.error);
                else
                    session.fail(QBKeychainStatus::noDefaultKeychain);
            } else if (const std::optional<bool> locked = collectionLocked(session, collection); locked && *locked) {
                failLocked(session);
            } else if (locked) {
                // The collection is known to be unlocked here. When its state could not be read,
                // neither branch runs and the failure already recorded stands.
                GHashTable* properties =
                    g_hash_table_new_full(g_str_hash, g_str_equal, nullptr, reinterpret_cast<GDestroyNotify>(g_variant_unref));
                // The label is what keyring managers show; the service names the item best.
                const QByteArray label = query.service.toUtf8();
                g_hash_table_insert(properties, const_cast<char*>("org.freedesktop.Secret.Item.Label"),
                                    g_variant_ref_sink(g_variant_new_string(label.constData())));
                // The table unrefs its values when it is destroyed, so each floating variant is
                // sunk into a full reference first. The keys are literals and are not freed.
                g_hash_table_insert(properties, const_cast<char*>("org.freedesktop.Secret.Item.Attributes"),
                                    g_variant_ref_sink(attributesVariant(exact)));
                SecretValue* value = secretValue(data);
                // The create flags do not ask for replacement; the search above is what detects an
                // existing item.
                gchar* item = secret_service_create_item_dbus_path_sync(session.service(), collection, properties, value,
                                                                        SECRET_ITEM_CREATE_NONE, session.cancellable(),
                                                                        gerror.out());
                if (!item)
                    session.fail(gerror.error);
                g_free(item);
                secret_value_unref(value);
                g_hash_table_unref(properties);
            }
            g_free(collection);
        }
    }
    return finish(session, error);
}

// Changes only the secret of one item, preferring an unlocked one; its attributes and label stay
// as they are.
bool update(const QBKeychainQuery& query, const QByteArray& data, QBError* error)
{
    if (!validQuery(query, error))
        return false;
    Session session;
    ItemPaths found;
    if (session.ok() && search(session, query, found)) {
        if (found.firstIsLocked()) {
            failLocked(session);
        } else {
            SecretValue* value = secretValue(data);
            // Encoded for the session opened with the service. The floating result is consumed by
            // the tuple, and the tuple by the call, so neither is unreferenced here.
            GVariant* secret = secret_service_encode_dbus_secret(session.service(), value);
            GErrorHolder gerror;
            GVariant* reply = g_dbus_connection_call_sync(
                connectionOf(session.service()), kSecretServiceName, found.first(), "org.freedesktop.Secret.Item",
                "SetSecret", g_variant_new_tuple(&secret, 1), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
                session.cancellable(), gerror.out());
            if (reply)
                g_variant_unref(reply);
            else
                session.fail(gerror.error);
            secret_value_unref(value);
        }
    }
    return finish(session, error);
}

bool remove(const QBKeychainQuery& query, QBError* error)
{
    if (!validQuery(query, error))
        return false;
    Session session;
    ItemPaths found;
    if (session.ok() && search(session, query, found)) {
        // Either array may be null, which the inner loop tolerates. The first failed deletion ends
        // both loops, and items deleted before it stay deleted.
        for (gchar** paths : {found.unlocked, found.locked}) {
            for (gchar** path = paths; path && *path && session.ok(); ++path) {
                GErrorHolder gerror;
                if (!secret_service_delete_item_dbus_path_sync(session.service(), *path, session.cancellable(),
                                                               gerror.out()))
                    session.fail(gerror.error);
            }
        }
    }
    return finish(session, error);
}

// Even success gives a non-null error here, because QBError decides by its domain alone; finish
// therefore returns before calling this for a good session.
QBError errorForStatus(qint32 status, const QString& detail)
{
    QString description;
    switch (status) {
    case QBKeychainStatus::success:
        description = QStringLiteral("No error.");
        break;
    case QBKeychainStatus::param:
        description = QStringLiteral("One or more parameters passed to a function were not valid.");
        break;
    case QBKeychainStatus::badArguments:
        description = QStringLiteral("The keychain request is missing its service, key or value.");
        break;
    case QBKeychainStatus::notAvailable:
        description = QStringLiteral("No keyring service is running: nothing answers for the Secret Service "
                                     "(org.freedesktop.secrets) on the D-Bus session bus.");
        break;
    case QBKeychainStatus::duplicateItem:
        description = QStringLiteral("The specified item already exists in the keychain.");
        break;
    case QBKeychainStatus::itemNotFound:
        description = QStringLiteral("The specified item could not be found in the keychain.");
        break;
    case QBKeychainStatus::noDefaultKeychain:
        description = QStringLiteral("A default keychain could not be found.");
        break;
    case QBKeychainStatus::interactionNotAllowed:
        description = QStringLiteral("User interaction is not allowed.");
        break;
    case QBKeychainStatus::internalComponent:
        description = QStringLiteral("An internal component failed.");
        break;
    default:
        // An unlisted status still gets a text: 7 gives "OSStatus 7".
        description = QStringLiteral("OSStatus %1").arg(status);
        break;
    }
    QVariantMap userInfo;
    if (!detail.isEmpty()) {
        // The detail is put after the fixed text, as in "User interaction is not allowed. (the
        // keyring is locked)", and is also kept by itself in the information map.
        description += QStringLiteral(" (%1)").arg(detail);
        userInfo.insert(QString::fromLatin1(kDetailKey), detail);
    }
    return QBError::withDescription(QBKeychainErrorDomain, status, description, userInfo);
}

} // namespace QBKeychain
