/*
 * Collects usage events in a locked queue and posts them as JSON in batches, driven by a repeating
 * timer. Tracking filters an event and queues it; the timer, a flush or the application's shutdown
 * takes events off the queue and passes them to handleBatch. Events are posted only after the
 * server has accepted the session start, so an early batch triggers that start or goes back to the
 * queue. A failed post also returns its events to the queue, where a later tick finds them. The
 * queue has its own mutex and the enabled flag is atomic, but the session flags and the pending
 * list have no lock, so code that touches them belongs on the service's thread.
 */
#include "AnalyticsService.h"

#include <QBCore/Platform/QBUserDefaults.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>
#include <QUuid>

#include <cstdio>

namespace {

// Owned here: configureWithAppId creates the object and setShared deletes it when another takes
// its place. Null until one of them has run.
AnalyticsService* g_shared = nullptr;
// Domain of the errors made in this code. Failures below HTTP use the domain "QNetworkReply"
// instead, so the two kinds of code cannot be confused.
const QString kServiceDomain = QStringLiteral("AnalyticsService");

QString newIdentifier()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QBUserDefaults& defaultsOr(QBUserDefaults* defaults)
{
    return defaults ? *defaults : QBUserDefaults::standardUserDefaults();
}

QString httpCallErrorText(const QBError& error)
{
    // The three-argument arg() fills all places in one pass, so a "%1" inside the error's own text
    // is not replaced in turn.
    return QStringLiteral(" - Error: %1 [Domain: %2, Code: %3]")
        .arg(error.localizedDescription(), error.domain(), QString::number(error.code()));
}

} // namespace

void EventQueueManager::addEvent(const AnalyticsEventPtr& event)
{
    std::lock_guard lock(m_mutex);
    m_queue.append(event);
}

void EventQueueManager::addEvents(const QList<AnalyticsEventPtr>& events)
{
    std::lock_guard lock(m_mutex);
    m_queue.append(events);
}

void EventQueueManager::removeEvents(const QList<AnalyticsEventPtr>& events)
{
    std::lock_guard lock(m_mutex);
    // Compares pointers, so another event with the same content stays queued. An event queued
    // twice through the same pointer is removed in both places.
    m_queue.removeIf([&](const AnalyticsEventPtr& queued) { return events.contains(queued); });
}

QList<AnalyticsEventPtr> EventQueueManager::drainEvents()
{
    std::lock_guard lock(m_mutex);
    // Takes the whole queue and leaves it empty under one lock, so no event can slip in between
    // reading and clearing. maxBatchSize does not apply here.
    return std::exchange(m_queue, {});
}

QList<AnalyticsEventPtr> EventQueueManager::takeBatch()
{
    std::lock_guard lock(m_mutex);
    // The smaller of the limit and the queue length. With 120 events waiting and a limit of 50,
    // three calls return 50, 50 and 20, and a fourth returns an empty list.
    const qsizetype n = std::min<qsizetype>(maxBatchSize, m_queue.size());
    QList<AnalyticsEventPtr> batch = m_queue.mid(0, n);
    m_queue.remove(0, n);
    return batch;
}

void EventQueueManager::emptyQueue()
{
    std::lock_guard lock(m_mutex);
    m_queue.clear();
}

int EventQueueManager::eventCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_queue.size());
}

