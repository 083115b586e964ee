/*
 * Files copies of errors under the printed address of the variable they came from, with each
 * access to the hash under one lock. Only storing reads through the address; lookup and removal
 * use it as a mere key, so the variable need not exist any more.
 */
#include "QBNXErrorHelper.h"

QBNXErrorHelper& QBNXErrorHelper::sharedInstance()
{
    static QBNXErrorHelper instance;
    return instance;
}

void QBNXErrorHelper::storeErrorPointer(const QBError* errorPointer)
{
    const QString key = keyForPointer(errorPointer);
    std::lock_guard lock(m_lock);
    // A null address holds no error: the entry goes, as for an empty variable.
    if (errorPointer && !errorPointer->isNull())
        m_errors.insert(key, *errorPointer);
    else
        m_errors.remove(key);
}

void QBNXErrorHelper::removeErrorPointer(const QBError* errorPointer)
{
    const QString key = keyForPointer(errorPointer);
    std::lock_guard lock(m_lock);
    m_errors.remove(key);
}

std::optional<QBError> QBNXErrorHelper::errorForPointer(const QBError* errorPointer) const
{
    const QString key = keyForPointer(errorPointer);
    std::lock_guard lock(m_lock);
    const auto it = m_errors.constFind(key);
    if (it == m_errors.cend())
        return std::nullopt;
    // Copied while the lock is still held, so a later store cannot change what the caller got.
    return *it;
}

QString QBNXErrorHelper::keyForPointer(const QBError* errorPointer)
{
    return QString::asprintf("%p", static_cast<const void*>(errorPointer));
}
