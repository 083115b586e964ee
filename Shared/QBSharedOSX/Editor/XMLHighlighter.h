#pragma once

#include "QBSharedExport.h"
#include <MorrowCore/Highlighting/QBSyntaxHighlighter.h>

// Colours XML text (value editors, NoSQL results). It never lets an editor
// start a completion and never reports a comment or string.
class QBSHARED_EXPORT XMLHighlighter : public QBSyntaxHighlighter {
    Q_OBJECT

public:
    XMLHighlighter() = default;
    explicit XMLHighlighter(QTextDocument* textStorage) : QBSyntaxHighlighter(textStorage) {}

    QString highlighterTitle() const override;
    QList<QBTokenizerTokenPointer> parseString(const QString& string) override;
    void highlightParserStringType(const QBTokenizerTokenPointer& entry, QBHighlightable& highlightable,
                                   const CoderThemePointer& theme, QBRange temporaryRange) override;
    // A comment not yet closed by "-->".
    bool needsToExpandParserStringType(const QBTokenizerTokenPointer& entry,
                                       const QString& targetString) const override;
    bool shouldAutoCompleteTriggerForPositions(const QList<qint64>& positions) override;
    bool arePositionsInCommentOrString(const QList<qint64>& positions, quint64* resultType,
                                       qint64* firstLocation) override;
};
