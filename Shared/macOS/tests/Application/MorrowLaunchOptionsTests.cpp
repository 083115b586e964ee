/*
 * Checks how a command line is split into files, a screenshot path, a help flag or an error, and
 * how little of it reaches Qt. The first test gives short argument lists to
 * MorrowLaunchOptions::parse and looks at the result's fields. The second runs a table of lines
 * holding the separator through the same parser, then builds MorrowQtArguments from the first word
 * alone and expects an argument vector with that one entry.
 */
#include "Application/MorrowLaunchOptions.h"
#include "Application/MorrowQtArguments.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <vector>

TEST(MorrowLaunchOptions, ReadsFilesAndTheScreenshotAndRefusesWhatItDoesNotKnow)
{
    // The list is taken by value so that the program's name can be put in front: parse expects a
    // whole command line, not just the words after the name.
    const auto parse = [](QStringList arguments) {
        arguments.prepend(QStringLiteral("morrow-bench"));
        return MorrowLaunchOptions::parse(arguments);
    };
    MorrowLaunchOptions options = parse({QStringLiteral("a.sqlite"), QStringLiteral("b.sql")});
    EXPECT_EQ(options.files, (QStringList{QStringLiteral("a.sqlite"), QStringLiteral("b.sql")}));
    EXPECT_FALSE(options.screenshot());

    // The word after --screenshot is its value, so out.png must be missing from the files.
    options = parse({QStringLiteral("--screenshot"), QStringLiteral("out.png"), QStringLiteral("a.sqlite")});
    EXPECT_EQ(options.screenshotPath, QStringLiteral("out.png"));
    EXPECT_EQ(options.files, QStringList{QStringLiteral("a.sqlite")});
    EXPECT_TRUE(options.error.isEmpty());

    EXPECT_EQ(parse({QStringLiteral("--screenshot=x.png")}).screenshotPath, QStringLiteral("x.png"));
    EXPECT_EQ(parse({QStringLiteral("--"), QStringLiteral("--odd-name.sql")}).files, QStringList{QStringLiteral("--odd-name.sql")});
    EXPECT_FALSE(parse({QStringLiteral("--screenshot")}).error.isEmpty());
    // With o.png taken as the value, a and b are left as two files; a capture accepts one file but
    // not two.
    EXPECT_FALSE(parse({QStringLiteral("--screenshot"), QStringLiteral("o.png"), QStringLiteral("a"), QStringLiteral("b")}).error.isEmpty());
    EXPECT_FALSE(parse({QStringLiteral("--frobnicate")}).error.isEmpty());
    EXPECT_TRUE(parse({QStringLiteral("--help")}).help);
}

// Qt reads its own options wherever they stand in what it is given: after
// "--", and in file names that look like options, they are the user's files,
// and Qt hears only the program's name.
TEST(MorrowLaunchOptions, QtIsGivenTheProgramsNameAloneAndTheWordsAfterTheSeparatorAreFiles)
{
    struct Case {
        QStringList arguments;
        QStringList files;
    };
    // In the row with --screenshot the option stands before the separator, so it is still read and
    // o.png is no file. In the last row the first -- separates and the second is a file name.
    const QList<Case> cases = {
        {{QStringLiteral("--"), QStringLiteral("-platform"), QStringLiteral("x")},
         {QStringLiteral("-platform"), QStringLiteral("x")}},
        {{QStringLiteral("--"), QStringLiteral("-reverse")}, {QStringLiteral("-reverse")}},
        {{QStringLiteral("a.sql"), QStringLiteral("--"), QStringLiteral("-style")},
         {QStringLiteral("a.sql"), QStringLiteral("-style")}},
        {{QStringLiteral("--"), QStringLiteral("-platformpluginpath"), QStringLiteral("/tmp/plugins"),
          QStringLiteral("-platform"), QStringLiteral("evil")},
         {QStringLiteral("-platformpluginpath"), QStringLiteral("/tmp/plugins"), QStringLiteral("-platform"),
          QStringLiteral("evil")}},
        {{QStringLiteral("--"), QStringLiteral("-display"), QStringLiteral(":84")},
         {QStringLiteral("-display"), QStringLiteral(":84")}},
        {{QStringLiteral("--screenshot"), QStringLiteral("o.png"), QStringLiteral("--"), QStringLiteral("-qwindowgeometry")},
         {QStringLiteral("-qwindowgeometry")}},
        {{QStringLiteral("--"), QStringLiteral("--")}, {QStringLiteral("--")}},
    };
    for (const Case& c : cases) {
        QStringList line = c.arguments;
        line.prepend(QStringLiteral("/usr/bin/morrow-bench"));
        std::vector<QByteArray> bytes;
        for (const QString& word : line)
            bytes.push_back(word.toLocal8Bit());
        // These pointers lead into the arrays in bytes, so bytes is filled completely first and
        // left alone while argv is in use.
        std::vector<char*> argv;
        for (QByteArray& word : bytes)
            argv.push_back(word.data());
        argv.push_back(nullptr);

        const MorrowLaunchOptions options = MorrowLaunchOptions::parse(line);
        EXPECT_TRUE(options.error.isEmpty()) << qPrintable(c.arguments.join(u' ')) << ": " << qPrintable(options.error);
        EXPECT_EQ(options.files, c.files) << qPrintable(c.arguments.join(u' '));
        MorrowQtArguments qt(argv.front());
        EXPECT_EQ(qt.arguments(), QStringList{QStringLiteral("/usr/bin/morrow-bench")}) << qPrintable(c.arguments.join(u' '));
        EXPECT_EQ(qt.argc(), 1);
        // As in main, the entry at index argc is null.
        EXPECT_EQ(qt.argv()[1], nullptr);
    }
    // A start with no name at all still gives Qt one.
    EXPECT_EQ(MorrowQtArguments(nullptr).arguments(), QStringList{QStringLiteral("morrow-bench")});
}
