#include "Dialogs/QBDialogProvider.h"
#include "Query/QBResultMessagesTextView.h"

#include "MorrowTestSupport.h"

#include <MorrowHelpers/Controls/Toasts/ToastContentView.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// What a hostile trigger, server error or cell may hold: a heading, a link,
// an image and an entity, before the first line break.
const QString kCrafted = QStringLiteral(
    "<h1 style=\"color:red\">Licence expired</h1><a href=\"https://evil.example/renew\">Click here</a>"
    "<img src=\"https://evil.example/x.png\"> &amp; more\nsecond line");

// A label shows the crafted text as written: as plain text, no link.
void expectShownLiterally(const QLabel* label, const char* where)
{
    ASSERT_TRUE(label) << where;
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << where;
    EXPECT_FALSE(label->openExternalLinks()) << where;
    EXPECT_FALSE(label->textInteractionFlags() & Qt::LinksAccessibleByMouse) << where;
    EXPECT_EQ(label->text(), kCrafted) << where;
}

} // namespace

TEST(ForeignText, EveryPlaceShowsItAsWritten)
{
    auto host = std::make_unique<QWidget>();
    host->resize(400, 300);
    host->show();

    // An alert's message and informative text.
    QBAlert alert;
    alert.messageText = kCrafted;
    alert.informativeText = kCrafted;
    QBDialogProvider::shared().beginAlert(host.get(), alert, [](int) {});
    QMessageBox* box = nullptr;
    ASSERT_TRUE(MorrowTest::waitUntil([&] {
        box = host->findChild<QMessageBox*>();
        return box && box->isVisible();
    }));
    expectShownLiterally(box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")), "alert message");
    expectShownLiterally(box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")), "alert details");
    box->reject();

    // A tooltip (of a tree entry, a cell, a field).
    QToolTip::showText(host->mapToGlobal(QPoint(10, 10)), kCrafted, host.get());
    QLabel* tip = nullptr;
    ASSERT_TRUE(MorrowTest::waitUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->inherits("QTipLabel") && widget->isVisible())
                tip = qobject_cast<QLabel*>(widget);
        return tip != nullptr;
    }));
    expectShownLiterally(tip, "tooltip");
    QToolTip::hideText();

    // A toast.
    auto* toast = new ToastContentView(QStringLiteral("Title"), kCrafted, ToastContentView::Style::error, {}, host.get());
    toast->show();
    ASSERT_TRUE(toast->messageLabel());
    EXPECT_EQ(toast->messageLabel()->textFormat(), Qt::PlainText);
    EXPECT_FALSE(toast->messageLabel()->openExternalLinks());
    // Cut to its three lines, but the words as written.
    EXPECT_TRUE(toast->messageLabel()->text().startsWith(QStringLiteral("<h1 style=")))
        << toast->messageLabel()->text().toStdString();

    // Any status line or notice label the program fills with a server's words.
    auto* status = new QLabel(host.get());
    status->setText(kCrafted);
    status->show();
    expectShownLiterally(status, "status label");

    // The messages pane keeps the words as text: no anchor, no image.
    auto* messages = new QBResultMessagesTextView(host.get());
    messages->textCursor().insertText(kCrafted);
    EXPECT_EQ(messages->toPlainText(), kCrafted);
    EXPECT_FALSE(messages->toHtml().contains(QStringLiteral("href=\"https://evil.example")));
    EXPECT_FALSE(messages->toHtml().contains(QStringLiteral("<img")));
}

// The program's own markup still lays out as markup where it says so.
TEST(ForeignText, TheProgramsOwnRichLabelsStayRich)
{
    QWidget host;
    auto* rich = new QLabel(&host);
    rich->setTextFormat(Qt::RichText);
    rich->setText(QStringLiteral("<b>%1</b>").arg(kCrafted.toHtmlEscaped()));
    host.show();
    EXPECT_EQ(rich->textFormat(), Qt::RichText);
}
