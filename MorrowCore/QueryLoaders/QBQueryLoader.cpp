#include "QBQueryLoader.h"

#include <MorrowHelpers/Connections/MorrowQueryLoaderFinishedDelegate.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>

QBQueryLoader::QBQueryLoader() = default;
QBQueryLoader::~QBQueryLoader() = default;

void QBQueryLoader::beginLoadingQuery()
{
    const std::weak_ptr<QBQueryLoader> weakLoader = weak_from_this();
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([weakLoader] {
        const auto loader = weakLoader.lock();
        if (!loader)
            return;
        QBError error;
        const std::optional<QString> query = loader->loadQuery(&error);
        const auto delegate = loader->delegate();
        if (!delegate)
            return;
        if (!error.isNull())
            delegate->queryLoader(loader.get(), error);
        else if (!query)
            delegate->queryLoader(loader.get(), QString()); // nothing, and no error said why
        else
            // An empty text is a query like any other, however it was made.
            delegate->queryLoader(loader.get(), query->isNull() ? QStringLiteral("") : *query);
    });
}

void QBQueryLoader::loadQueryWithCompletionBlock(CompletionBlock block)
{
    // Kept alive by the queued work; a loader outside a shared pointer cannot be.
    const auto loader = weak_from_this().lock();
    if (!loader) {
        if (block)
            block(false, QString(), false,
                  QBError::withDescription(QBApplicationIdentifier, 0, QStringLiteral("The query loader is not shared.")));
        return;
    }
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([loader, block = std::move(block)] {
        QBError error;
        const std::optional<QString> query = loader->loadQuery(&error);
        if (block)
            block(error.isNull(), query.value_or(QString()), false, error);
    });
}

std::shared_ptr<MorrowQueryLoaderFinishedDelegate> QBQueryLoader::delegate() const
{
    std::lock_guard lock(m_mutex);
    return m_delegate.lock();
}

void QBQueryLoader::setDelegate(const std::weak_ptr<MorrowQueryLoaderFinishedDelegate>& delegate)
{
    std::lock_guard lock(m_mutex);
    m_delegate = delegate;
}

QString QBQueryLoader::queryTitle() const
{
    std::lock_guard lock(m_mutex);
    return m_queryTitle;
}

void QBQueryLoader::setQueryTitle(const QString& title)
{
    std::lock_guard lock(m_mutex);
    m_queryTitle = title;
}

quint64 QBQueryLoader::rowLimit() const
{
    std::lock_guard lock(m_mutex);
    return m_rowLimit;
}

void QBQueryLoader::setRowLimit(quint64 limit)
{
    std::lock_guard lock(m_mutex);
    m_rowLimit = limit;
}
