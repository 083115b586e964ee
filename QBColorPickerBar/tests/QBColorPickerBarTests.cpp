/*
 * Drives the picker bar through simulated mouse clicks, selection by colour and the shared colour
 * panel, then checks the layout, the selected swatch and what the delegate was told. Bars come
 * from one factory with the same ten presets, so an expected colour is written as an index into
 * that table. Further tests carry a selection through a saved connection and back, and render the
 * bar inside a form in both palettes.
 */
#include "QBColorPanel.h"
#include "QBColorPickerBar.h"
#include "QBCustomColorPicker.h"

#include <MorrowScreenshotSupport.h>

#include <MorrowSQLite/Connection/SQLiteRecentConnection.h>
#include <QBCore/Extensions/ColorHex.h>
#include <QBCore/Extensions/StringHex.h>

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The tab colours a connection window offers.
const QColor presets[] = {QColor(0xe5, 0x39, 0x35), QColor(0xfb, 0x8c, 0x00), QColor(0xfd, 0xd8, 0x35),
                          QColor(0x43, 0xa0, 0x47), QColor(0x00, 0xac, 0xc1), QColor(0x1e, 0x88, 0xe5),
                          QColor(0x8e, 0x24, 0xaa), QColor(0xd8, 0x1b, 0x60), QColor(0x6d, 0x4c, 0x41),
                          QColor(0x75, 0x75, 0x75)};

// Keeps each reported colour in order, invalid ones included, so a test can check how often the
// delegate was told as well as what it was told.
struct Recorder : QBColorPickerBarDelegate {
    QList<QColor> colors;
    void colorPickerBarSelectedColorChanged(QBColorPickerBar*, const QColor& color) override { colors.append(color); }
};

// Bar colours are numbered from 1 while the table starts at 0, hence n - 1. A skip of 0 matches no
// number and sets all ten presets; any number from 1 to 10 leaves that one unset.
std::unique_ptr<QBColorPickerBar> makeBar(bool left = true, bool custom = true, int skip = 0)
{
    auto bar = std::make_unique<QBColorPickerBar>();
    bar->resize(400, 24);
    bar->setPadding(6);
    for (int n = 1; n <= 10; ++n)
        if (n != skip)
            bar->setColor(n, presets[n - 1]);
    bar->setAllowsCustomColorSelection(custom);
    bar->setColorPickersAlignmentLeft(left);
    bar->initializeColorBar();
    return bar;
}

} // namespace

TEST(QBColorPickerBar, LaysOutSquareSwatchesFromEitherEdgeWithoutGaps)
{
    auto bar = makeBar(true, true, 3);
    // Preset 3 was skipped, so its number must take up neither a picker nor any room.
    ASSERT_EQ(bar->colorPickers().size(), 10); // nine presets and the custom one
    EXPECT_EQ(bar->customColorPicker(), bar->colorPickers().last());
    // Each swatch is as wide as the bar is high, 24, and the padding adds 6, which gives a step of
    // 30: the swatch at index 2 starts at 60 although it shows preset 4.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(bar->colorPickers().at(i)->geometry(), QRect(30 * i, 0, 24, 24)) << i;

    auto right = makeBar(false, false);
    const QList<QBColorPicker*>& pickers = right->colorPickers();
    EXPECT_FALSE(right->customColorPicker()->isVisibleTo(right.get()));
    // The last preset touches the right edge, taking the hidden custom swatch's room.
    EXPECT_EQ(pickers.at(9)->geometry().right(), 399);
    // The last preset spans 376 to 399, as QRect::right() is left + width - 1. Its neighbour
    // starts one step of 30 earlier, at 346.
    EXPECT_EQ(pickers.at(8)->geometry().left(), 400 - 24 - 30);
}

TEST(QBColorPickerBar, AFormShortOfRoomKeepsTheSwatchesWhole)
{
    // A connection window whose message below grows: the form's other rows
    // keep their heights, and so does the bar, rather than shrinking its swatches.
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto bar = makeBar();
    // The form becomes the bar's parent through its layout and deletes it, so the smart pointer
    // has to let go first or the bar would be deleted twice.
    QBColorPickerBar* shown = bar.release();
    layout->addWidget(shown);
    auto* message = new QLabel(QStringLiteral("A long message\nof several\nlines\nthat needs\nits room"), &form);
    layout->addWidget(message);
    form.show();
    // 40 is less than the rows need together. The layout's minimum size holds the form open, which
    // the last expectation checks.
    form.resize(400, 40);
    QApplication::processEvents();
    EXPECT_EQ(shown->height(), shown->sizeHint().height());
    EXPECT_EQ(shown->colorPickers().first()->size(), QSize(24, 24));
    EXPECT_GE(form.height(), layout->minimumSize().height());
}

