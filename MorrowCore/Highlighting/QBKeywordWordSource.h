#pragma once

#include <MorrowCore/Highlighting/QBHighlightWordCache.h>
#include <MorrowCore/Highlighting/SQLHighligherDelegate.h>
#include "MorrowCoreExport.h"

#include <QString>
#include <QStringList>

#include <memory>

class MorrowDBC;

// The words a highlighter colours where no editor's completion answers it:
// the connection's keywords and functions, then what the connection's
// completion has cached for its database (tables and columns), when it has.
class MORROWCORE_EXPORT QBKeywordWordSource : public SQLHighligherDelegate {
public:
    QBKeywordWordSource(const QStringList& keywords, const QStringList& functions,
                        const std::shared_ptr<MorrowDBC>& dbc = nullptr);
    ~QBKeywordWordSource() override;

    QList<QBHighlightWordCachePointer> highlightCachesWithExtraDatabases(const QStringList& databases) override;
    std::optional<QStringList> tableNames() override { return std::nullopt; }
    std::optional<QStringList> columnNames() override { return std::nullopt; }

private:
    QBHighlightWordCachePointer m_keywords;
    QString m_connectionId;
    QString m_database;
};
