#include "Export/MorrowExportSnapshot.h"

#include <gtest/gtest.h>

// A straight copy's statement is found again by its text as the copy's
// loader hands it back: with or without the comments heading it and the
// semicolons closing it.
TEST(MorrowExportSnapshot, AStraightCopysKeyIsItsStatementWithoutHeadingCommentsAndSemicolons)
{
    const struct {
        QString statement;
        QString key;
    } cases[] = {
        {QStringLiteral("DO 1"), QStringLiteral("DO 1")},
        {QStringLiteral("  DO 1;;  \n"), QStringLiteral("DO 1")},
        {QStringLiteral("-- Rows of `t`\n-- more\r\nDO 2 ;"), QStringLiteral("DO 2")},
        {QStringLiteral("COPY t FROM stdin; -- a comment after stays"), QStringLiteral("COPY t FROM stdin; -- a comment after stays")},
        {QStringLiteral("-- only a comment"), QString()},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MorrowExportSnapshot::straightCopyKey(c.statement), c.key) << qPrintable(c.statement);
}
