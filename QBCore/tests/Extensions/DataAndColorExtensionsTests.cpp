/*
 * Checks helpers for bytes, colours, images, dates, lists, random numbers, fonts and widget trees,
 * mostly by comparing a result with a literal worked out by hand. The tests lean on edge input:
 * empty lists, invalid colours, month ends and offsets that outgrow their column. Most tests stand
 * alone; the one that registers a named colour takes it out again, and the widget test has to
 * deliver deferred deletes itself.
 */
#include "Extensions/ArrayCaseInsensitiveIndexing.h"
#include "Extensions/ColorColorNamed.h"
#include "Extensions/ColorDarkLight.h"
#include "Extensions/ColorHex.h"
#include "Extensions/DataHexDump.h"
#include "Extensions/DateQBNX.h"
#include "Extensions/FontFixedPitch.h"
#include "Extensions/ImageTint.h"
#include "Extensions/MutableArrayQBCore.h"
#include "Extensions/MutableArrayReverse.h"
#include "Extensions/OrderedSetQBCore.h"
#include "Extensions/StringHex.h"
#include "Extensions/ViewQBNX.h"
#include "Platform/QBRange.h"
#include "Utilities/QBRandom.h"

#include <QCalendar>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimeZone>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

TEST(DataHexDumpTest, DumpsLinesOfSixteenBytes)
{
    // The length is given because the first byte is zero, which would otherwise end the literal at
    // once.
    EXPECT_EQ(QBData::hexval(QByteArray("\x00\xab\x10", 3)), QStringLiteral("00ab10"));
    EXPECT_TRUE(QBData::hexval(QByteArray()).isEmpty());
    EXPECT_TRUE(QBData::hexdump(QByteArray()).isEmpty());

    QByteArray data("ABCDEFGH-jklmnop");
    // The literal is split so that the digits 1 and 2 are not read as part of the \xff escape.
    // With these 4 bytes the data is 20 long, one full line and one short one.
    data.append("\x01\xff" "12", 4);
    const QStringList lines = QBData::hexdump(data).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // The text column has a gap after eight bytes, like the hex column, and the hyphen is drawn as
    // a dot.
    EXPECT_EQ(lines[0], QStringLiteral("[0000]   41 42 43 44 45 46 47 48   2D 6A 6B 6C 6D 6E 6F 70   ABCDEFGH .jklmnop"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("[0010]   01 FF 31 32 "))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("  ..12"))) << lines[1].toStdString();
    // The offset part takes 9 characters, the hex column 16 * 3 + 2 = 50 even when the line is
    // short, then come 2 blanks and the 4 characters of text. The padding keeps the text columns
    // aligned.
    EXPECT_EQ(lines[1].size(), 9 + 50 + 2 + 4);

    // Offsets past 0xFFFF keep every digit.
    const QStringList large = QBData::hexdump(QByteArray(0x10020, 'x')).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(large.size(), 0x1002);
    EXPECT_TRUE(large[0xFFF].startsWith(QStringLiteral("[fff0]   78 "))) << large[0xFFF].toStdString();
    EXPECT_TRUE(large[0x1001].startsWith(QStringLiteral("[10010]   78 "))) << large[0x1001].toStdString();
}

