#pragma once

#include "MorrowCoreExport.h"

#include <QColor>
#include <QString>

#include <memory>

// The kinds of names a highlight word cache colours.
enum QBHighlightEntryType : quint64 {
    QBHighlightEntryTypeDatabase = 0,
    QBHighlightEntryTypeSchema = 1,
    QBHighlightEntryTypeTable = 2,
    QBHighlightEntryTypeColumn = 3,
    QBHighlightEntryTypeFunction = 4,
    QBHighlightEntryTypeKeyword = 5,
};

// One cached name with the colour it is drawn in.
class MORROWCORE_EXPORT QBHighlightKeywordEntry {
public:
    QString identifier;
    QColor color = QColor(Qt::black);
    quint64 entryType = 0;
};

using QBHighlightKeywordEntryPointer = std::shared_ptr<QBHighlightKeywordEntry>;
