#include "Application/MorrowLaunchOptions.h"

#include <gtest/gtest.h>

TEST(MorrowLaunchOptions, ReadsFilesAndTheScreenshotAndRefusesWhatItDoesNotKnow)
{
    const auto parse = [](QStringList arguments) {
        arguments.prepend(QStringLiteral("morrow-bench"));
        return MorrowLaunchOptions::parse(arguments);
    };
    MorrowLaunchOptions options = parse({QStringLiteral("a.sqlite"), QStringLiteral("b.sql")});
    EXPECT_EQ(options.files, (QStringList{QStringLiteral("a.sqlite"), QStringLiteral("b.sql")}));
    EXPECT_FALSE(options.screenshot());

    options = parse({QStringLiteral("--screenshot"), QStringLiteral("out.png"), QStringLiteral("a.sqlite")});
    EXPECT_EQ(options.screenshotPath, QStringLiteral("out.png"));
    EXPECT_EQ(options.files, QStringList{QStringLiteral("a.sqlite")});
    EXPECT_TRUE(options.error.isEmpty());

    EXPECT_EQ(parse({QStringLiteral("--screenshot=x.png")}).screenshotPath, QStringLiteral("x.png"));
    EXPECT_EQ(parse({QStringLiteral("--"), QStringLiteral("--odd-name.sql")}).files, QStringList{QStringLiteral("--odd-name.sql")});
    EXPECT_FALSE(parse({QStringLiteral("--screenshot")}).error.isEmpty());
    EXPECT_FALSE(parse({QStringLiteral("--screenshot"), QStringLiteral("o.png"), QStringLiteral("a"), QStringLiteral("b")}).error.isEmpty());
    EXPECT_FALSE(parse({QStringLiteral("--frobnicate")}).error.isEmpty());
    EXPECT_TRUE(parse({QStringLiteral("--help")}).help);
}