TEST(ColorHexTest, RoundTripsHexadecimalText)
{
    EXPECT_EQ(QBColor::hexadecimalValue(QBString::hexToColor(QStringLiteral("#4CD964"))), QStringLiteral("#4cd964"));
    EXPECT_FALSE(QBString::hexToColor(QString()).isValid());
    EXPECT_TRUE(QBColor::hexadecimalValue(QColor()).isNull());

    // The # signs at both ends are ignored, and the last two of eight digits are the alpha: 0x80
    // is 128.
    const QColor red = QBString::hexToColor(QStringLiteral("#FF000080#"));
    EXPECT_EQ(red.red(), 255);
    EXPECT_EQ(red.green(), 0);
    EXPECT_EQ(red.alpha(), 128);
    EXPECT_EQ(QBColor::hexadecimalValue(red), QStringLiteral("#ff000080"));

    const QColor half = QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.5f);
    const QString halfText = QBColor::hexadecimalValue(half);
    EXPECT_EQ(halfText.size(), 9);
    // Half of 255 is 127.5, which is cut to 127, or 7f, and not rounded up to 80.
    EXPECT_TRUE(halfText.endsWith(QStringLiteral("7f"))) << halfText.toStdString();

    // No short forms, and text that is no number reads as 0.
    EXPECT_EQ(QBColor::hexadecimalValue(QBString::hexToColor(QStringLiteral("fff"))), QStringLiteral("#000fff"));
    // Text is read as one number: fff above is 0x000fff, so red is 00, green 0f and blue ff.
    EXPECT_EQ(QBColor::hexadecimalValue(QBString::hexToColor(QStringLiteral("zz"))), QStringLiteral("#000000"));
    // An alpha above 1 is clamped to 1.
    EXPECT_EQ(QBString::hexToColorWithAlpha(QStringLiteral("123456"), 7.0f).alphaF(), 1.0f);

    // Every 8-bit component survives the round trip.
    for (int value = 0; value < 256; ++value) {
        const QString text = QStringLiteral("#%1%2%3").arg(value, 2, 16, QLatin1Char('0')).arg(255 - value, 2, 16, QLatin1Char('0')).arg(value, 2, 16, QLatin1Char('0'));
        ASSERT_EQ(QBColor::hexadecimalValue(QBString::hexToColor(text)), text);
        // Alpha stops at 254 because a fully opaque colour is written without its alpha digits, so
        // text ending in ff would not come back the same.
        const QString withAlpha = text + QStringLiteral("%1").arg(qMin(value, 254), 2, 16, QLatin1Char('0'));
        ASSERT_EQ(QBColor::hexadecimalValue(QBString::hexToColor(withAlpha)), withAlpha);
    }
}

TEST(ColorDarkLightTest, JudgesBrightness)
{
    // Pure blue counts as dark and pure green does not, though both have one component at full
    // strength, so the components do not weigh the same.
    EXPECT_TRUE(QBColor::isDark(QColor(Qt::blue)));
    EXPECT_FALSE(QBColor::isDark(QColor(Qt::green)));
    EXPECT_TRUE(QBColor::isLight(QColor(Qt::white)));
    EXPECT_TRUE(QBColor::isDark(QColor::fromCmykF(0, 0, 0, 0)));
    EXPECT_TRUE(QBColor::isDark(QColor()));

    const QColor base = QColor::fromHsvF(0.5f, 0.5f, 0.5f, 0.25f);
    // The value goes from 0.5 to 0.5 * 1.3 = 0.65 when lightened and to 0.5 * 0.75 = 0.375 when
    // darkened, while alpha stays as it was.
    EXPECT_NEAR(QBColor::lighterColor(base).valueF(), 0.65, 0.01);
    EXPECT_NEAR(QBColor::darkerColor(base).valueF(), 0.375, 0.01);
    EXPECT_NEAR(QBColor::lighterColor(base).alphaF(), 0.25, 0.01);
    // White is already at full value and cannot go higher. The result is in HSV, and QColor
    // compares the colour model as well, hence toHsv on the expected side.
    EXPECT_EQ(QBColor::lighterColor(QColor(Qt::white)), QColor(Qt::white).toHsv());
}

TEST(ColorColorNamedTest, FallsBackWhenNoColourHasTheName)
{
    EXPECT_EQ(QBColor::colorNamed(QStringLiteral("NoSuchTestColour"), Qt::red), QColor(Qt::red));
    QBColor::setNamedColor(QStringLiteral("TestAccent"), Qt::blue);
    EXPECT_EQ(QBColor::colorNamed(QStringLiteral("TestAccent"), Qt::red), QColor(Qt::blue));
    // Setting an invalid colour removes the name, so the fallback applies again and nothing is
    // left for other tests.
    QBColor::setNamedColor(QStringLiteral("TestAccent"), QColor());
    EXPECT_EQ(QBColor::colorNamed(QStringLiteral("TestAccent"), Qt::red), QColor(Qt::red));
}

