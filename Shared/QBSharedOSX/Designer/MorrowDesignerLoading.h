#pragma once

#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Platform/QBDispatch.h>

#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>

namespace MorrowDesignerLoading {

// A designer page's load: load runs on a worker (it must not touch the
// page), then show gets what came on the main thread, only while the page
// still lives.
template <typename Result>
void loadOnWorker(QObject* page, std::function<Result()> load, std::function<void(const Result&)> show)
{
    const QPointer<QObject> self(page);
    QBDispatch::globalQueue()->async([self, load = std::move(load), show = std::move(show)] {
        Result result = load();
        fc_executeOnMainThread(self, [show, result = std::move(result)] { show(result); });
    });
}

} // namespace MorrowDesignerLoading
