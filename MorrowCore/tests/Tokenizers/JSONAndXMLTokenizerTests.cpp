/*
 * Pins which tokens the JSON and XML tokenizers report, and in what order, as pairs of a kind
 * number and the text covered. The helpers run a tokenizer over a string and collect such pairs,
 * so an expected list shows what is left out as well as what is found. Two tests enumerate by hand
 * instead: one to check that enumeration can be stopped, the other to read a property that the
 * pairs do not carry.
 */
#include "SQL/SQLTestSupport.h"
#include "Tokenizers/JSONMetadataTokenizer.h"
#include "Tokenizers/JSONParserTokenizerToken.h"
#include "Tokenizers/XMLParserStringType.h"
#include "Tokenizers/XMLTokenizer.h"

#include <gtest/gtest.h>

using SQLTest::Token;

namespace {

// Token ranges are positions in the text, so the tokenizer and the collector must be given the
// same string.
std::vector<Token> json(const QString& text)
{
    JSONMetadataTokenizer tokenizer(text);
    return SQLTest::tokensOf(tokenizer, text);
}

std::vector<Token> xml(const QString& text)
{
    XMLTokenizer tokenizer(text);
    return SQLTest::tokensOf(tokenizer, text);
}

Token typedToken(quint64 kind, const char* text)
{
    return {kind, QString::fromUtf8(text)};
}

// The tests compare plain numbers, and the two enums reuse the same ones: 3 is a string for JSON
// and an element value for XML. Each name is therefore meaningful only with its own tokenizer.
enum : quint64 { Punctuation = 1, String = 3, JSONNumber = 4 };
enum : quint64 { XMLUnknown = 0, Markup = 1, Name = 2, XMLValue = 3, Attribute = 4, AttributeValue = 5, Comment = 6 };

} // namespace

TEST(JSONMetadataTokenizerTest, ColoursPunctuationStringsAndNumbers)
{
    // The list holds no token for the comma that ends 1.5, for the 1 directly after the bracket,
    // or for the bracket that ends 2.
    EXPECT_EQ(json(QStringLiteral("{\"a\": 1.5, \"b\": [1, 2]}")),
              (std::vector<Token>{typedToken(Punctuation, "{"), typedToken(String, "\"a\""), typedToken(Punctuation, ":"), typedToken(JSONNumber, "1.5"),
                                  typedToken(String, "\"b\""), typedToken(Punctuation, ":"), typedToken(Punctuation, "["), typedToken(Punctuation, ","),
                                  typedToken(JSONNumber, "2"), typedToken(Punctuation, "}")}));
    // The escaped quote does not close the string, so all six characters form one token.
    EXPECT_EQ(json(QStringLiteral("\"x\\\"y\"")), (std::vector<Token>{typedToken(String, "\"x\\\"y\"")}));
    EXPECT_EQ(json(QStringLiteral("[\"\"]")),
              (std::vector<Token>{typedToken(Punctuation, "["), typedToken(String, "\"\""), typedToken(Punctuation, "]")}));
    // A string still open at the end of the text gives no token, while the number cut off by the
    // end in the next case does.
    EXPECT_EQ(json(QStringLiteral("[ \"abc")), (std::vector<Token>{typedToken(Punctuation, "[")}));
    EXPECT_EQ(json(QStringLiteral("{\"n\": 12")),
              (std::vector<Token>{typedToken(Punctuation, "{"), typedToken(String, "\"n\""), typedToken(Punctuation, ":"), typedToken(JSONNumber, "12")}));
    // Words and the negative number give no token; the punctuation around them does.
    EXPECT_EQ(json(QStringLiteral("[true, null, -1]")),
              (std::vector<Token>{typedToken(Punctuation, "["), typedToken(Punctuation, ","), typedToken(Punctuation, ","), typedToken(Punctuation, "]")}));
    EXPECT_TRUE(json(QString()).empty());

    JSONMetadataTokenizer tokenizer(QStringLiteral("[1, 2, 3]"));
    int count = 0;
    tokenizer.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer&, quint64, bool& stop) {
        // Becomes true on the second call, so the third number or bracket must not reach the
        // block.
        stop = ++count == 2;
    });
    EXPECT_EQ(count, 2);
}