TEST(QBColorPickerBar, ClicksToggleTellTheDelegateAndKeepOneSelected)
{
    auto bar = makeBar();
    Recorder recorder;
    bar->setDelegate(&recorder);
    bar->show();
    QBColorPicker* red = bar->colorPickers().at(0);
    QBColorPicker* blue = bar->colorPickers().at(5);
    QTest::mouseClick(red, Qt::LeftButton);
    EXPECT_TRUE(red->isSelected());
    EXPECT_EQ(bar->selectedColor(), presets[0]);
    QTest::mouseClick(blue, Qt::LeftButton);
    EXPECT_FALSE(red->isSelected());
    EXPECT_EQ(bar->selectedColor(), presets[5]);
    // A click on the selected swatch deselects it, and the delegate receives an invalid colour.
    QTest::mouseClick(blue, Qt::LeftButton);
    EXPECT_FALSE(bar->selectedColor().isValid());
    // Three clicks make three messages: moving from red to blue reports blue alone, with no
    // separate message for red losing its selection.
    EXPECT_EQ(recorder.colors, (QList<QColor>{presets[0], presets[5], QColor()}));

    // The release of a double click (click count 2) does nothing.
    const qsizetype before = recorder.colors.size();
    // Qt sends the second press of a double click as its own event type. Sending it and the
    // release by hand tests that pair without the first click, which would have toggled the
    // swatch.
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(red, &twice);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(red, &up);
    EXPECT_EQ(recorder.colors.size(), before);
    EXPECT_FALSE(red->isSelected());
}

