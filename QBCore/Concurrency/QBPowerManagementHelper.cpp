/*
 * Creates the assertion that prevents sleep when the count goes from 0 to 1 and releases it when
 * the count falls from 1 to 0. The fields have no lock because a step taken on another thread
 * reposts itself to the main thread; a count read right after such a step may not show it yet.
 */
#include "QBPowerManagementHelper.h"

#include "Concurrency/QBMainThreadDispatch.h"
#include "Logging/QBLogHelper.h"
#include "Platform/QBDispatch.h"
#include "Platform/QBPowerAssertion.h"
#include "QBCoreConstants.h"

QBPowerManagementHelper::QBPowerManagementHelper(std::shared_ptr<QBPowerAssertion> assertion)
    : m_assertion(std::move(assertion))
{
}

QBPowerManagementHelper::~QBPowerManagementHelper() = default;

QBPowerManagementHelper& QBPowerManagementHelper::sharedInstance()
{
    // Allocated and never deleted, so steps still queued with a bare pointer to it stay valid
    // until the process ends.
    static QBPowerManagementHelper* helper = new QBPowerManagementHelper(QBPowerAssertion::createSystemAssertion());
    return *helper;
}

QString QBPowerManagementHelper::assertionName()
{
    return QBApplicationIdentifier + QStringLiteral(".queryexecution");
}

void QBPowerManagementHelper::increase()
{
    if (!QBDispatch::isMainThread()) {
        fc_executeOnMainThread([this] { increase(); });
        return;
    }
    if (m_counter++ != 0)
        return;
    QBLog(QStringLiteral("Disabling system sleep until query finishes."));
    // Zero means an assertion was created; -1 stands for none held. The count goes on either way.
    m_disableIdleSuccess = m_assertion ? m_assertion->create(assertionName(), &m_assertionID) : -1;
}

void QBPowerManagementHelper::decrease()
{
    if (!QBDispatch::isMainThread()) {
        fc_executeOnMainThread([this] { decrease(); });
        return;
    }
    // The count is unsigned: one step below zero would wrap to a huge value, and the next increase
    // would not see 0.
    if (m_counter == 0) {
        // A caller's imbalance; logged rather than crashing the application.
        QBLog(QStringLiteral("Counter is in invalid state."));
        return;
    }
    if (--m_counter != 0)
        return;
    QBLog(QStringLiteral("Re-enable system sleep. (All queries have finished)."));
    // Releases only an assertion that create reported as made.
    if (m_disableIdleSuccess == 0 && m_assertion)
        m_assertion->release(m_assertionID);
    m_disableIdleSuccess = -1;
}

quint64 QBPowerManagementHelper::counter() const
{
    return m_counter;
}

void QBPowerManagementHelper::setAssertion(std::shared_ptr<QBPowerAssertion> assertion)
{
    m_assertion = std::move(assertion);
}
