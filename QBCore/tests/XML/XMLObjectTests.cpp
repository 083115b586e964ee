/*
 * Reads XML into objects, looks elements up by tag, path and position, changes them and writes
 * them back as text. Some tests parse the written text again to see what survives the round trip.
 * Elements keep their order, and an index given with a tag is a position among all sibling
 * elements, not a count of those with that tag.
 */
#include "Extensions/ObjectXMLObject.h"
#include "Platform/QBError.h"
#include "XML/XMLObject.h"

#include <gtest/gtest.h>

namespace {

XMLObject parsed(const char* text)
{
    QBError error;
    std::optional<XMLObject> object = XMLObject::xmlObjectWithData(QByteArray(text), &error);
    EXPECT_TRUE(object.has_value()) << error.localizedDescription().toStdString();
    return object.value_or(XMLObject());
}

} // namespace

TEST(XMLObjectTest, ReadsElementsByTagAndPath)
{
    const XMLObject object = parsed("<list kind=\"k\"><item>one</item><item id=\"2\">two</item><other/></list>");
    const std::optional<XMLObject> list = object.objectForKey(QStringLiteral("list"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->countForKey(QStringLiteral("item")), 2);
    EXPECT_EQ(list->allTags(), (QStringList{"item", "other"}));
    EXPECT_EQ(object.valueForKeys({"list", "item"}), QStringLiteral("one"));
    // Position 1 is the second child; position 2 is the other element, so item is not found there.
    EXPECT_EQ(list->valueForKey(QStringLiteral("item"), 1), QStringLiteral("two"));
    EXPECT_EQ(list->attributesForKey(QStringLiteral("item"), 1)->value(QStringLiteral("id")), QStringLiteral("2"));
    EXPECT_EQ(object.attributesForKeys({"list"})->value(QStringLiteral("kind")), QStringLiteral("k"));
    // An index only matches an element carrying the tag.
    EXPECT_FALSE(list->valueForKey(QStringLiteral("item"), 2));
    EXPECT_EQ(list->valueAtIndex(1), QStringLiteral("two"));
    // No text at all is absent, not empty.
    EXPECT_FALSE(list->valueForKey(QStringLiteral("other")).has_value());
    EXPECT_FALSE(object.objectForKeys({}));
    // A path is followed step by step, and one missing tag on the way gives no object for the
    // whole path.
    EXPECT_FALSE(object.objectForKeys({"list", "missing", "item"}));
}

TEST(XMLObjectTest, KeepsTextPrefixesAndCDATA)
{
    const XMLObject object = parsed("<?xml version=\"1.0\"?>\n<a:root xmlns:a=\"urn:x\">\n  <a:b>x<![CDATA[<y>]]>z</a:b>\n</a:root>");
    const XMLElementContent* root = object.xmlElementDictionaryForKey(QStringLiteral("a:root"));
    ASSERT_TRUE(root);
    // The text before and after the child is joined into one string, so where the child stood in
    // it is lost.
    EXPECT_EQ(root->characters, QStringLiteral("\n  \n"));
    EXPECT_EQ(root->attributes.value(QStringLiteral("xmlns:a")), QStringLiteral("urn:x"));
    EXPECT_EQ(object.valueForKeys({"a:root", "a:b"}), QStringLiteral("x<y>z"));
}

TEST(XMLObjectTest, MalformedDataFailsWithTheParsersError)
{
    // In turn: a wrong closing tag, no data, an undeclared entity and a second root element.
    for (const char* text : {"<a><b></a>", "", "<a>&undeclared;</a>", "<a></a><b></b>"}) {
        QBError error;
        EXPECT_FALSE(XMLObject::xmlObjectWithData(QByteArray(text), &error)) << text;
        EXPECT_EQ(error.domain(), QStringLiteral("NSXMLParserErrorDomain")) << text;
        EXPECT_FALSE(error.localizedDescription().isEmpty());
    }
}

TEST(XMLObjectTest, NeverLoadsExternalEntities)
{
    const QByteArray text("<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>");
    std::optional<XMLObject> object = XMLObject::xmlObjectWithData(text);
    // Refusing the document passes as well; if it parses, the element must not hold the text of
    // the file named by the entity.
    if (object) {
        EXPECT_FALSE(object->valueForKey(QStringLiteral("a")).value_or(QString()).contains(QStringLiteral("root:")));
    }
}

TEST(XMLObjectTest, WritesEscapedTextAndAttributes)
{
    const XMLObject value = XMLObject::xmlObjectWithValue(QStringLiteral("\"a & b\"\nc"),
                                                          QVariantMap{{"n", "<1>"}, {"m", 7}}, QStringLiteral("v"));
    // QVariantMap is sorted by key, so m is written before n although it was given second.
    EXPECT_EQ(value.string(), QStringLiteral("<v m=\"7\" n=\"&lt;1&gt;\">&quot;a &amp; b&quot;<br />c</v>"));

    const XMLObject root = XMLObject::xmlObjectWithXMLObjects(
        {XMLObject::xmlObjectForKey(QStringLiteral("a")), XMLObject::xmlObjectWithAttributes({{"k", "v"}}, "b")},
        QString(), {}, QStringLiteral("root"));
    EXPECT_EQ(root.xml(), QStringLiteral("<?xml version=\"1.0\"?><root><a></a><b k=\"v\"></b></root>"));
    EXPECT_EQ(root.valueForKey(QStringLiteral("root")), QString(QLatin1String("")));

    // Written text parses back to the same text (empty values come back absent).
    EXPECT_EQ(parsed(root.xml().toUtf8().constData()).string(), root.string());
    const XMLObject reread = parsed(value.string().toUtf8().constData());
    // The line feed was written as a br element, so on reading it is a child of v and no longer
    // part of its text, and being empty it has no value.
    EXPECT_EQ(reread.valueForKey(QStringLiteral("v")), QStringLiteral("\"a & b\"c"));
    EXPECT_EQ(reread.valueForKeys({"v", "br"}), std::nullopt);
    EXPECT_EQ(reread.attributesForKey(QStringLiteral("v"))->value(QStringLiteral("n")), QStringLiteral("<1>"));
}

TEST(XMLObjectTest, ChangesElementsFoundAndIgnoresMissingOnes)
{
    // Several top elements are not a document; they are built instead.
    XMLObject object(XMLElementList{{"a", {{}, {}, QStringLiteral("1")}}, {"b", {{}, {}, QStringLiteral("2")}},
                                      {"a", {{}, {}, QStringLiteral("3")}}});
    const QString before = object.string();
    object.setValue(QStringLiteral("x"), QStringLiteral("missing"));
    // b is at position 1, not 0, so nothing changes.
    object.setValue(QStringLiteral("x"), QStringLiteral("b"), 0);
    EXPECT_EQ(object.string(), before);

    object.setValue(QStringLiteral("three"), QStringLiteral("a"), 2);
    // Without an index the first a is changed, not the one at position 2.
    object.setAttributes({{"id", "1"}}, QStringLiteral("a"));
    object.setObject(XMLObject::xmlObjectForKey(QStringLiteral("c")), QStringLiteral("b"));
    object.addObject(XMLObject::xmlObjectForKey(QStringLiteral("d")), QStringLiteral("b"));
    EXPECT_EQ(object.string(), QStringLiteral("<a id=\"1\">1</a><b>2<c></c><d></d></b><a>three</a>"));

    // What goes in is the object as it was before the call, three elements with two of them a, and
    // not one that holds itself.
    object.addObject(object, QStringLiteral("a"), 2);
    EXPECT_EQ(object.objectForKey(QStringLiteral("a"), 2)->countForKey(QStringLiteral("a")), 2);

    // Only the first a goes; that leaves b at 0 and a at 1, so removing b at 1 below does nothing.
    object.removeObjectForKey(QStringLiteral("a"));
    EXPECT_EQ(object.allTags(), (QStringList{"b", "a"}));
    object.removeObjectForKey(QStringLiteral("b"), 1);
    EXPECT_EQ(object.rootArray().size(), 2);
}

TEST(ObjectXMLObjectTest, EscapesStringsAndLeavesOtherValues)
{
    EXPECT_EQ(QBObject::stringByReplacingQuotes(QStringLiteral("a<b & \"c\"\n")),
              QStringLiteral("a&lt;b &amp; &quot;c&quot;<br />"));
    // A string inside a QVariant is escaped too, while a number passes unchanged.
    EXPECT_EQ(QBObject::stringByReplacingQuotes(QVariant(5)), QVariant(5));
    EXPECT_EQ(QBObject::stringByReplacingQuotes(QVariant(QStringLiteral("&"))), QVariant(QStringLiteral("&amp;")));
}