TEST(ImageTintTest, KeepsTheShapeAndTakesTheColour)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor(10, 20, 30, 255));
    image.setPixelColor(1, 0, QColor(0, 0, 0, 0));
    const QImage tinted = QBImage::tintImageWithColor(image, Qt::red);
    // The colour of an opaque pixel is replaced whatever it was; only its alpha decides the shape.
    // An invalid tint, tried below, leaves the image as it is.
    EXPECT_EQ(tinted.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(tinted.pixelColor(1, 0).alpha(), 0);
    EXPECT_EQ(QBImage::tintImageWithColor(image, QColor()), image);
}

TEST(DateQBNXTest, CountsCalendarDaysAndMonths)
{
    const QDateTime noon(QDate(2024, 1, 31), QTime(12, 0));
    // Both ends are counted, so the same moment gives 1 and a full day later gives 2. One second
    // short of a day still gives 1.
    EXPECT_EQ(QBDate::daysBetween(noon, noon), 1);
    EXPECT_EQ(QBDate::daysBetween(noon, noon.addDays(1)), 2);
    EXPECT_EQ(QBDate::daysBetween(noon, noon.addDays(1).addSecs(-1)), 1);
    EXPECT_EQ(QBDate::monthsBetween(noon, noon), 1);
    // One month after 31 January is 29 February at the same hour, since the shorter month has no
    // 31st. At 11:00 that month is not complete, so the count stays at 1.
    EXPECT_EQ(QBDate::monthsBetween(noon, QDateTime(QDate(2024, 2, 29), QTime(12, 0))), 2);
    EXPECT_EQ(QBDate::monthsBetween(noon, QDateTime(QDate(2024, 2, 29), QTime(11, 0))), 1);
    EXPECT_EQ(QBDate::monthsBetween(noon, QDateTime(QDate(2025, 1, 31), QTime(12, 0))), 13);

    const QDateTime start = QBDate::dateWithoutTimeUsingCalendar(noon, QCalendar());
    // The result is midnight local time held as UTC, so it has to be turned back to local time
    // before the date and hour can be compared.
    EXPECT_EQ(start.toLocalTime(), QDateTime(QDate(2024, 1, 31), QTime(0, 0)));
    EXPECT_EQ(start.timeSpec(), Qt::UTC);
    EXPECT_EQ(QBDate::dateWithHour(noon, 8, 30, 5).toLocalTime(), QDateTime(QDate(2024, 1, 31), QTime(8, 30, 5)));

    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A change to or from summer time can make the day an hour longer or shorter; 3700 s covers
    // that and leaves 100 s to spare.
    EXPECT_NEAR(QBDate::yesterday().secsTo(now), 86400, 3700);
    EXPECT_NEAR(now.secsTo(QBDate::tomorrow()), 86400, 3700);
    EXPECT_NEAR(QBDate::yesterdayTimestamp(), double(now.toSecsSinceEpoch() - 86400), 3700);
}

