/*
 * Drives the text, enum and date-time cell editors through their setters, widgets and action
 * handlers, with no grid behind them. A test sets up an editor, changes it by code, by its widget
 * or by a handler, and reads back labels, widget state and the change flag. A counter raised in
 * the save block tells saving apart from having changed. The enum and date editors get their value
 * and mode first, then loadViewIfNeeded, and their widgets are read after that; the text editor is
 * used without that call.
 */
#include <QBSharedOSX/Editor/QBTextView.h>
#include <QBSharedOSX/Editor/QBHighlightableTextView.h>
#include <QBSharedOSX/Grid/Editing/QBDateTimeEditorViewController.h>
#include <QBSharedOSX/Grid/Editing/QBEnumEditorViewController.h>
#include <QBSharedOSX/Grid/Editing/QBTextEditorWindowController.h>

#include <MorrowCore/Grid/QBEnumHelper.h>
#include <MorrowCore/Highlighting/QBSyntaxHighlighter.h>

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

TEST(QBCellValueEditorTests, PrettyPrintingIsNotAnEdit)
{
    QBTextEditorWindowController editor;
    int saves = 0;
    editor.setSaveBlock([&] { ++saves; });
    editor.setText(QStringLiteral("{\"a\":1}"));
    editor.setHighlighterClass(QBTextEditorWindowController::jsonHighlighterClass());
    EXPECT_FALSE(editor.prettyPrintButton()->isHidden());
    // The popup follows a highlighter class set from code; index 1 is its JSON entry.
    EXPECT_EQ(editor.highlightAsPopupButton()->currentIndex(), 1);
    editor.onPrettyPrint();
    EXPECT_TRUE(editor.text().contains(QStringLiteral("\n    \"a\"")));
    editor.onMinify();
    // Accepting runs the save block even when nothing was typed, so a save is no sign of an edit:
    // saves becomes 1 while hasChanged stays false.
    editor.onAccept();
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(editor.hasChanged());

    // Typing is an edit, once.
    editor.textView()->insertPlainText(QStringLiteral(" "));
    // Inserting through the text view raises the flag, whereas setText, onPrettyPrint and onMinify
    // above replaced the text and left it down.
    EXPECT_TRUE(editor.hasChanged());
    EXPECT_EQ(editor.labelTextField()->text(), QStringLiteral("You must press accept for any changes to be saved."));

    const QString family = editor.textView()->font().family();
    editor.setHighlighterClass({});
    EXPECT_TRUE(editor.prettyPrintButton()->isHidden());
    EXPECT_EQ(editor.textView()->font().family(), family) << "the monospaced font stays";
}

TEST(QBCellValueEditorTests, ReadOnlyTextOffersOnlyClose)
{
    QBTextEditorWindowController editor;
    int saves = 0;
    editor.setSaveBlock([&] { ++saves; });
    editor.setIsReadOnly(true);
    editor.setText(QStringLiteral("fixed"));
    EXPECT_EQ(editor.acceptButton()->text(), QStringLiteral("Close"));
    EXPECT_TRUE(editor.closeButton()->isHidden());
    EXPECT_EQ(editor.labelTextField()->text(), QStringLiteral("This field currently cannot be modified."));
    EXPECT_TRUE(editor.textView()->isReadOnly());
    // Starting from -1 shows that the completion handler ran: accepting a read-only editor still
    // ends the sheet with code 1 but skips the save block.
    int code = -1;
    editor.beginSheetModalForWindow(nullptr, [&](int returnCode) { code = returnCode; });
    editor.onAccept();
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(code, 1);
}

TEST(QBCellValueEditorTests, PopupTitlesMatchOnlyWholeNames)
{
    QBTextEditorWindowController editor;
    editor.setText(QStringLiteral("<a/>"));
    editor.highlightAsPopupButton()->addItem(QStringLiteral("json"));
    editor.highlightAsPopupButton()->addItem(QStringLiteral("JSONL"));
    // Added items go to the end, so "json" is at 3 and "JSONL" at 4. The first matches JSON in
    // spite of its case; the second only begins with it, and choosing it must also drop the
    // highlighter set before.
    editor.highlightAsPopupButton()->setCurrentIndex(3);
    editor.onHighlightAsPopupChanged();
    ASSERT_TRUE(editor.syntaxHighlighter());
    EXPECT_EQ(editor.syntaxHighlighter()->highlighterTitle(), QStringLiteral("JSON"));
    editor.highlightAsPopupButton()->setCurrentIndex(4);
    editor.onHighlightAsPopupChanged();
    EXPECT_FALSE(editor.syntaxHighlighter());
}

TEST(QBCellValueEditorTests, EnumValueOutsideTheEntriesSelectsNothing)
{
    auto helper = std::make_shared<QBEnumHelper>();
    helper->setEnumTitle(QStringLiteral("size"));
    helper->setEntries({{QStringLiteral("Small"), QStringLiteral("s")}, {QStringLiteral("Large"), QStringLiteral("l")}});
    QBEnumEditorViewController editor;
    int saves = 0;
    // The value arrives before the helper and matches neither "s" nor "l"; it must not fall back
    // to the first row.
    editor.setSelectedValue(QStringLiteral("xl"));
    editor.setEnumHelper(helper);
    editor.setSaveBlock([&] { ++saves; });
    editor.loadViewIfNeeded();
    EXPECT_TRUE(editor.enumTableView()->selectedItems().isEmpty());
    editor.onAccept();
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(editor.hasChanged());
    editor.selectRow(1);
    // Row 1 yields the entry's value "l", not its title "Large".
    EXPECT_EQ(editor.selectedValue(), QVariant(QStringLiteral("l")));
    EXPECT_TRUE(editor.hasChanged());
}

TEST(QBCellValueEditorTests, DateEditorLabels)
{
    QBDateTimeEditorViewController empty;
    empty.loadViewIfNeeded();
    EXPECT_EQ(empty.labelTextField()->text(), QStringLiteral("Existing date is null"));
    EXPECT_FALSE(empty.hasChanged());

    QBDateTimeEditorViewController readOnly;
    readOnly.setIsReadOnly(true);
    readOnly.loadViewIfNeeded();
    EXPECT_EQ(readOnly.labelTextField()->text(), QStringLiteral("Read-only"));
    EXPECT_TRUE(readOnly.acceptButton()->isHidden());
    EXPECT_FALSE(readOnly.visualDatePicker()->isEnabled());

    QBDateTimeEditorViewController editor;
    editor.setDateTime(QDateTime(QDate(2024, 3, 5), QTime(10, 30)));
    int saves = 0;
    editor.setSaveBlock([&] { ++saves; });
    editor.loadViewIfNeeded();
    // The calendar supplies only a day, so the editor has to join it with the time it holds: 5
    // March 10:30 becomes 9 March 10:30, and the text picker follows.
    editor.visualDatePicker()->setSelectedDate(QDate(2024, 3, 9));
    EXPECT_TRUE(editor.hasChanged());
    EXPECT_EQ(editor.textDatePicker()->date(), QDate(2024, 3, 9));
    editor.onAccept();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(editor.dateTime()->date(), QDate(2024, 3, 9));
    EXPECT_EQ(editor.dateTime()->time(), QTime(10, 30));
}

} // namespace
