/*
 * Takes logind inhibitors over the system D-Bus and gives them up again. create asks for one and
 * keeps the returned file descriptor in a table under a fresh number; release looks that number up
 * and deletes the descriptor, and the destructor drops whatever is left. The mutex guards the
 * table and the counter.
 */
#include "QBLogindPowerAssertion.h"

#include "Logging/QBLogHelper.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

namespace {
constexpr int kNoSystemBus = -1;
constexpr int kInhibitFailed = -2;
} // namespace

QBLogindPowerAssertion::QBLogindPowerAssertion() = default;

QBLogindPowerAssertion::~QBLogindPowerAssertion()
{
    qDeleteAll(m_inhibitors);
}

qint32 QBLogindPowerAssertion::create(const QString& name, quint32* identifier)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        QBLog(
            QStringLiteral("No system bus: cannot keep the system awake (%1).").arg(name));
        return kNoSystemBus;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    call << QStringLiteral("idle:sleep") << QCoreApplication::applicationName() << name << QStringLiteral("block");
    // Blocks the calling thread for up to 2000 ms. The mutex is taken only afterwards, so a slow
    // logind does not hold up release on another thread.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        QBLog(
            QStringLiteral("logind refused the inhibitor %1: %2").arg(name, reply.errorMessage()));
        return kInhibitFailed;
    }
    // This heap copy keeps the descriptor open after the reply goes out of scope.
    auto* descriptor = new QDBusUnixFileDescriptor(reply.arguments().constFirst().value<QDBusUnixFileDescriptor>());
    std::lock_guard lock(m_mutex);
    const quint32 id = m_nextIdentifier++;
    m_inhibitors.insert(id, descriptor);
    if (identifier)
        *identifier = id;
    return 0;
}

void QBLogindPowerAssertion::release(quint32 identifier)
{
    // An unknown or already released identifier makes take return null, and deleting null does
    // nothing.
    std::lock_guard lock(m_mutex);
    // Closing the descriptor ends the inhibitor.
    delete m_inhibitors.take(identifier);
}
