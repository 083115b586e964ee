/*
 * Defines the HTML token types and a token class that adds two flags to the base token's type and
 * range. The types are what the highlighter switches on to pick a colour.
 */
#pragma once

#include "QBSharedExport.h"
#include <QBCore/Tokenizer/QBTokenizer.h>
#include <QBCore/Tokenizer/QBTokenizerToken.h>

// The values index the table in nameOfType, so a new state needs a name at the same place there.
enum HTMLParsingState : quint64 {
    HTMLParsingStateUnknown = 0,
    HTMLParsingStateMarkup = 1,
    HTMLParsingStateElementName = 2,
    HTMLParsingStateElementValue = 3,
    HTMLParsingStateAttributeName = 4,
    HTMLParsingStateAttributeValue = 5,
    HTMLParsingStateComment = 6,
    HTMLParsingStateJavascript = 7,
    HTMLParsingStateCSS = 8,
};

// One token of HTML text.
class QBSHARED_EXPORT HTMLParserStringType : public QBTokenizerToken {
public:
    using QBTokenizerToken::QBTokenizerToken;

    // "HTMLParsingStateMarkup" and so on; "Unknown html type" beyond 8.
    static QString nameOfType(quint64 type);
    // Both flags start false and change only through their setters.
    bool isClosingElement() const { return m_isClosingElement; }
    void setIsClosingElement(bool value) { m_isClosingElement = value; }
    bool isCData() const { return m_isCData; }
    void setIsCData(bool value) { m_isCData = value; }
    QString typeString() const override;
    // "<type name> {location, length}".
    QString description() const override;

private:
    bool m_isClosingElement = false;
    bool m_isCData = false;
};

