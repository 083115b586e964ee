/*
 * Covers the XML side of the tunnel: a small document tree, the extraction of error messages from
 * it, and the prompts and answers of keyboard authentication. The helpers take and return XML as
 * text, and several tests parse their output again with the same tree class. Malformed input must
 * give a null or empty result, never a partial one.
 */
#include "SSH/CkoXml.h"
#include "SSH/QBChilkatErrorHelper.h"
#include "SSH/QBChilkatSSHTunnelHelper.h"
#include "SSHTestSupport.h"

#include <gtest/gtest.h>

TEST(QBChilkatErrorHelper, FailedStandsForTheNextErrorAndMessagesAreTrimmed)
{
    SSHTest::LogAndTemporaryFolder log;
    const QString xml = QStringLiteral(
        "<SshTunnel><method>AuthenticatePw</method><error>Failed.</error><x><error>\n  Permission denied. \r\n</error></x>"
        "<error>   </error><error>Second</error></SshTunnel>");
    // The generic Failed. gives way to the message after it, the nested text loses its surrounding
    // whitespace, and the blank element is dropped, which leaves two of the four.
    EXPECT_EQ(QBChilkatErrorHelper::errorMessagesFromXML(xml, QStringLiteral("error")),
              (QStringList{QStringLiteral("Permission denied."), QStringLiteral("Second")}));
    EXPECT_EQ(QBChilkatErrorHelper::errorMessageFromXML(xml), QStringLiteral("Permission denied."));
    EXPECT_EQ(QBChilkatErrorHelper::errorMessagesFromXML(xml, QStringLiteral("method")), QStringList{QStringLiteral("AuthenticatePw")});

    // Text that cannot be parsed gives no list at all, and the failure is logged, as checked
    // below.
    EXPECT_FALSE(QBChilkatErrorHelper::errorMessagesFromXML(QStringLiteral("no xml <"), QStringLiteral("error")));
    EXPECT_TRUE(QBChilkatErrorHelper::errorMessageFromXML(QStringLiteral("no xml <")).isNull());
    // This one parses, but has no error element, so there is no message either.
    EXPECT_TRUE(QBChilkatErrorHelper::errorMessageFromXML(QStringLiteral("<a><b/></a>")).isNull());
    EXPECT_TRUE(log.contains(QStringLiteral("QBChilkatErrorHelper:errorMessagesFromXML - LoadXml failed.")));
}

TEST(CkoXml, NodesShareTheirDocument)
{
    CkoXml xml;
    ASSERT_TRUE(xml.loadXml(QStringLiteral("<?xml version=\"1.0\"?><root><a>1</a><b><a>2</a></b><a>3</a></root>")));
    EXPECT_EQ(xml.tag(), QStringLiteral("root"));
    EXPECT_EQ(xml.numChildren(), 3);
    auto b = xml.getChild(1);
    ASSERT_TRUE(b);
    // The child is added through b and found through the root below, because both handles refer to
    // one document.
    b->newChild2(QStringLiteral("c"), QStringLiteral("x < y & \"z\"\nnext"));
    EXPECT_EQ(xml.getRoot().searchForTag(nullptr, QStringLiteral("c"))->content(), QStringLiteral("x < y & \"z\"\nnext"));

    QStringList found;
    // Each search resumes after the previous hit, in document order, so the 2 nested in b comes
    // between 1 and 3.
    for (auto a = xml.searchForTag(nullptr, QStringLiteral("a")); a; a = xml.searchForTag(&*a, QStringLiteral("a")))
        found << a->content();
    EXPECT_EQ(found, (QStringList{"1", "2", "3"}));

    // What it writes reads back the same.
    CkoXml copy;
    ASSERT_TRUE(copy.loadXml(xml.getXml()));
    EXPECT_EQ(copy.getXml(), xml.getXml());
    // Child 1 of the root is b, and its child 1 is the added c, since the original a comes first.
    // Markup characters, quotes and the line break must survive writing and reading.
    EXPECT_EQ(copy.getChild(1)->getChild(1)->content(), QStringLiteral("x < y & \"z\"\nnext"));

    EXPECT_FALSE(copy.loadXml(QStringLiteral("<unclosed>")));
    EXPECT_FALSE(copy.lastErrorText().isEmpty());
    // The root has three children, so index 7 yields no node instead of failing.
    EXPECT_FALSE(xml.getChild(7));
}

