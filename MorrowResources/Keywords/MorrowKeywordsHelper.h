#pragma once

#include "MorrowResourcesExport.h"

#include <QString>
#include <QStringList>

// The keyword and function lists of one SQL dialect, read from the JSON
// resources of this library (":/MorrowResources/<name>.json"). Each list is
// an ordered set: sorted without regard to case, every exact spelling once.
// The lists never change after construction, so one helper may be shared by
// every thread of its connector.
class MORROWRESOURCES_EXPORT MorrowKeywordsHelper {
public:
    // The keywords shared by all dialects ("MorrowKeywords"), read once per
    // process.
    static const QStringList& defaultKeywords();

    // Either name may be empty. A missing or broken resource leaves its list
    // empty; the helper is made all the same.
    MorrowKeywordsHelper(const QString& keywordsResourceName, const QString& functionsResourceName);

    // The dialect's keywords merged with the default keywords.
    const QStringList& keywords() const { return m_keywords; }
    const QStringList& functions() const { return m_functions; }
    const QStringList& functionsAndKeywords() const { return m_functionsAndKeywords; }

private:
    QStringList m_keywords;
    QStringList m_functions;
    QStringList m_functionsAndKeywords;
};
