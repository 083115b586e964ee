#pragma once

#include "MorrowCoreExport.h"
#include <QBCore/Tokenizer/QBTokenizerToken.h>

enum XMLParsingState : quint64 {
    XMLParsingStateUnknown = 0,
    XMLParsingStateMarkup = 1,
    XMLParsingStateElementName = 2,
    XMLParsingStateElementValue = 3,
    XMLParsingStateAttributeName = 4,
    XMLParsingStateAttributeValue = 5,
    XMLParsingStateComment = 6,
};

// One token of the XML tokenizer.
class MORROWCORE_EXPORT XMLParserStringType : public QBTokenizerToken {
public:
    using QBTokenizerToken::QBTokenizerToken;

    static QString nameOfType(quint64 type);

    // The tokenizer's closing flag when the token began.
    bool isClosingElement() const { return m_isClosingElement; }
    void setIsClosingElement(bool value) { m_isClosingElement = value; }
    // The token is a CDATA section.
    bool isCData() const { return m_isCData; }
    void setIsCData(bool value) { m_isCData = value; }

    QString typeString() const override;
    // "<kind name> {location, length}", "Unknown" above 6.
    QString description() const override;

private:
    bool m_isClosingElement = false;
    bool m_isCData = false;
};