// Sets up the user id, the batch timer and the application hooks, then opens the session if
// analytics are on. The session id is made once here and stays the same for the object's lifetime,
// even when analytics are switched off and on again.
AnalyticsService::AnalyticsService(const QString& appId, bool enabled, const std::optional<QString>& explicitUserId, bool debug,
                                   Options options)
    : m_network(new QNetworkAccessManager(this)),
      m_options(std::move(options)),
      m_appId(appId),
      m_sessionId(newIdentifier()),
      m_debug(debug),
      m_enabled(enabled)
{
    if (explicitUserId) {
        m_userId = *explicitUserId;
        // Stored as well as used, so a later run without an explicit id picks up this one through
        // getCurrentUserId.
        defaultsOr(m_options.defaults).setObject(m_userId, userIdKey());
    } else {
        m_userId = getCurrentUserId(m_options.defaults);
    }
    m_queue.maxBatchSize = m_options.maxBatchSize;
    // The option is in seconds and the timer wants whole milliseconds: 5.0 becomes 5000.
    m_batchTimer.setInterval(int(m_options.batchInterval * 1000));
    connect(&m_batchTimer, &QTimer::timeout, this, &AnalyticsService::processBatch);
    m_batchTimer.start();
    // The application's will-terminate and will-resign-active moments.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, &AnalyticsService::appWillTerminate);
        // A console application has no activation state, so only a GUI application gets this
        // second hook.
        if (auto* gui = qobject_cast<QGuiApplication*>(app)) {
            connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
                // Inactive, hidden and suspended all count as leaving the foreground, so moving
                // between them flushes again. With an empty queue that flush posts nothing.
                if (state != Qt::ApplicationActive)
                    appWillResignActive();
            });
        }
    }
    if (m_enabled)
        beginSession({});
}

void AnalyticsService::configureWithAppId(const QString& appId, bool enabled, const std::optional<QString>& explicitUserId,
                                          bool enableDebugLogging, Options options)
{
    // The first configuration wins. A second call changes nothing, not even the enabled flag; use
    // setEnabled for that.
    if (g_shared) {
        console(QStringLiteral("AnalyticsService already configured"));
        return;
    }
    g_shared = new AnalyticsService(appId, enabled, explicitUserId, enableDebugLogging, std::move(options));
}

AnalyticsService* AnalyticsService::shared()
{
    return g_shared;
}

void AnalyticsService::setShared(AnalyticsService* service)
{
    // Passing the current service again must not delete it, since the pointer is kept just below.
    // Passing null deletes the service and lets configureWithAppId build a new one.
    if (g_shared != service)
        delete g_shared;
    g_shared = service;
}

void AnalyticsService::console(const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    // Flushed per line so that output appears at once even when stdout is a pipe or a file.
    std::fflush(stdout);
}

void AnalyticsService::setEnabled(bool enabled)
{
    // Set before the queue is emptied, so a trackEvent call that begins after this point is
    // refused rather than queued.
    m_enabled = enabled;
    if (!enabled) {
        m_queue.emptyQueue();
        return;
    }
    // Does nothing if the session start was already sent or is on its way, so turning analytics on
    // twice does not send two starts.
    beginSession({});
}

const QStringList& AnalyticsService::allowedParameterKeys()
{
    static const QStringList keys{QStringLiteral("value"),  QStringLiteral("operation"), QStringLiteral("type"),
                                  QStringLiteral("kind"),   QStringLiteral("code"),      QStringLiteral("result"),
                                  QStringLiteral("status"), QStringLiteral("count"),     QStringLiteral("connectionType"),
                                  QStringLiteral("success")};
    return keys;
}

