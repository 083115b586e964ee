/*
 * Tests the order in which an action finds its receiver: the window's focus widget, then the
 * window's document, then an application target. Each candidate appends what it receives to its
 * own list, and the test takes them out of the running from the front until nobody answers.
 */
#include "Routing/QBResponderChain.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Q_INVOKABLE puts onPing into the meta-object, so it can be found by its name as a string.
class Receiver : public QObject {
    Q_OBJECT

public:
    Q_INVOKABLE void onPing(const QVariant& sender) { received.append(sender); }
    QVariantList received;
};

class PingingWidget : public QLineEdit {
    Q_OBJECT

public:
    Q_INVOKABLE void onPing(const QVariant& sender) { received.append(sender); }
    QVariantList received;
};

} // namespace

TEST(QBResponderChain, TheFocusedWidgetComesBeforeTheDocumentAndTheDocumentBeforeTheApplication)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* plain = new QLineEdit(&window);
    auto* answering = new PingingWidget;
    layout->addWidget(plain);
    layout->addWidget(answering);
    Receiver document;
    Receiver application;
    QBResponderChain::setDocumentForWindow(&window, &document);
    QBResponderChain::addApplicationTarget(&application);

    // The window's focus widget is the one given the focus last, shown or not.
    answering->setFocus();
    EXPECT_TRUE(QBResponderChain::sendAction("onPing", 1, &window));
    EXPECT_EQ(answering->received, QVariantList{1});
    EXPECT_TRUE(document.received.isEmpty());

    // A plain QLineEdit has no onPing, so although it has the focus, action 2 passes it by and
    // reaches the document.
    plain->setFocus();
    answering->received.clear();
    document.received.clear();
    EXPECT_TRUE(QBResponderChain::sendAction("onPing", 2, &window));
    EXPECT_EQ(document.received, QVariantList{2});

    QBResponderChain::setDocumentForWindow(&window, nullptr);
    EXPECT_TRUE(QBResponderChain::sendAction("onPing", 3, &window));
    EXPECT_EQ(application.received, QVariantList{3});

    // With the document already unset, this removes the last candidate: the lookup gives null and
    // sendAction returns false.
    QBResponderChain::removeApplicationTarget(&application);
    EXPECT_EQ(QBResponderChain::targetForAction("onPing", &window), nullptr);
    EXPECT_FALSE(QBResponderChain::sendAction("onPing", 4, &window));
    EXPECT_EQ(QBResponderChain::targetForAction("noSuchAction", &window), nullptr);
}

#include "QBResponderChainTests.moc"
