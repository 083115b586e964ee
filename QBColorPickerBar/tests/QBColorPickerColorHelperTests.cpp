/*
 * Checks the colour helper with fixed inputs: the threshold between dark and light, the scaling of
 * brightness, and the answers for an invalid colour.
 */
#include "QBColorPickerColorHelper.h"

#include <gtest/gtest.h>

TEST(QBColorPickerColorHelper, DarknessFollowsPerceivedBrightnessAround125)
{
    // The edge cases are 124 and 125, since grey has a brightness equal to its channel value. An
    // invalid colour counts as dark.
    struct Case { QColor color; bool dark; };
    const Case cases[] = {
        {QColor(0, 0, 0), true},
        {QColor(255, 255, 255), false},
        {QColor(124, 124, 124), true},   // 124
        {QColor(125, 125, 125), false},  // exactly 125 is not below
        {QColor(0, 0, 255), true},       // blue weighs little: 29.07
        {QColor(0, 255, 0), false},      // green weighs most: 149.685
        {QColor(), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QBColorPickerColorHelper::isDark(c.color), c.dark) << c.color.name().toStdString();
}

TEST(QBColorPickerColorHelper, DarkerAndLighterScaleBrightnessKeepingHueAndAlpha)
{
    const QColor red = QColor::fromHsvF(0.0f, 1.0f, 0.8f, 0.5f);
    const QColor darker = QBColorPickerColorHelper::darkerColor(red).toHsv();
    // 0.8 × 0.75 = 0.6, while saturation and alpha stay as they were.
    EXPECT_NEAR(darker.valueF(), 0.6, 0.01);
    EXPECT_NEAR(darker.hsvSaturationF(), 1.0, 0.01);
    EXPECT_NEAR(darker.alphaF(), 0.5, 0.01);

    const QColor lighter = QBColorPickerColorHelper::lighterColor(red).toHsv();
    EXPECT_NEAR(lighter.valueF(), 1.0, 0.01); // 0.8 × 1.3 is capped
    // 0.5 × 1.3 = 0.65 stays below the cap, so this case shows the factor itself.
    EXPECT_NEAR(QBColorPickerColorHelper::lighterColor(QColor::fromHsvF(0.5f, 0.5f, 0.5f)).toHsv().valueF(), 0.65, 0.01);

    // An invalid colour has no brightness to scale, so fixed greys come back.
    EXPECT_EQ(QBColorPickerColorHelper::darkerColor(QColor()), QColor(Qt::darkGray));
    EXPECT_EQ(QBColorPickerColorHelper::lighterColor(QColor()), QColor(Qt::lightGray));
}