TEST(QBColorPickerBar, TheCustomSwatchTakesThePanelsColour)
{
    auto bar = makeBar();
    Recorder recorder;
    bar->setDelegate(&recorder);
    bar->show();
    // The bar returns the base type, so the cast gives the test the custom swatch by its own type.
    auto* custom = static_cast<QBCustomColorPicker*>(bar->customColorPicker());
    QTest::mouseClick(custom, Qt::LeftButton);
    EXPECT_TRUE(custom->isSelected());
    EXPECT_FALSE(bar->selectedColor().isValid()); // no colour yet
    ASSERT_TRUE(QBColorPanel::sharedColorPanel().hasTarget());
    // Stands in for the user picking a colour in the dialog. The panel passes it to its target,
    // which the click above made the custom swatch.
    QBColorPanel::sharedColorPanel().colorSelected(QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(bar->selectedColor(), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(recorder.colors.last(), QColor(0x12, 0x34, 0x56));
    // A preset click closes the panel and moves the selection.
    QTest::mouseClick(bar->colorPickers().at(1), Qt::LeftButton);
    EXPECT_FALSE(custom->isSelected());
    EXPECT_FALSE(QBColorPanel::sharedColorPanel().dialog()->isVisible());
}

TEST(QBColorPickerBar, SelectingByColourUsesTheToleranceThenTheCustomSwatch)
{
    auto bar = makeBar();
    Recorder recorder;
    bar->setDelegate(&recorder);
    // The tenth swatch gets a mid grey, and the wanted colour differs from it by 0.05 in each
    // channel: inside a tolerance of 0.1, outside one of 0.0.
    const QColor preset = QColor::fromRgbF(0.5f, 0.5f, 0.5f);
    bar->colorPickers().at(9)->setBackgroundColor(preset);
    const QColor near = QColor::fromRgbF(0.55f, 0.45f, 0.55f);
    bar->setSelectedColor(near, 0.1);
    EXPECT_TRUE(bar->colorPickers().at(9)->isSelected());
    bar->setSelectedColor(near, 0.0);
    EXPECT_FALSE(bar->colorPickers().at(9)->isSelected());
    // With no preset close enough, the custom swatch is selected and takes the exact colour asked
    // for.
    EXPECT_TRUE(bar->customColorPicker()->isSelected());
    EXPECT_EQ(bar->selectedColor(), near);
    bar->setSelectedColor(QColor());
    EXPECT_FALSE(bar->selectedColor().isValid());
    // Selection from code is not reported; the delegate hears of the user's choices, so a window
    // can restore a colour without reacting to it.
    EXPECT_TRUE(recorder.colors.isEmpty());

    auto noCustom = makeBar(true, false);
    // Without a custom swatch there is nowhere to show an unmatched colour, so nothing is
    // selected.
    noCustom->setSelectedColor(QColor(1, 2, 3));
    EXPECT_FALSE(noCustom->selectedColor().isValid());
}

TEST(QBColorPickerBar, TheChoiceRoundTripsThroughASavedConnectionsColour)
{
    auto bar = makeBar();
    bar->show();
    QTest::mouseClick(bar->colorPickers().at(3), Qt::LeftButton);

    // The connection window saves the colour as hexadecimal text ...
    SQLiteRecentConnection saved;
    saved.setConnectionId(QStringLiteral("8C3A0D5E"));
    saved.setTabColorHex(QBColor::hexadecimalValue(bar->selectedColor()));
    const QVariantMap stored = saved.dictionaryRepresention();
    // The stored text is presets[3], 0x43 0xa0 0x47, in lower case with a leading hash.
    EXPECT_EQ(stored.value(QStringLiteral("tabColorHex")).toString(), QStringLiteral("#43a047"));

    // ... and a later window fills a new bar from the stored connection.
    const std::shared_ptr<SQLiteRecentConnection> loaded = SQLiteRecentConnection::connectionFromDictionary(stored);
    // The colour is optional in the loaded connection, so this has to hold before it is
    // dereferenced below.
    ASSERT_TRUE(loaded && loaded->tabColorHex());
    auto reopened = makeBar();
    reopened->setSelectedColor(QBString::hexToColor(*loaded->tabColorHex()), 0.1);
    EXPECT_TRUE(reopened->colorPickers().at(3)->isSelected());
    EXPECT_EQ(reopened->selectedColor(), presets[3]);

    // A custom colour comes back on the custom swatch.
    saved.setTabColorHex(QStringLiteral("#123456"));
    const auto custom = SQLiteRecentConnection::connectionFromDictionary(saved.dictionaryRepresention());
    // The same bar is used again, so this also shows the selection moving from a preset to the
    // custom swatch.
    reopened->setSelectedColor(QBString::hexToColor(*custom->tabColorHex()), 0.1);
    EXPECT_TRUE(reopened->customColorPicker()->isSelected());
    EXPECT_EQ(QBColor::hexadecimalValue(reopened->selectedColor()), QStringLiteral("#123456"));
}

// The parameter chooses the palette: false for light, true for dark.
class QBColorPickerBarScreenshot : public ::testing::TestWithParam<bool> {};

TEST_P(QBColorPickerBarScreenshot, InAConnectionWindow)
{
    const MorrowTest::ScreenshotTheme theme(GetParam());
    QWidget window;
    window.setAutoFillBackground(true);
    window.resize(1280, 800);
    auto* form = new QVBoxLayout(&window);
    form->setContentsMargins(260, 200, 260, 200);
    // Adds one form row: a right-aligned label of fixed width, so that the fields line up,
    // followed by the field.
    auto addRow = [&](const QString& label, QWidget* field) {
        auto* row = new QHBoxLayout;
        auto* text = new QLabel(label);
        text->setFixedWidth(120);
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(text);
        // A fixed-size field keeps to the left of its row.
        const bool fixed = field->minimumWidth() == field->maximumWidth();
        // A field free to grow takes the spare width itself; for a fixed one a trailing stretch
        // takes it.
        row->addWidget(field, fixed ? 0 : 1);
        if (fixed)
            row->addStretch(1);
        form->addLayout(row);
    };
    auto* name = new QLineEdit(QStringLiteral("Orders (production)"));
    addRow(QStringLiteral("Name:"), name);
    addRow(QStringLiteral("Database file:"), new QLineEdit(QStringLiteral("/home/ana/data/orders.sqlite")));
    // The window takes ownership once the row joins its layout, so the pointer is released here.
    auto* bar = makeBar().release();
    bar->setFixedSize(400, 24);
    bar->setColorPickersAlignmentLeft(true);
    addRow(QStringLiteral("Tab colour:"), bar);
    form->addStretch(1);
    window.show();
    QApplication::processEvents();
    bar->setColorPickersAlignmentLeft(true);
    bar->setSelectedColor(presets[5]);
    QApplication::processEvents();
    // Passes when the picture could be saved; its look is not compared with anything.
    EXPECT_TRUE(window.grab().save(MorrowTest::screenshotPath(QStringLiteral("color-picker-bar") + theme.suffix())));
}

// The generator ends the test names in Light or Dark instead of 0 or 1.
INSTANTIATE_TEST_SUITE_P(Palettes, QBColorPickerBarScreenshot, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });
