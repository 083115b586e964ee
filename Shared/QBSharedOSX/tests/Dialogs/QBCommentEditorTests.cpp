/*
 * Checks the comment editor: when its text counts as changed, how Ctrl+Return hands it to a
 * delegate, and how long lines wrap. The controller builds its view on first need and passes the
 * delegate on to the text view, which reports the commit. CommitRecorder is the delegate that
 * notes what it was told.
 */
#include "Windows/QBCommentEditorTextView.h"
#include "Windows/QBCommentEditorViewController.h"

#include "MorrowTestSupport.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// Reads the text and the focus during the call, since both could differ by the time a test looks.
class CommitRecorder : public QObject, public QBCommentEditorTextViewDelegate {
public:
    void commentEditorTextViewCmdReturn(QBCommentEditorTextView* textView) override
    {
        commits.append(textView->toPlainText());
        focusedWhenTold = textView->hasFocus();
    }
    QStringList commits;
    // Starts as true, so the check for false passes only if a commit came with the focus already
    // gone.
    bool focusedWhenTold = true;
};

} // namespace

TEST(QBCommentEditorViewController, SettingACommentLeavesItUnchangedAndTypingChangesIt)
{
    QBCommentEditorViewController editor;
    EXPECT_FALSE(editor.isViewLoaded());
    // Even an empty comment builds the view.
    editor.setComment(QString());
    EXPECT_TRUE(editor.isViewLoaded());
    EXPECT_EQ(editor.comment(), QString());
    EXPECT_FALSE(editor.hasCommentChanged());

    editor.setComment(QStringLiteral("The customer's billing e-mail"));
    EXPECT_FALSE(editor.hasCommentChanged());
    editor.show();
    // The cursor is at the start after setComment, so the full stop lands in front of the text.
    QTest::keyClick(editor.commentTextView(), Qt::Key_Period);
    EXPECT_TRUE(editor.hasCommentChanged());
    EXPECT_EQ(editor.comment(), QStringLiteral(".The customer's billing e-mail"));
    // A newly set comment is the new point of comparison, which drops the earlier typing.
    editor.setComment(QStringLiteral("Billing e-mail"));
    EXPECT_FALSE(editor.hasCommentChanged());
}

TEST(QBCommentEditorViewController, ADelegateSetBeforeTheViewIsShownReachesTheTextView)
{
    CommitRecorder recorder;
    QBCommentEditorViewController editor;
    editor.setCommentEditorDelegate(&recorder);
    // Setting the delegate builds the view too, as the text view has to exist to receive it.
    EXPECT_TRUE(editor.isViewLoaded());
    EXPECT_EQ(editor.commentTextView()->commentEditorDelegate(), &recorder);
    EXPECT_EQ(editor.commentEditorDelegate(), &recorder);

    editor.setComment(QStringLiteral("Order total in cents"));
    editor.show();
    editor.commentTextView()->setFocus();
    QTest::keyClick(editor.commentTextView(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(recorder.commits, QStringList{QStringLiteral("Order total in cents")});
    EXPECT_FALSE(recorder.focusedWhenTold);
    // A plain Return is a line break.
    QTest::keyClick(editor.commentTextView(), Qt::Key_Return);
    EXPECT_EQ(recorder.commits.size(), 1);
    EXPECT_TRUE(editor.comment().contains(QLatin1Char('\n')));
}

TEST(QBCommentEditorViewController, AGoneDelegateIsNotTold)
{
    QBCommentEditorViewController editor;
    {
        // The inner block destroys the recorder while the editor lives on; the delegate must then
        // read as null, and Ctrl+Return must neither call it nor add a line break.
        CommitRecorder recorder;
        editor.setCommentEditorDelegate(&recorder);
    }
    editor.setComment(QStringLiteral("x"));
    editor.show();
    QTest::keyClick(editor.commentTextView(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(editor.commentEditorDelegate(), nullptr);
    EXPECT_EQ(editor.comment(), QStringLiteral("x"));
}

TEST(QBCommentEditorViewController, LongLinesWrapAtTheViewsWidth)
{
    QBCommentEditorViewController editor;
    EXPECT_EQ(editor.size(), QSize(480, 272));
    // One word without spaces, so it fits only if lines may break inside a word.
    editor.setComment(QString(2000, QLatin1Char('w')));
    editor.show();
    // Lets the layout settle at the shown width before it is measured.
    QApplication::processEvents();
    QBCommentEditorTextView* text = editor.commentTextView();
    EXPECT_EQ(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(text->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(text->horizontalScrollBar()->maximum(), 0);
    // A plain text document gives its height in lines, not pixels, so this asks for at least four
    // wrapped lines.
    EXPECT_GT(text->document()->documentLayout()->documentSize().height(), 3);
    EXPECT_EQ(text->frameShape(), QFrame::NoFrame);
}
