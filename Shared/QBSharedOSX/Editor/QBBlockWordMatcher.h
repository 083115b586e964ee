#pragma once

#include "QBSharedExport.h"
#include <QBCore/Platform/QBRange.h>

#include <QString>
#include <QStringList>

// Finds the partner of a block word (END for BEGIN or CASE, ELSE for IF, and
// back), counting nested blocks, for the editor's jump to the matching word.
class QBSHARED_EXPORT QBBlockWordMatcher {
public:
    // The first target word that closes the depth of 1, searched before the
    // position (reverse) or from it; each nesting word opens a level.
    // (not found, not found) when there is none.
    static QBRange rangeOfWord(const QString& text, const QStringList& words, const QStringList& negativeWords,
                               qint64 position, bool reverse);
};
