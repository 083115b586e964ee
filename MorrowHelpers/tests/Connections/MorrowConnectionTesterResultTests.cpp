/*
 * Checks the results of testing a file and a port, and the image name chosen for each status. The
 * two results answer clear() differently: the file result keeps all its values, while the port
 * result drops what was found.
 */
#include "Connections/MorrowConnectionFileTesterResult.h"
#include "Connections/MorrowConnectionPortTesterResult.h"

#include <gtest/gtest.h>

// The two flags differ, so a mix-up of exists() and canRead() would be noticed.
TEST(MorrowConnectionTesterResult, FileResultShowsItsPathAndClearKeepsEverything)
{
    const QBError error = QBError::withDescription(QStringLiteral("test"), 2, QStringLiteral("unreadable"));
    MorrowConnectionFileTesterResult result(QStringLiteral("/data/app.sqlite"), true, false,
                                            MorrowConnectionResultStatus::partial, error);
    EXPECT_EQ(result.hostDisplay(), QStringLiteral("/data/app.sqlite"));
    result.clear();
    EXPECT_EQ(result.filePath(), QStringLiteral("/data/app.sqlite"));
    EXPECT_TRUE(result.exists());
    EXPECT_FALSE(result.canRead());
    EXPECT_EQ(result.error(), error);
    EXPECT_EQ(result.connectionResultStatus(), MorrowConnectionResultStatus::partial);
}

// Address, display text, error and status are reset; the port and the success flag stay as
// constructed.
TEST(MorrowConnectionTesterResult, PortResultClearForgetsTheFindingButNotPortAndSuccess)
{
    MorrowConnectionPortTesterResult result(QStringLiteral("192.168.1.5"), true, 3307, MorrowConnectionResultStatus::online,
                                            QStringLiteral("192.168.1.5:3307"),
                                            QBError(QStringLiteral("test"), 1));
    result.clear();
    EXPECT_EQ(result.ipAddress(), QStringLiteral(""));
    // QString treats null and empty as equal in comparisons, so only this line shows that the
    // address is empty but not null.
    EXPECT_FALSE(result.ipAddress().isNull());
    EXPECT_EQ(result.hostDisplay(), QStringLiteral(""));
    EXPECT_TRUE(result.error().isNull());
    EXPECT_EQ(result.connectionResultStatus(), MorrowConnectionResultStatus::undetermined);
    EXPECT_TRUE(result.success());
    EXPECT_EQ(result.port(), 3307);
}

// Raw values 1 to 3 have images of their own. 0 shows the unknown image, and so do 4 and -1, which
// lie outside the range.
TEST(MorrowConnectionTesterResult, StatusImagesShowUnknownForUnexpectedValues)
{
    struct Case {
        qint64 raw;
        const char* image;
    };
    const Case cases[] = {
        {0, "ConnectionWindowStatusUnknown"}, {1, "ConnectionWindowStatusOnline"}, {2, "ConnectionWindowStatusPartial"},
        {3, "ConnectionWindowStatusOffline"}, {4, "ConnectionWindowStatusUnknown"}, {-1, "ConnectionWindowStatusUnknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MorrowConnectionResultStatusImageName(MorrowConnectionResultStatus(c.raw)), QLatin1String(c.image)) << c.raw;
}
