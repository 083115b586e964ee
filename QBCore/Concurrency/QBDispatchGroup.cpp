/*
 * Wraps a dispatch group so that waits answer 0 or 1 and block runs are logged under a name. Each
 * enter needs a matching leave; performInGroup makes the pair itself, and the destructor asks
 * isBusy, which goes through wait, whether entered work is still counted.
 */
#include "QBDispatchGroup.h"

#include "Logging/QBLogHelper.h"

QBDispatchGroup::QBDispatchGroup(const QString& identifier)
    : m_identifier(identifier)
    , m_group(QBDispatch::Group::create())
{
}

QBDispatchGroup::~QBDispatchGroup()
{
    if (isBusy()) {
        QBLog(
            QStringLiteral("QBDispatchGroup %1 is being deallocated while still busy. This might indicate a leak or "
                           "imbalance in enter/leave calls.")
                .arg(m_identifier));
    }
    QBLog(QStringLiteral("QBDispatchGroup dealloc %1").arg(m_identifier));
}

void QBDispatchGroup::enter()
{
    m_group->enter();
}

void QBDispatchGroup::leave()
{
    m_group->leave();
}

long QBDispatchGroup::wait(QBDispatchTime timeout)
{
    const QBDispatch::GroupPtr group = m_group;
    return group->wait(timeout) ? 0 : 1;
}

bool QBDispatchGroup::isBusy()
{
    // An absolute time already past: the wait returns at once.
    return wait(50) != 0;
}

void QBDispatchGroup::performInGroup(const std::function<void()>& block)
{
    // Calling an empty std::function would throw, so it returns before entering and the group's
    // count stays untouched.
    if (!block)
        return;
    QBLog(QStringLiteral("QBDispatchGroup::performInGroup [%1] begin").arg(m_identifier));
    enter();
    block();
    leave();
    QBLog(
        QStringLiteral("QBDispatchGroup::performInGroup [%1] complete").arg(m_identifier));
}
