/*
 * Checks in the background whether the servers or database files behind connection rows can be
 * reached, and hands the results to a delegate on the main thread. A serial queue sorts the
 * incoming rows: file rows are tested right there, while server rows are reserved by identifier
 * and put in a lookup queue that runs a limited number of tests at once. Each test resolves host
 * and port, runs a port tester and derives a status from its outcome. Queued work holds the tester
 * weakly, so it may be released at any time. Cancelling is final: no method here clears the flag
 * again.
 */
#include "MorrowConnectionPortTester.h"

#include <QBCore/Application/QBNetworkActivityHelper.h>
#include "Client/MorrowDBC.h"
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <MorrowHelpers/Connections/MorrowConnectionFileTesterResult.h>
#include <MorrowHelpers/Connections/QBBookmarkedURL.h>
#include <MorrowHelpers/Connections/QBSecurityBookmarkHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Network/QBPortTester.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>

#include <QFileInfo>

namespace {

constexpr quint64 kLogType = 1000;

void logPortTest(const QString& message)
{
    QBLogHelper::sharedInstance().logMessageType(kLogType, message);
}

bool extraSecure()
{
    return QBLogHelper::sharedInstance().extraSecure();
}

// Takes host names and addresses out of a text (error texts name them) when
// the logger must not see them.
QString secured(QString text, const QStringList& names)
{
    if (!extraSecure())
        return text;
    for (const QString& name : names) {
        // Replacing an empty string would insert the placeholder between all the characters of the
        // text, and an unresolved address does arrive here empty.
        if (!name.isEmpty())
            text.replace(name, QStringLiteral("<redacted>"), Qt::CaseInsensitive);
    }
    return text;
}

QString pointerText(const void* pointer)
{
    return QString::asprintf("%p", pointer);
}

} // namespace

// The object must be owned by a shared_ptr, because the methods call weak_from_this(); on an
// object without such an owner the weak pointers would be empty and all queued work would silently
// do nothing.
std::shared_ptr<MorrowConnectionPortTester> MorrowConnectionPortTester::create()
{
    return std::shared_ptr<MorrowConnectionPortTester>(new MorrowConnectionPortTester());
}

// The semaphore starts at 1 and so serves as the lock of m_busyLookup. The lookup queue is shared,
// so a running task can still give back its slot after the tester is gone.
MorrowConnectionPortTester::MorrowConnectionPortTester()
    : m_checkerSemaphore(QStringLiteral("ConnectionWindowHostPortTester"), 1)
    , m_lookupQueue(std::make_shared<LookupQueue>())
    , m_portTestDispatchQueue(QBDispatch::createSerialQueue(QBApplicationIdentifier + QStringLiteral(".connectionPortTester")))
{
}

MorrowConnectionPortTester::~MorrowConnectionPortTester() = default;

// Returns a strong reference, or null once the delegate is gone, so the delegate cannot disappear
// while the caller is using it.
std::shared_ptr<MorrowConnectionPortTesterDelegate> MorrowConnectionPortTester::delegate() const
{
    std::lock_guard lock(m_delegateMutex);
    return m_delegate.lock();
}

void MorrowConnectionPortTester::setDelegate(const std::weak_ptr<MorrowConnectionPortTesterDelegate>& delegate)
{
    std::lock_guard lock(m_delegateMutex);
    m_delegate = delegate;
}

// Covers server tests that wait or run. File tests, and rows the serial queue has not reached yet,
// are not counted. After a cancel the answer is false at once, even while a running test is still
// winding down.
bool MorrowConnectionPortTester::busy() const
{
    if (m_cancelled.load())
        return false;
    std::lock_guard lock(m_lookupQueue->mutex);
    return m_lookupQueue->running > 0 || !m_lookupQueue->pending.empty();
}