bool AnalyticsService::isCode(const QString& text)
{
    // Letters, digits, '_' and '-' only: no spaces (so no SQL or sentences)
    // and no dots, colons or slashes (so no host names, addresses or paths).
    static const QRegularExpression code(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    // The length must be 1 to 64, so an empty text fails. "file_open" passes; "two words" and
    // "db.local" do not.
    return code.match(text).hasMatch();
}

// Drops what is not allowed without reporting it. Given status = "ok" and path = "x", only status
// remains, because path is not an allowed key. If nothing remains the result is an empty map,
// while no parameters at all stay as nullopt.
std::optional<AnalyticsParameters> AnalyticsService::allowedParameters(const std::optional<AnalyticsParameters>& parameters)
{
    if (!parameters)
        return std::nullopt;
    AnalyticsParameters allowed;
    for (auto it = parameters->cbegin(); it != parameters->cend(); ++it) {
        if (allowedParameterKeys().contains(it.key()) && isCode(it.value()))
            allowed.insert(it.key(), it.value());
    }
    return allowed;
}

void AnalyticsService::trackEvent(const QString& name)
{
    // The optional's type is spelled out because a bare nullopt would fit both of the longer
    // overloads.
    trackEvent(name, std::optional<AnalyticsParameters>(), Completion());
}

void AnalyticsService::trackEvent(const QString& name, const std::optional<QString>& value, const Completion& completion)
{
    // A single value travels under the key "value", which is on the allow-list, but the text
    // itself must still pass isCode or it is dropped.
    trackEvent(name, value ? std::optional<AnalyticsParameters>(AnalyticsParameters{{QStringLiteral("value"), *value}}) : std::nullopt,
               completion);
}

void AnalyticsService::trackEvent(const QString& name, const std::optional<AnalyticsParameters>& parameters, const Completion& completion)
{
    // A bad name refuses the whole event, whereas a bad parameter only loses that parameter. Both
    // refusals report code 403 and differ in their text.
    if (!m_enabled || !isCode(name)) {
        if (completion)
            completion(false, QBError::withDescription(kServiceDomain, 403, m_enabled ? QStringLiteral("The event name is not allowed.")
                                                                               : QStringLiteral("Analytics are turned off.")));
        return;
    }
    m_queue.addEvent(std::make_shared<const AnalyticsEvent>(m_appId, m_userId, m_sessionId, name, QDateTime::currentDateTimeUtc(),
                                                            allowedParameters(parameters)));
    // Success means the event was queued, not that the server has it. The completion runs before
    // this call returns.
    if (completion)
        completion(true, QBError());
    if (m_debug)
        console(QStringLiteral("Event '%1' queued for sending. Queue size: %2").arg(name, QString::number(m_queue.eventCount())));
}

void AnalyticsService::trackEvents(const QList<AnalyticsEventPtr>& events, const Completion& completion)
{
    if (!m_enabled) {
        if (completion)
            completion(false, QBError::withDescription(kServiceDomain, 403, QStringLiteral("Analytics are turned off.")));
        return;
    }
    // Events cannot be changed, so each accepted one is rebuilt with filtered parameters, keeping
    // its own ids and timestamp. The queue therefore holds new objects, and the caller's pointers
    // will not match them in removeEvents. An event with a refused name is skipped, and the call
    // still reports success.
    QList<AnalyticsEventPtr> allowed;
    for (const AnalyticsEventPtr& event : events) {
        if (!isCode(event->eventName()))
            continue;
        allowed.append(std::make_shared<const AnalyticsEvent>(event->appId(), event->userId(), event->sessionId(), event->eventName(),
                                                              event->timestamp(), allowedParameters(event->eventParameters())));
    }
    m_queue.addEvents(allowed);
    if (completion)
        completion(true, QBError());
    if (m_debug)
        console(QStringLiteral("%1 events queued for sending. Queue size: %2")
                    .arg(QString::number(allowed.size()), QString::number(m_queue.eventCount())));
}

void AnalyticsService::processBatch()
{
    // The events leave the queue here, before any sending, so the next tick cannot pick up the
    // same ones. The failure paths have to put them back.
    const QList<AnalyticsEventPtr> batch = m_queue.takeBatch();
    if (!batch.isEmpty())
        handleBatch(batch);
}

// Can be called from another thread. The queue is emptied on the caller's thread and the sending
// moves to the service's own, running at once if the caller is already there. The completion
// reports the hand-over, not the server's answer.
void AnalyticsService::flushEventsWithCompletion(const Completion& completion)
{
    const QList<AnalyticsEventPtr> events = m_queue.drainEvents();
    if (!events.isEmpty()) {
        QMetaObject::invokeMethod(this, [this, events] { handleBatch(events); }, Qt::AutoConnection);
    }
    if (completion)
        completion(true, QBError());
}

void AnalyticsService::handleBatch(const QList<AnalyticsEventPtr>& batch)
{
    // Analytics may have been turned off after the batch was taken; the batch is then dropped.
    if (!m_enabled)
        return;
    // The batch has already left the queue, so this matters only when the same event pointer was
    // queued more than once. It keeps that event from going out again with a later batch.
    m_queue.removeEvents(batch);
    if (m_hasSentSessionStart) {
        postEvents(batch);
        return;
    }
    console(QStringLiteral("Session not started yet, storing %1 events and attempting session start").arg(batch.size()));
    // Must come before beginSession, whose success handler sends whatever is in this list.
    m_pendingAfterSessionStart.append(batch);
    // If a start is already in flight, beginSession answers false at once. A batch taken while the
    // constructor's start is still waiting thus goes straight back to the queue and is tried again
    // on a later tick.
    beginSession([this, batch](bool success, const QBError&) {
        if (success)
            return;
        console(QStringLiteral("Failed to start session, putting events back in main queue"));
        m_queue.addEvents(batch);
        // Without this the batch would sit in both lists and be sent twice after a later
        // successful start.
        m_pendingAfterSessionStart.removeIf([&](const AnalyticsEventPtr& event) { return batch.contains(event); });
    });
}

// Sends the session start at most once successfully per service object. A failed start clears the
// in-flight flag, so the next batch tries again.
void AnalyticsService::beginSession(const Completion& completion)
{
    if (!m_enabled) {
        if (completion)
            completion(false, QBError());
        return;
    }
    if (m_hasSentSessionStart || m_isSendingSessionStart) {
        // Passes true if the start was accepted earlier and false if it is still under way; the
        // error is empty in both cases.
        if (completion)
            completion(m_hasSentSessionStart, QBError());
        return;
    }
    m_isSendingSessionStart = true;
    const AnalyticsSessionStart start = AnalyticsSessionStart::current(m_appId, m_userId, m_sessionId);
    post(QStringLiteral("/api/StartSession"), start.toJson(), [this, completion](bool success, const QBError& error) {
        // Cleared before anything else runs, so that a completion that leads back to beginSession
        // is not turned away as a duplicate.
        m_isSendingSessionStart = false;
        if (success) {
            m_hasSentSessionStart = true;
            logHTTPCall(QStringLiteral("SessionStart"), true, error);
            console(QStringLiteral("Session start sent successfully"));
            if (!m_pendingAfterSessionStart.isEmpty()) {
                console(QStringLiteral("Sending %1 pending events after successful session start").arg(m_pendingAfterSessionStart.size()));
                // The list is emptied as it is handed over. From here postEvents is responsible
                // for these events and requeues them if the post fails.
                postEvents(std::exchange(m_pendingAfterSessionStart, {}));
            }
        } else {
            logHTTPCall(QStringLiteral("SessionStart"), false, error);
            console(QStringLiteral("Failed to send session start: %1")
                        .arg(error.isNull() ? QStringLiteral("Unknown error") : error.localizedDescription()));
        }
        if (completion)
            completion(success, error);
    });
}

void AnalyticsService::postEvents(const QList<AnalyticsEventPtr>& events)
{
    post(QStringLiteral("/api/ReceiveAnalytics"), AnalyticsRequest(events).toJson(), [this, events](bool success, const QBError& error) {
        // The whole batch goes to the end of the queue, behind events tracked in the meantime, so
        // sending order is not strictly by age. It happens before the log line below, so
        // remainingInQueue includes the returned events.
        if (!success)
            m_queue.addEvents(events);
        QStringList names;
        for (const AnalyticsEventPtr& event : events)
            names << event->eventName();
        logHTTPCall(QStringLiteral("BatchProcess"), success, error,
                    {{QStringLiteral("eventsCount"), events.size()},
                     {QStringLiteral("remainingInQueue"), m_queue.eventCount()},
                     {QStringLiteral("eventNames"), names}});
    });
}

// Sends one JSON body and calls the completion once with the outcome. The completion must not be
// empty, because it is called without a check. A refused URL reports before post returns; other
// outcomes arrive later from the event loop.
void AnalyticsService::post(const QString& path, const QByteArray& body, const Completion& completion)
{
    // Joined as plain text: the paths start with a slash, so baseURL should not end with one.
    const QUrl url(m_options.baseURL + path, QUrl::StrictMode);
    // Only HTTPS leaves the machine.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        completion(false, QBError::withDescription(kServiceDomain, 400, QStringLiteral("Invalid URL")));
        return;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // In milliseconds. A transfer stalled for 60 seconds is aborted, which still ends in finished
    // and so reaches the completion.
    request.setTransferTimeout(60000);
    request.setSslConfiguration(m_options.ssl);
    QNetworkReply* reply = m_network->post(request, body);
    // Having this as the context object means the handler no longer runs once the service is
    // destroyed.
    connect(reply, &QNetworkReply::finished, this, [reply, completion] {
        // The reply is still emitting its signal, so it must not be deleted directly here.
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Qt also sets an error for HTTP failures such as 404. Requiring a missing status leaves
        // those to the check below, which reports 404 as the code, while a refused connection is
        // reported with Qt's own error code and text.
        if (reply->error() != QNetworkReply::NoError && !status.isValid()) {
            completion(false, QBError::withDescription(QStringLiteral("QNetworkReply"), reply->error(), reply->errorString()));
            return;
        }
        if (!status.isValid()) {
            completion(false, QBError::withDescription(kServiceDomain, 500, QStringLiteral("Invalid response")));
            return;
        }
        const int code = status.toInt();
        // Only 200 counts as success; a 204, for example, is reported as a failure with code 204.
        if (code != 200) {
            completion(false, QBError::withDescription(kServiceDomain, code, QStringLiteral("Server returned status code: %1").arg(code)));
            return;
        }
        completion(true, QBError());
    });
}

void AnalyticsService::logHTTPCall(const QString& name, bool success, const QBError& error, const QVariantMap& details)
{
    // Silent unless debug logging is on, unlike console, which prints regardless.
    if (!m_debug)
        return;
    QString line = QStringLiteral("AnalyticsHTTPCall - %1: %2").arg(name, success ? QStringLiteral("SUCCESS") : QStringLiteral("FAILED"));
    if (!error.isNull())
        line += httpCallErrorText(error);
    if (!details.isEmpty()) {
        QStringList parts;
        for (auto it = details.cbegin(); it != details.cend(); ++it)
            parts << it.key() + QStringLiteral(" = ") + it.value().toStringList().join(QLatin1Char(',')) + it.value().toString();
        line += QStringLiteral(" - Additional Info: {") + parts.join(QStringLiteral("; ")) + QLatin1Char('}');
    }
    console(line);
}

QString AnalyticsService::getCurrentUserId(QBUserDefaults* defaults)
{
    QBUserDefaults& store = defaultsOr(defaults);
    const QVariant stored = store.objectForKey(userIdKey());
    // A missing entry, or one of another type, falls through to a new identifier that overwrites
    // it. The first call therefore writes to the store and later calls return the same id.
    if (stored.typeId() == QMetaType::QString)
        return stored.toString();
    const QString identifier = newIdentifier();
    store.setObject(identifier, userIdKey());
    return identifier;
}

QString AnalyticsService::resetUserId()
{
    const QString identifier = newIdentifier();
    defaultsOr(m_options.defaults).setObject(identifier, userIdKey());
    return identifier;
}

void AnalyticsService::appWillResignActive()
{
    if (!m_enabled)
        return;
    flushEventsWithCompletion({});
    console(QStringLiteral("All pending events sent successfully on app background"));
}

void AnalyticsService::appWillTerminate()
{
    // With analytics off not even the session end is sent.
    if (!m_enabled)
        return;
    // Drained and sent directly rather than through the flush, so the events are handled before
    // the session end below is posted.
    const QList<AnalyticsEventPtr> events = m_queue.drainEvents();
    if (!events.isEmpty())
        handleBatch(events);
    post(QStringLiteral("/api/EndSession"), AnalyticsSessionEnd(m_sessionId).toJson(), [this](bool success, const QBError& error) {
        // The call result is logged only in debug mode; the summary after it is printed either
        // way.
        if (m_debug) {
            QString line = success ? QStringLiteral("AnalyticsHTTPCall - SessionEnd: SUCCESS") : QStringLiteral("AnalyticsHTTPCall - SessionEnd: FAILED");
            if (!error.isNull())
                line += httpCallErrorText(error);
            console(line);
        }
        console(success ? QStringLiteral("Session end and all events sent successfully on app termination")
                        : QStringLiteral("Failed to send all data on app termination: %1")
                              .arg(error.isNull() ? QStringLiteral("Unknown error") : error.localizedDescription()));
    });
}

#include "moc_AnalyticsService.cpp"
