/*
 * Checks the fixed colours and styled marker texts, the recognition of data by its first bytes,
 * and the size text shown with it. The detector test sends the same padded header through the
 * static check, the shared instance and the extension lookup, so the three must agree on the type.
 * The size test changes the default locale of the whole process and puts it back on leaving,
 * because the texts follow that locale.
 */
#include "Extensions/ColorHex.h"
#include "Grid/QBDataTypeDetector.h"
#include "Grid/QBTableResources.h"
#include "Text/QBStyledText.h"

#include <QColor>

#include <QLocale>
#include <QScopeGuard>
#include <gtest/gtest.h>

TEST(QBTableResourcesTest, MarkersAreColouredAndElided)
{
    EXPECT_EQ(QBColor::hexadecimalValue(QBTableResources::booleanTrueColor()), QStringLiteral("#4cd964"));
    EXPECT_EQ(QBColor::hexadecimalValue(QBTableResources::booleanFalseColor()), QStringLiteral("#ff2d55"));
    EXPECT_EQ(QBColor::hexadecimalValue(QBTableResources::primaryKeyColor()), QStringLiteral("#007dc3"));

    struct Case {
        const QBStyledText& marker;
        const char* text;
        QString color;
    };
    // QColor::name() gives lower-case #rrggbb, the same form hexadecimalValue returns for opaque
    // colours, so the two can be compared as text.
    const Case cases[] = {
        {QBTableResources::nullAttributedString(), "NULL", QColor(Qt::gray).name()},
        {QBTableResources::selectedNullAttributedString(), "NULL", QStringLiteral("#ffffff")},
        {QBTableResources::emptyAttributedString(), "EMPTY", QColor(Qt::gray).name()},
        {QBTableResources::defaultValueAttributedString(), "DEFAULT", QStringLiteral("#00c074bf")},
        {QBTableResources::selectedDefaultValueAttributedString(), "DEFAULT", QStringLiteral("#ffffff")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.marker.string(), QString::fromUtf8(c.text));
        // One run means that the format read below is the style of the whole marker. ASSERT stops
        // the test before first() could be called on an empty list.
        ASSERT_EQ(c.marker.runs().size(), 1);
        const QTextCharFormat format = c.marker.runs().first().format;
        EXPECT_EQ(QBColor::hexadecimalValue(format.foreground().color()), c.color) << c.text;
        EXPECT_EQ(format.intProperty(QBStyledText::LineBreakModeProperty), int(Qt::ElideRight));
    }
    // The same address twice: the marker is one lasting object, not built anew for each call.
    EXPECT_EQ(&QBTableResources::nullAttributedString(), &QBTableResources::nullAttributedString());
}

