#include "Windows/MorrowLazyPane.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// The factory runs on the first get() only; a pane put in place, dropped or
// deleted changes what the next get() answers.
TEST(MorrowLazyPane, BuildsOnFirstUseAndKeepsWhatWasPutInPlace)
{
    QWidget owner;
    int built = 0;
    MorrowLazyPane<QWidget> pane([&] {
        ++built;
        return new QWidget(&owner);
    });
    EXPECT_FALSE(pane.isBuilt());
    EXPECT_EQ(pane.ifBuilt(), nullptr);
    EXPECT_EQ(built, 0);

    QWidget* first = pane.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pane.get(), first);
    EXPECT_EQ(pane.ifBuilt(), first);
    EXPECT_EQ(built, 1);

    // Dropped: its owner still holds it, and the next get() builds anew.
    EXPECT_EQ(pane.reset(), first);
    EXPECT_EQ(first->parent(), &owner);
    QWidget* second = pane.get();
    EXPECT_NE(second, first);
    EXPECT_EQ(built, 2);

    // Deleted by its owner: built anew.
    delete second;
    EXPECT_FALSE(pane.isBuilt());
    EXPECT_NE(pane.get(), nullptr);
    EXPECT_EQ(built, 3);

    // A stand-in keeps the factory from running while it lives.
    {
        QWidget standIn;
        pane.fill(&standIn);
        EXPECT_EQ(pane.get(), &standIn);
        EXPECT_EQ(built, 3);
    }
    EXPECT_NE(pane.get(), nullptr);
    EXPECT_EQ(built, 4);

    // Without a factory nothing is built.
    MorrowLazyPane<QWidget> empty;
    EXPECT_EQ(empty.get(), nullptr);
}
