#pragma once

#include "MorrowCoreExport.h"
#include <QBCore/Platform/QBRange.h>

class QBSyntaxHighlighter;

// Told by a highlighter when it has processed an edit. Both optional.
class MORROWCORE_EXPORT HighligherDelegate {
public:
    virtual ~HighligherDelegate();

    virtual void finishedTextStorageDidProcessEditing(QBSyntaxHighlighter* highlighter);
    virtual void highlighterFinishedHighlighting(QBSyntaxHighlighter* highlighter, QBRange range);
};
