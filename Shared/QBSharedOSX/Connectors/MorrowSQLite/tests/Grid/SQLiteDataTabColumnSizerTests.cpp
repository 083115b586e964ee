/*
 * Checks that column widths survive a round trip through the shared user defaults, in the current
 * list form and in an older map form. A sizer stores widths under a key and also writes them to
 * the defaults; a second sizer with nothing in memory then has to read them from there. The
 * defaults outlive a test, so each stored key is fresh and is removed at the end.
 */
#include "Grid/SQLiteDataTabColumnSizer.h"

#include <QBCore/Platform/QBUserDefaults.h>

#include <QUuid>

#include <gtest/gtest.h>

namespace {

// A key of its own per test, with a "/" as table names may have.
QString freshKey()
{
    return QStringLiteral("SQLiteDataTab/%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
}

// One column's entry in the older form, where a map leads from the column's position as text to an
// entry like this.
QVariantMap autosavedWidth(double width)
{
    return {{QStringLiteral("AutosavedColumnWidth"), width}};
}

} // namespace

TEST(SQLiteDataTabColumnSizer, StoresWidthsInMemoryAndInTheUserDefaults)
{
    const QString key = freshKey();
    SQLiteDataTabColumnSizer sizer;
    sizer.setSizes({120, 80.5, 200}, key);
    EXPECT_EQ(sizer.sizesForKey(key), (QList<double>{120, 80.5, 200}));

    // A new sizer finds them in the settings file, also after a reread.
    QBUserDefaults& defaults = QBUserDefaults::standardUserDefaults();
    // Written out first, because the second defaults object reads the file itself.
    defaults.synchronize();
    QBUserDefaults reread(defaults.filePath());
    EXPECT_EQ(reread.arrayForKey(key).size(), 3);
    SQLiteDataTabColumnSizer later;
    EXPECT_EQ(later.sizesForKey(key), (QList<double>{120, 80.5, 200}));

    // One width comes back as a one-width list.
    const QString single = freshKey();
    sizer.setSizes({64}, single);
    defaults.synchronize();
    EXPECT_EQ(SQLiteDataTabColumnSizer().sizesForKey(single), (QList<double>{64}));
    defaults.removeObjectForKey(key);
    defaults.removeObjectForKey(single);
}

TEST(SQLiteDataTabColumnSizer, EmptyOrUnknownKeysGiveNothing)
{
    SQLiteDataTabColumnSizer sizer;
    // The whole key list is compared, so widths stored under some odd key would show.
    const QStringList before = QBUserDefaults::standardUserDefaults().storedKeys();
    sizer.setSizes({10, 20}, QString());
    sizer.setSizes({10, 20}, QStringLiteral(""));
    EXPECT_EQ(QBUserDefaults::standardUserDefaults().storedKeys(), before);
    EXPECT_FALSE(sizer.sizesForKey(QString()));
    EXPECT_FALSE(sizer.sizesForKey(freshKey()));
}

TEST(SQLiteDataTabColumnSizer, OlderFormIsReadUpToItsFirstGapAndNotRewritten)
{
    QBUserDefaults& defaults = QBUserDefaults::standardUserDefaults();
    const QString gap = freshKey();
    // Position 2 is missing, so reading stops there: 100 and 55 come back, and the 70 at position
    // 3 is dropped.
    const QVariantMap positions = {{QStringLiteral("0"), autosavedWidth(100)},
                                   {QStringLiteral("1"), autosavedWidth(55)},
                                   {QStringLiteral("3"), autosavedWidth(70)}};
    defaults.setObject(positions, gap);
    const QString noWidth = freshKey();
    // Position 1 is present but has no width, which ends the list just the same and leaves only
    // 30.
    defaults.setObject(QVariantMap{{QStringLiteral("0"), autosavedWidth(30)},
                                   {QStringLiteral("1"), QVariantMap{{QStringLiteral("Other"), 1}}},
                                   {QStringLiteral("2"), autosavedWidth(40)}},
                       noWidth);

    SQLiteDataTabColumnSizer sizer;
    EXPECT_EQ(sizer.sizesForKey(gap), (QList<double>{100, 55}));
    EXPECT_EQ(sizer.sizesForKey(noWidth), (QList<double>{30}));
    EXPECT_EQ(defaults.objectForKey(gap).toMap(), positions);
    defaults.removeObjectForKey(gap);
    defaults.removeObjectForKey(noWidth);
}