TEST(CollectionExtensionsTest, ShufflesReversesTrimsAndIndexes)
{
    QList<int> empty;
    QBMutableArray::shuffle(empty);
    EXPECT_TRUE(empty.isEmpty());
    QList<int> one{7};
    QBMutableArray::shuffle(one);
    EXPECT_EQ(one, QList<int>{7});

    QList<int> numbers;
    for (int i = 0; i < 50; ++i)
        numbers << i;
    QList<int> shuffled = numbers;
    QBMutableArray::shuffle(shuffled);
    EXPECT_NE(shuffled, numbers);  // 1 in 50! of failing
    // Sorting brings back the starting order only if the shuffle neither lost nor repeated a
    // number.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, numbers);

    QList<int> odd{1, 2, 3};
    QBMutableArray::reverse(odd);
    EXPECT_EQ(odd, (QList<int>{3, 2, 1}));
    QList<int> even{1, 2, 3, 4};
    QBMutableArray::reverse(even);
    EXPECT_EQ(even, (QList<int>{4, 3, 2, 1}));

    QVariantList mixed{QStringLiteral(" a \n"), 5, QStringLiteral("\tb")};
    QBMutableArray::trimAllStrings(mixed);
    // Entries that are not strings are left alone: the 5 is still a number, in its old place.
    EXPECT_EQ(mixed, (QVariantList{QStringLiteral("a"), 5, QStringLiteral("b")}));

    const QStringList names{QStringLiteral("Alpha"), QStringLiteral("beta")};
    EXPECT_EQ(QBArray::indexOfCaseInsensitiveString(names, QStringLiteral("BETA")), 1);
    EXPECT_EQ(QBArray::indexOfCaseInsensitiveString(names, QStringLiteral("gamma")), QBNotFound);

    EXPECT_TRUE(QBOrderedSet::isEqual(QList<int>{1, 2}, QList<int>{1, 2}));
    // The same members in another order are not equal.
    EXPECT_FALSE(QBOrderedSet::isEqual(QList<int>{1, 2}, QList<int>{2, 1}));
}

TEST(QBRandomTest, StaysWithinBothBounds)
{
    bool sawLow = false;
    bool sawHigh = false;
    // Both bounds are included. With three possible values, 400 draws miss a given one with a
    // chance of (2/3)^400, which is as good as never.
    for (int i = 0; i < 400; ++i) {
        const quint64 value = QBRandom::randomBetween(5, 7);
        ASSERT_GE(value, 5u);
        ASSERT_LE(value, 7u);
        sawLow |= value == 5;
        sawHigh |= value == 7;
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(QBRandom::randomBetween(9, 9), 9u);
    // This range holds 2^32 values, one more than a 32-bit count can express, so it would show an
    // overflow in the size of the range.
    EXPECT_LE(QBRandom::randomBetween(0, 0xFFFFFFFFull), 0xFFFFFFFFull);
}

TEST(ViewQBNXTest, TearsDownTheHierarchy)
{
    QWidget window;
    auto* view = new QWidget(&window);
    auto* layout = new QVBoxLayout(view);
    // The QPointers turn null when their widgets are deleted, so the test can ask about them
    // afterwards without touching freed memory.
    QPointer<QLabel> label = new QLabel(QStringLiteral("x"));
    layout->addWidget(label);
    auto* scrollArea = new QScrollArea;
    QPointer<QWidget> content = new QWidget;
    scrollArea->setWidget(content);
    layout->addWidget(scrollArea);
    QPointer<QWidget> nested = new QWidget(label);

    QBView::qbnx_removeAllSubviews(view);
    // The call has taken view out of window, so no parent will delete it any more and the test has
    // to own it.
    std::unique_ptr<QWidget> owned(view);
    EXPECT_EQ(view->parent(), nullptr);
    EXPECT_TRUE(view->findChildren<QWidget*>().isEmpty());
    // Read before the deferred deletes are delivered, as this raw pointer may dangle after them.
    EXPECT_EQ(scrollArea->widget(), nullptr);
    // No event loop is running here, so the deletes that were put off happen only when they are
    // sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(label.isNull());
    EXPECT_TRUE(content.isNull());
    EXPECT_TRUE(nested.isNull());
}

TEST(FontFixedPitchTest, IsOneQtCallsFixedPitchWheneverTheMachineHasOne)
{
    // Whatever the system's fixed font resolves to (Noto Sans Mono is not
    // flagged fixed-pitch), views that line text up get a font that is.
    bool anyFixed = false;
    // A machine may have no fixed-pitch family at all, and then the main check is skipped rather
    // than failed.
    for (const QString& family : QFontDatabase::families())
        anyFixed = anyFixed || QFontDatabase::isFixedPitch(family);
    const QFont font = QBFont::fixedPitchFont();
    if (anyFixed) {
        EXPECT_TRUE(QFontInfo(font).fixedPitch()) << QFontInfo(font).family().toStdString();
    }
    EXPECT_EQ(QBFont::fixedPitchFont(), font);
}
