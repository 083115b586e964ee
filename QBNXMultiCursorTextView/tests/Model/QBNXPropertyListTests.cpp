/*
 * Checks the decision whether some content is a complete property list with an array at its root,
 * in the XML form or in the older form with parentheses.
 */
#include "Model/QBNXPropertyList.h"

#include <gtest/gtest.h>

TEST(QBNXPropertyList, RecognisesAnArrayRootInEitherTextForm)
{
    EXPECT_TRUE(QBNXPropertyList::hasArrayRoot(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\"><array><integer>1</integer><integer>2</integer></array></plist>\n"));
    EXPECT_TRUE(QBNXPropertyList::hasArrayRoot("<plist><array/></plist>"));
    EXPECT_TRUE(QBNXPropertyList::hasArrayRoot("(1, \"two\", {a = b;}, <0fa1>, ())"));
    // Leading spaces, both kinds of comment and a comma after the last element are allowed.
    EXPECT_TRUE(QBNXPropertyList::hasArrayRoot("  ( /* lines */ 3, 4, ) // done\n"));
}

TEST(QBNXPropertyList, AnythingElseIsNotABlockPaste)
{
    // An opening that looks like an array is not enough: unclosed tags, a second root, an unknown
    // element, a missing comma and text after the root are refused too.
    const char* rejected[] = {
        "",
        "   ",
        "<plist><dict><key>a</key><string>b</string></dict></plist>",
        "<plist><array><integer>1</integer></plist>",
        "<plist><array></array><array></array></plist>",
        "<plist><array><table/></array></plist>",
        "{a = (1, 2);}",
        "(1, 2",
        "(1 2)",
        "(1, 2) trailing",
        "\"just a string\"",
        "plain text from another program",
    };
    for (const char* content : rejected)
        EXPECT_FALSE(QBNXPropertyList::hasArrayRoot(content)) << content;
}