// Starts at most one operation per call. When all slots are taken the operation stays pending and
// is picked up by a running one as it finishes, so the queue drains without a thread of its own.
void MorrowConnectionPortTester::startNext(const std::shared_ptr<LookupQueue>& queue)
{
    std::function<void()> operation;
    {
        std::lock_guard lock(queue->mutex);
        if (queue->running >= kMaxConcurrentTests || queue->pending.empty())
            return;
        operation = std::move(queue->pending.front());
        queue->pending.pop_front();
        // The slot is taken under the same lock as the check above; counting later, inside the
        // task, would let several callers pass the limit together.
        ++queue->running;
    }
    // The task captures the queue and not the tester. The operation runs without the lock, and its
    // slot is freed before startNext looks for the next one; otherwise a full queue would stall.
    QBDispatch::globalQueue()->async([queue, operation = std::move(operation)] {
        operation();
        {
            std::lock_guard lock(queue->mutex);
            --queue->running;
        }
        startNext(queue);
    });
}

void MorrowConnectionPortTester::addOperation(std::function<void()> operation)
{
    {
        std::lock_guard lock(m_lookupQueue->mutex);
        m_lookupQueue->pending.push_back(std::move(operation));
    }
    startNext(m_lookupQueue);
}

void MorrowConnectionPortTester::addRecentConnections(const QList<MorrowConnectionModelPtr>& connections)
{
    logPortTest(QStringLiteral("Want to add %1 entries for port testing.").arg(connections.size()));
    const std::weak_ptr<MorrowConnectionPortTester> weakSelf = weak_from_this();
    m_portTestDispatchQueue->async([weakSelf, connections] {
        const std::shared_ptr<MorrowConnectionPortTester> self = weakSelf.lock();
        if (!self)
            return;
        qsizetype queued = 0;
        for (const MorrowConnectionModelPtr& connection : connections) {
            if (self->m_cancelled.load())
                break;
            if (!connection)
                continue;
            // File rows need no network slot and are tested directly on this serial queue, without
            // the check for duplicates.
            if (connection->localURL()) {
                self->testFile(connection);
                continue;
            }
            const QString connectionId = connection->connectionId();
            // Without an identifier the row could not be told apart from others in the busy table.
            if (connectionId.isEmpty())
                continue;
            bool alreadyQueued = false;
            // Lookup and insertion share one hold of the semaphore because runTest removes entries
            // from other threads. If a list names the same identifier twice, the second row is
            // skipped while the first is still waiting or running.
            self->m_checkerSemaphore.wait(QBDispatchTimeForever);
            alreadyQueued = self->m_busyLookup.contains(connectionId);
            if (!alreadyQueued)
                self->m_busyLookup.insert(connectionId, connection);
            self->m_checkerSemaphore.signal();
            if (alreadyQueued)
                continue;
            self->addOperation([weakSelf, connection] {
                if (const std::shared_ptr<MorrowConnectionPortTester> tester = weakSelf.lock())
                    tester->runTest(connection);
            });
            ++queued;
        }
        logPortTest(QStringLiteral("Added %1 entries for port testing.").arg(queued));
    });
}

// The caller must have checked that localURL() is set, since it is dereferenced here. A missing
// file is offline, an existing one is online, and one whose bookmark resolves to an unreadable
// path is partial.
void MorrowConnectionPortTester::testFile(const MorrowConnectionModelPtr& connection)
{
    const QUrl url = *connection->localURL();
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
    bool exists = false;
    bool canRead = false;
    MorrowConnectionResultStatus status = MorrowConnectionResultStatus::offline;
    QBError error;
    if (QFileInfo::exists(path)) {
        exists = true;
        canRead = true;
        status = MorrowConnectionResultStatus::online;
        if (const std::shared_ptr<QBBookmarkedURL> bookmark = QBSecurityBookmarkHelper::loadBookmarkForURL(url)) {
            const QUrl resolved = bookmark->resolvedURL();
            if (!QFileInfo(resolved.isLocalFile() ? resolved.toLocalFile() : resolved.path()).isReadable()) {
                canRead = false;
                status = MorrowConnectionResultStatus::partial;
                error = QBError::withDescription(QBApplicationIdentifier, 0, QStringLiteral("No read access."));
            }
        }
    } else {
        error = QBError::withDescription(QBApplicationIdentifier, 0, QStringLiteral("File does not exist."));
    }
    report(connection, std::make_shared<MorrowConnectionFileTesterResult>(path, exists, canRead, status, error));
}

