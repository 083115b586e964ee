/*
 * Keeps one application name for the whole process behind a mutex, so threads may read and replace
 * it at the same time. The helper object has no state of its own; its constructor fills the shared
 * name.
 */
#include "QBAppDetailsHelper.h"

#include <QGuiApplication>

#include <mutex>

namespace {

struct SharedName {
    std::mutex mutex;
    QString name;
};

SharedName& sharedName()
{
    static SharedName instance;
    return instance;
}

} // namespace

QBAppDetailsHelper::QBAppDetailsHelper()
{
    QString name = QGuiApplication::applicationDisplayName();
    if (name.isEmpty())
        name = QCoreApplication::applicationName();
    setCustomAppName(name);
}

QBAppDetailsHelper& QBAppDetailsHelper::sharedInstance()
{
    static QBAppDetailsHelper instance;
    return instance;
}

QString QBAppDetailsHelper::appName() const
{
    SharedName& shared = sharedName();
    // The returned copy is made while the lock is held.
    std::lock_guard lock(shared.mutex);
    return shared.name;
}

void QBAppDetailsHelper::setCustomAppName(const QString& name)
{
    SharedName& shared = sharedName();
    std::lock_guard lock(shared.mutex);
    shared.name = name;
}
