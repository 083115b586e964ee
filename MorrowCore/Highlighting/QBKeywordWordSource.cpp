/*
 * Supplies a highlighter with a private cache of keywords and functions, followed by the stored
 * cache of the connection's database if there is one.
 */
#include "QBKeywordWordSource.h"

#include "Client/MorrowDBC.h"
#include "Highlighting/QBHighlightWordCacheHelper.h"
#include "Theme/CoderTheme.h"

QBKeywordWordSource::QBKeywordWordSource(const QStringList& keywords, const QStringList& functions,
                                         const std::shared_ptr<MorrowDBC>& dbc)
    : m_keywords(std::make_shared<QBHighlightWordCache>(CoderTheme::currentTheme()))
{
    m_keywords->updateKeywordCache(keywords, functions, {}, {}, {}, {});
    if (dbc) {
        m_connectionId = dbc->connectionId();
        m_database = dbc->database();
    }
}

QBKeywordWordSource::~QBKeywordWordSource() = default;

QList<QBHighlightWordCachePointer> QBKeywordWordSource::highlightCachesWithExtraDatabases(const QStringList&)
{
    QList<QBHighlightWordCachePointer> caches{m_keywords};
    if (!m_connectionId.isEmpty()) {
        // Looked up on every call, so a cache stored after this object was made is still picked
        // up. The private keywords stay first in the list.
        if (const auto stored = QBHighlightWordCacheHelper::cacheForConnectionId(m_connectionId, m_database))
            caches.append(stored);
    }
    return caches;
}
