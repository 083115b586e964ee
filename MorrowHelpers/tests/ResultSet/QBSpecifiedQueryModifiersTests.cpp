/*
 * Checks that QBSpecifiedQueryModifiers hands back the sort order, column widths, offset and range
 * it was built with.
 */
#include "ResultSet/QBSpecifiedQueryModifiers.h"

#include <gtest/gtest.h>

TEST(QBSpecifiedQueryModifiers, StoresItsOwnCopiesOfTheLists)
{
    QList<QBSortDescriptor> sort{{QStringLiteral("name"), true}, {QStringLiteral("id"), false}};
    QList<double> widths{120, 64.5};
    const QBSpecifiedQueryModifiers modifiers(sort, widths, 33.5, QBRange{17, 0});
    // If the object only referred to the caller's lists, these changes would show up in the
    // getters below.
    sort.append({QStringLiteral("extra"), true});
    widths[0] = 1;

    EXPECT_EQ(modifiers.userSpecifiedSortDescriptors(),
              (QList<QBSortDescriptor>{{QStringLiteral("name"), true}, {QStringLiteral("id"), false}}));
    EXPECT_EQ(modifiers.userSpecifiedColumnWidths(), (QList<double>{120, 64.5}));
    EXPECT_EQ(modifiers.horizontalOffset(), 33.5);
    EXPECT_EQ(modifiers.userInsertionRange(), (QBRange{17, 0}));
}