// The cancel flag is tested on the main thread, just before delivery, so a result that was already
// on its way when cancel() was called there is dropped.
void MorrowConnectionPortTester::report(const MorrowConnectionModelPtr& connection, const MorrowConnectionTestResultPtr& result)
{
    const std::weak_ptr<MorrowConnectionPortTester> weakSelf = weak_from_this();
    fc_executeOnMainThread([weakSelf, connection, result] {
        const std::shared_ptr<MorrowConnectionPortTester> self = weakSelf.lock();
        if (!self || self->m_cancelled.load())
            return;
        if (const std::shared_ptr<MorrowConnectionPortTesterDelegate> delegate = self->delegate())
            delegate->recentConnectionChanged(connection, result);
    });
}

// The early return comes before the activity indicator is switched on, so the on and off calls
// stay paired. A null result means the test was cancelled; the busy entry and the indicator are
// still cleared then.
void MorrowConnectionPortTester::runTest(const MorrowConnectionModelPtr& connection)
{
    if (m_cancelled.load())
        return;
    QBNetworkActivityHelper::setNetworkActivityIndicatorVisible(true);
    logPortTest(QStringLiteral("Start port test (%1)").arg(pointerText(connection.get())));
    const std::shared_ptr<MorrowConnectionPortTesterResult> result = checkRecentConnection(connection);
    // Released only after the test has ended, so the same connection cannot be tested twice at
    // once but can be queued again from here on.
    m_checkerSemaphore.wait(QBDispatchTimeForever);
    m_busyLookup.remove(connection->connectionId());
    m_checkerSemaphore.signal();
    if (result) {
        const QString errorText = result->error().isNull() ? QString() : result->error().localizedDescription();
        if (extraSecure()) {
            // The SSH host belongs in the list because a tunnelled connection is tested against
            // that host, and error texts may name it instead of the database server.
            QStringList names{connection->serverHost(), result->ipAddress()};
            if (const MorrowSSHTunnelModelPtr tunnel = connection->sshTunnelModel())
                names << tunnel->sshHost().value_or(QString());
            logPortTest(QStringLiteral("Finished port test for connection id %1. %2.")
                        .arg(connection->connectionId(), errorText.isEmpty() ? QStringLiteral("Success") : secured(errorText, names)));
        } else {
            logPortTest(QStringLiteral("Finished port test (%1 [%2]) [%3]. %4.")
                        .arg(pointerText(connection.get()), connection->serverHost(),
                             result->ipAddress().isEmpty() ? QStringLiteral("<no ip>") : result->ipAddress(),
                             errorText.isEmpty() ? QStringLiteral("<no error>") : errorText));
        }
    }
    QBNetworkActivityHelper::setNetworkActivityIndicatorVisible(false);
}

// Splits off a port only when there is exactly one colon. "db.local:5433" with port 0 becomes
// "db.local" and 5433; with port 6000 the suffix is still cut off but 6000 stays. "::1" splits
// into three parts and is left whole.
void MorrowConnectionPortTester::processServer(QString* server, quint64* port, const MorrowConnectionModelPtr& connection) const
{
    const QStringList parts = server->split(u':');
    if (parts.size() == 2) {
        *server = parts[0];
        if (*port == 0)
            *port = parts[1].toULongLong();
    }
    const std::shared_ptr<MorrowDBC> details = connection->recentConnection()->createDatabaseConnectionDetails();
    // A copy, because server is also an output of getHost and its input text must not change while
    // it is being written.
    const QString text = *server;
    details->getHost(server, port, text, connection->userSpecifiedPort());
}

