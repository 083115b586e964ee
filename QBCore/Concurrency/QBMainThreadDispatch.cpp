#include "QBMainThreadDispatch.h"

#include "Platform/QBDispatch.h"

#include <QCoreApplication>
#include <QThread>

void fc_executeOnMainThread(std::function<void()> block)
{
    Q_ASSERT(block);
    if (QBDispatch::mainQueue()->isCurrent()) {
        block();
        return;
    }
    QBDispatch::mainQueue()->async(std::move(block));
}

void fc_executeOnMainThread(const QPointer<QObject>& context, std::function<void()> block)
{
    Q_ASSERT(block);
    if (QBDispatch::mainQueue()->isCurrent()) {
        if (!context)
            return;
        Q_ASSERT(context->thread() == QCoreApplication::instance()->thread());
        block();
        return;
    }
    // A worker only copies the guard; whether the object still exists is
    // asked on the main thread, where it is deleted.
    QBDispatch::mainQueue()->async([context, block = std::move(block)] {
        if (context)
            block();
    });
}

void fc_executeOnMainThreadSync(std::function<void()> block)
{
    Q_ASSERT(block);
    if (QBDispatch::mainQueue()->isCurrent()) {
        block();
        return;
    }
    QBDispatch::mainQueue()->sync(std::move(block));
}