TEST(KeyboardAuthXML, PromptsAnswersAndResults)
{
    // The instruction between the two prompts must not end the collection, and the trailing spaces
    // of the prompts are kept.
    EXPECT_EQ(QBChilkatSSHTunnelHelper::promptsFromInteractiveKeyboardAuthXML(QStringLiteral(
                  "<infoRequest numPrompts=\"2\"><name>n</name><prompt1 echo=\"0\">Password: </prompt1>"
                  "<instruction>i</instruction><prompt2 echo=\"1\">Code: </prompt2></infoRequest>")),
              (QStringList{QStringLiteral("Password: "), QStringLiteral("Code: ")}));
    // A request without prompts is valid and gives an empty list; junk gives one too, so the error
    // is what tells them apart.
    EXPECT_TRUE(QBChilkatSSHTunnelHelper::promptsFromInteractiveKeyboardAuthXML(QStringLiteral("<infoRequest/>")).isEmpty());
    QBError error;
    EXPECT_TRUE(QBChilkatSSHTunnelHelper::promptsFromInteractiveKeyboardAuthXML(QStringLiteral("junk"), &error).isEmpty());
    EXPECT_FALSE(error.isNull());

    EXPECT_TRUE(QBChilkatSSHTunnelHelper::responseStringForInteractiveKeyboardAuthResponses({}).isNull());
    // A single answer is passed on as it is, without XML around it and without escaping.
    EXPECT_EQ(QBChilkatSSHTunnelHelper::responseStringForInteractiveKeyboardAuthResponses({QStringLiteral("<p&w>")}),
              QStringLiteral("<p&w>"));
    // With more than one answer, they are wrapped in numbered elements, so markup characters must
    // be escaped to parse back unchanged.
    const QString several = QBChilkatSSHTunnelHelper::responseStringForInteractiveKeyboardAuthResponses(
        {QStringLiteral("a&b"), QStringLiteral("<2>")});
    CkoXml parsed;
    ASSERT_TRUE(parsed.loadXml(several));
    EXPECT_EQ(parsed.tag(), QStringLiteral("response"));
    EXPECT_EQ(parsed.getChild(0)->tag(), QStringLiteral("response1"));
    EXPECT_EQ(parsed.getChild(0)->content(), QStringLiteral("a&b"));
    EXPECT_EQ(parsed.getChild(1)->tag(), QStringLiteral("response2"));
    EXPECT_EQ(parsed.getChild(1)->content(), QStringLiteral("<2>"));

    QString message;
    // The element name is matched without regard to case, as the upper-case tag here and the
    // mixed-case one below show.
    EXPECT_TRUE(QBChilkatSSHTunnelHelper::isKeyboardAuthXMLSuccess(QStringLiteral("<SUCCESS>fine</SUCCESS>"), &message));
    EXPECT_EQ(message, QStringLiteral("fine"));
    EXPECT_FALSE(QBChilkatSSHTunnelHelper::isKeyboardAuthXMLError(QStringLiteral("<success>fine</success>")));
    EXPECT_TRUE(QBChilkatSSHTunnelHelper::isKeyboardAuthXMLError(QStringLiteral("<Error>denied</Error>"), &message));
    EXPECT_EQ(message, QStringLiteral("denied"));
    // A request for more input is not a success, so the exchange has to go on.
    EXPECT_FALSE(QBChilkatSSHTunnelHelper::isKeyboardAuthXMLSuccess(QStringLiteral("<infoRequest/>")));
}
