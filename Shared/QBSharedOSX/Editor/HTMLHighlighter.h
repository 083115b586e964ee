#pragma once

#include "QBSharedExport.h"
#include <MorrowCore/Highlighting/QBSyntaxHighlighter.h>

#include <memory>

class HTMLPreParser;

// Colours HTML tokens (markup, names, values, comments, scripts, styles).
// Nothing attaches it yet: it has no title or tokenizer of its own, so those
// hooks stop as unimplemented. It never lets an editor start a completion.
class QBSHARED_EXPORT HTMLHighlighter : public QBSyntaxHighlighter {
    Q_OBJECT

public:
    HTMLHighlighter();
    explicit HTMLHighlighter(QTextDocument* textStorage);
    ~HTMLHighlighter() override;

    HTMLPreParser* preParser() const { return m_preParser.get(); }

    void highlightParserStringType(const QBTokenizerTokenPointer& entry, QBHighlightable& highlightable,
                                   const CoderThemePointer& theme, QBRange temporaryRange) override;
    // A comment not yet closed by "-->".
    bool needsToExpandParserStringType(const QBTokenizerTokenPointer& entry,
                                       const QString& targetString) const override;
    bool shouldAutoCompleteTriggerForPositions(const QList<qint64>& positions) override;
    bool arePositionsInCommentOrString(const QList<qint64>& positions, quint64* resultType,
                                       qint64* firstLocation) override;

private:
    std::unique_ptr<HTMLPreParser> m_preParser;
};