TEST(XMLTokenizerTest, ColoursMarkupNamesValuesAndComments)
{
    // The space after an element name belongs to the name token, whereas in the next case the
    // space before a second attribute belongs to that attribute.
    EXPECT_EQ(xml(QStringLiteral("<a b=\"1\">t</a>")),
              (std::vector<Token>{typedToken(Markup, "<"), typedToken(Name, "a "), typedToken(Attribute, "b"), typedToken(Markup, "="),
                                  typedToken(AttributeValue, "\"1\""), typedToken(Markup, ">"), typedToken(XMLValue, "t"), typedToken(Markup, "</"),
                                  typedToken(Name, "a"), typedToken(Markup, ">")}));
    EXPECT_EQ(xml(QStringLiteral("<a b='1' c='2'/>")),
              (std::vector<Token>{typedToken(Markup, "<"), typedToken(Name, "a "), typedToken(Attribute, "b"), typedToken(Markup, "="),
                                  typedToken(AttributeValue, "'1'"), typedToken(Attribute, " c"), typedToken(Markup, "="),
                                  typedToken(AttributeValue, "'2'"), typedToken(Markup, "/>")}));
    // Text after the comment but outside an element is reported as unknown, not as a value.
    EXPECT_EQ(xml(QStringLiteral("<!-- c -->x<b/>")),
              (std::vector<Token>{typedToken(Comment, "<!-- c -->"), typedToken(XMLUnknown, "x"), typedToken(Markup, "<"), typedToken(Name, "b"),
                                  typedToken(Markup, "/>")}));
    EXPECT_EQ(xml(QStringLiteral("< /a>")), (std::vector<Token>{typedToken(Markup, "< /"), typedToken(XMLUnknown, "a>")}));
    // Without any markup nothing is reported, not even an unknown token.
    EXPECT_TRUE(xml(QStringLiteral("plain text")).empty());
    EXPECT_TRUE(xml(QString()).empty());
}

TEST(XMLTokenizerTest, CDataSectionIsOneValueOverlappingItsMarkup)
{
    // The markup token covers positions 2 to 5 and the CDATA token 3 to 17, so they share 3 to 5.
    // Code that consumes these ranges cannot assume they are disjoint.
    const QString text = QStringLiteral("<x><![CDATA[a<b]]></x>");
    XMLTokenizer tokenizer(text);
    std::vector<Token> tokens;
    std::vector<bool> cdata;
    tokenizer.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& token, quint64, bool&) {
        tokens.push_back({token->type(), text.mid(token->range().location, token->range().length)});
        // The cast relies on this tokenizer producing XMLParserStringType tokens. One flag is
        // pushed per token, which keeps both vectors in step.
        cdata.push_back(std::static_pointer_cast<XMLParserStringType>(token)->isCData());
    });
    EXPECT_EQ(tokens, (std::vector<Token>{typedToken(Markup, "<"), typedToken(Name, "x"), typedToken(Markup, "><!["),
                                          typedToken(XMLValue, "<![CDATA[a<b]]>"), typedToken(Markup, "</"), typedToken(Name, "x"), typedToken(Markup, ">")}));
    EXPECT_EQ(cdata, (std::vector<bool>{false, false, false, true, false, false, false}));

    const XMLParserStringType token(Comment, QBMakeRange(1, 2));
    EXPECT_EQ(token.description(), QStringLiteral("XMLParsingStateComment {1, 2}"));
    // 7 lies just past the kinds listed above and gets a generic name.
    EXPECT_EQ(XMLParserStringType(7, QBMakeRange(0, 1)).typeString(), QStringLiteral("Unknown"));
}