TEST(QBDataTypeDetectorTest, RecognisesSignaturesFromSixteenBytes)
{
    struct Case {
        QByteArray header;
        quint64 type;
        const char* extension;
    };
    // Explicit lengths keep the zero bytes, at which QByteArray would otherwise end the header.
    // The last three rows are near misses: RIFF holding WAVE, an unknown GIF version and a JPEG
    // start with a wrong third byte.
    const Case cases[] = {
        {QByteArray("\xFF\xD8\xFF\xE0", 4), QBDetectedDataTypeJPEG, "jpg"},
        {QByteArray("\x89PNG\r\n\x1A\n"), QBDetectedDataTypePNG, "png"},
        {QByteArray("GIF89a"), QBDetectedDataTypeGIF, "gif"},
        {QByteArray("GIF87a"), QBDetectedDataTypeGIF, "gif"},
        {QByteArray("II*\0", 4), QBDetectedDataTypeTIFF, "tiff"},
        {QByteArray("MM\0\x2B", 4), QBDetectedDataTypeTIFF, "tiff"},
        {QByteArray("BM"), QBDetectedDataTypeBMP, "bmp"},
        {QByteArray("RIFF\x10\0\0\0WEBP", 12), QBDetectedDataTypeWebP, "webp"},
        {QByteArray("\0\0\1\0", 4), QBDetectedDataTypeICO, "ico"},
        {QByteArray("%PDF-1.7"), QBDetectedDataTypePDF, "pdf"},
        {QByteArray("RIFF\x10\0\0\0WAVE", 12), QBDetectedDataTypeNone, ""},
        {QByteArray("GIF88a"), QBDetectedDataTypeNone, ""},
        {QByteArray("\xFF\xD8\x00", 3), QBDetectedDataTypeNone, ""},
    };
    for (const Case& c : cases) {
        // Fills the header up to exactly 16 bytes: "BM" gets 14 of them. A header in the table
        // must therefore not be longer than 16.
        const QByteArray data = c.header + QByteArray(16 - c.header.size(), 'x');
        EXPECT_EQ(QBDataTypeDetector::checkImageType(data), c.type) << c.extension;
        EXPECT_EQ(QBDataTypeDetector::sharedInstance().dataTypeForData(data), c.type);
        EXPECT_EQ(QBDataTypeDetector::defaultExtensionForDataType(c.type), QString::fromUtf8(c.extension));
        // One byte short is never recognised.
        EXPECT_EQ(QBDataTypeDetector::checkImageType(data.left(15)), QBDetectedDataTypeNone);
    }
    EXPECT_TRUE(QBDataTypeDetector::defaultExtensionForDataType(9).isNull());
    EXPECT_TRUE(QBDataTypeDetector::isDetectedDataTypeImage(QBDetectedDataTypeICO));
    // checkImageType recognises PDF too, so a detected type is not by itself an image.
    EXPECT_FALSE(QBDataTypeDetector::isDetectedDataTypeImage(QBDetectedDataTypePDF));
    EXPECT_FALSE(QBDataTypeDetector::isDetectedDataTypeImage(QBDetectedDataTypeNone));
}

// Sizes as the desktop writes them elsewhere: the locale's digits, units of
// 1024 named kB, MB and GB.
TEST(QBDataTypeDetectorTest, DescribesDataWithItsSize)
{
    const QLocale before;
    // The guard holds its own copy of the earlier locale and restores it however the test is left;
    // later tests in the process would otherwise format with this one.
    const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QByteArray png("\x89PNG\r\n\x1A\n");
    // 1536 bytes are 1.5 times 1024, hence the 1.50 kB below.
    png.append(QByteArray(1536 - png.size(), 'x'));
    EXPECT_EQ(QBDataTypeDetector::displayForData(png), QStringLiteral("PNG (1.50 kB)"));
    // These are the bytes the test above recognises as WebP, yet there is no display text for
    // them.
    EXPECT_TRUE(QBDataTypeDetector::displayForData(QByteArray("RIFF\x10\0\0\0WEBPxxxx", 16)).isNull());
    EXPECT_TRUE(QBDataTypeDetector::displayForData(QByteArray(16, '\0')).isNull());
    EXPECT_TRUE(QBDataTypeDetector::displayForData(QByteArray("plain text here!")).isNull());

    struct Case {
        quint64 size;
        const char* text;
    };
    // The unit changes at the power of 1024, not by the rounded figure: 1048575 is one byte short
    // of a megabyte, so it stays in kB and rounds to 1,024.00. 55800000 / 1048576 is 53.21503,
    // rounded to 53.22. The largest quint64 shows as 8.00 EB, the figure for 2^63, where the range
    // of qint64 ends.
    const Case cases[] = {{0, "0 bytes"},          {1023, "1,023 bytes"},        {1024, "1.00 kB"},
                          {1048575, "1,024.00 kB"}, {55800000, "53.22 MB"},      {1073741824, "1.00 GB"},
                          {quint64(-1), "8.00 EB"}};
    for (const Case& c : cases)
        EXPECT_EQ(QBDataTypeDetector::stringFromFileSize(c.size), QString::fromUtf8(c.text)) << c.size;
    // The same size now needs a decimal comma, so the locale must be looked up at the call and not
    // kept from earlier ones.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(QBDataTypeDetector::stringFromFileSize(55800000), QStringLiteral("53,22 MB"));
}
