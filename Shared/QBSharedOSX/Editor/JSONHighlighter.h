#pragma once

#include "QBSharedExport.h"
#include <MorrowCore/Highlighting/QBSyntaxHighlighter.h>

// Colours JSON text: the editor's coloured copy of JSON, value editors and
// debug views. It cannot answer the editor's comment-or-string and
// completion tests, so it is never an SQL editor's own highlighter.
class QBSHARED_EXPORT JSONHighlighter : public QBSyntaxHighlighter {
    Q_OBJECT

public:
    JSONHighlighter() = default;
    explicit JSONHighlighter(QTextDocument* textStorage) : QBSyntaxHighlighter(textStorage) {}

    QString highlighterTitle() const override;
    QList<QBTokenizerTokenPointer> parseString(const QString& string) override;
    void highlightParserStringType(const QBTokenizerTokenPointer& entry, QBHighlightable& highlightable,
                                   const CoderThemePointer& theme, QBRange temporaryRange) override;
    // A quoted string without its closing quote (or only its opening quote).
    bool needsToExpandParserStringType(const QBTokenizerTokenPointer& entry,
                                       const QString& targetString) const override;
    void updateCache() override {}
};