std::shared_ptr<MorrowConnectionPortTesterResult> MorrowConnectionPortTester::checkRecentConnection(
    const MorrowConnectionModelPtr& connection)
{
    QString host;
    quint64 port = 0;
    // With a tunnel, the SSH host is what this machine connects to, so that host is tested instead
    // of the database server. A tunnel port of 0 stands for 22.
    if (const MorrowSSHTunnelModelPtr tunnel = connection->sshTunnelModel()) {
        host = tunnel->sshHost().value_or(QString());
        port = tunnel->sshPort() == 0 ? 22 : static_cast<quint64>(tunnel->sshPort());
    } else {
        host = connection->serverHost();
        port = connection->userSpecifiedPort();
        processServer(&host, &port, connection);
    }
    const std::shared_ptr<MorrowDBC> details = connection->recentConnection()->createDatabaseConnectionDetails();
    const QString where = extraSecure() ? QStringLiteral("connection id %1").arg(connection->connectionId())
                                        : host + u':' + QString::number(port);
    logPortTest(QStringLiteral("Want to check: %1").arg(where));

    const std::shared_ptr<QBPortTester> tester = details->createPortTesterWithHost(host, static_cast<qint64>(port));
    {
        // cancel() sets its flag before taking this mutex. Either the flag is seen here, or the
        // tester is already in the set when cancel() walks it, so no test slips through
        // uncancelled.
        std::lock_guard lock(m_activeMutex);
        if (m_cancelled.load())
            return nullptr;
        m_activePortTesters.insert(tester);
    }
    QString address;
    QBError error;
    // Runs without the mutex so that cancel() can reach the tester meanwhile. If cancel() has
    // emptied the set by then, the erase below simply finds nothing.
    const bool success = tester->testConnection(&address, &error);
    {
        std::lock_guard lock(m_activeMutex);
        m_activePortTesters.erase(tester);
    }
    if (!error.isNull()) {
        logPortTest(QStringLiteral("QBPortTester failed to testConnection with host: %1. Error: %2.")
                    .arg(extraSecure() ? QStringLiteral("<redacted>") : host,
                         secured(error.localizedDescription(), {host, address})));
    }
    if (m_cancelled.load())
        return nullptr;
    // The address tells how far the test came. An error without an address is offline and with one
    // partial; no error and no address is undetermined; with an address and no error, success
    // decides between online and partial.
    MorrowConnectionResultStatus status;
    if (!error.isNull())
        status = address.isEmpty() ? MorrowConnectionResultStatus::offline : MorrowConnectionResultStatus::partial;
    else if (address.isEmpty())
        status = MorrowConnectionResultStatus::undetermined;
    else
        status = success ? MorrowConnectionResultStatus::online : MorrowConnectionResultStatus::partial;
    // The port is shown only when it differs from the database's default. With a default of 5432,
    // port 5432 shows the bare address and 5433 adds ":5433"; a tunnel tested on 22 adds ":22".
    QString hostDisplay;
    if (!address.isEmpty())
        hostDisplay = port == details->defaultPort() ? address : address + u':' + QString::number(port);
    auto result = std::make_shared<MorrowConnectionPortTesterResult>(address, success, static_cast<qint64>(port), status,
                                                                     hostDisplay, error);
    report(connection, result);
    return result;
}

// The flag goes first, so a task that starts from now on returns at once. Active testers are then
// told to stop, and waiting operations are dropped. Running tasks are not waited for; they lower
// the running count themselves as they end.
void MorrowConnectionPortTester::cancel()
{
    m_cancelled.store(true);
    {
        std::lock_guard lock(m_activeMutex);
        for (const std::shared_ptr<QBPortTester>& tester : m_activePortTesters)
            tester->setCancelled(true);
        m_activePortTesters.clear();
    }
    std::lock_guard lock(m_lookupQueue->mutex);
    m_lookupQueue->pending.clear();
}
