#pragma once

#include "QBSharedExport.h"

#include <MorrowCore/Highlighting/QBSyntaxHighlighter.h>

// A JavaScript highlighter in name only: every hook but its title stops as unimplemented.
class QBSHARED_EXPORT JavascriptHighlighter : public QBSyntaxHighlighter {
    Q_OBJECT

public:
    using QBSyntaxHighlighter::QBSyntaxHighlighter;
    QString highlighterTitle() const override;
};
