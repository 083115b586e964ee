#include "QBMainThreadDispatch.h"

#include "Platform/QBDispatch.h"

void fc_executeOnMainThread(std::function<void()> block)
{
    Q_ASSERT(block);
    if (QBDispatch::mainQueue()->isCurrent()) {
        block();
        return;
    }
    QBDispatch::mainQueue()->async(std::move(block));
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
