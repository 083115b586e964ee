/*
 * Checks that QBNXErrorHelper keeps errors by the address of the QBError variable they were stored
 * from. Storing reads the variable at that moment, so a changed variable must be stored again, and
 * storing an empty one removes its entry. Lookup gives an empty optional for an address without an
 * entry.
 */
#include "Utilities/QBNXErrorHelper.h"

#include <gtest/gtest.h>

namespace {
QBError errorWithCode(qint64 code)
{
    return QBError::withDescription(QStringLiteral("test"), code, QStringLiteral("failed"));
}
} // namespace

TEST(QBNXErrorHelper, KeepsOneErrorPerAddress)
{
    QBNXErrorHelper store;
    QBError first = errorWithCode(1);
    QBError second = errorWithCode(2);
    EXPECT_FALSE(store.errorForPointer(&first).has_value());

    store.storeErrorPointer(&first);
    store.storeErrorPointer(&second);
    EXPECT_EQ(store.errorForPointer(&first), errorWithCode(1));
    EXPECT_EQ(store.errorForPointer(&second), errorWithCode(2));

    // Storing again at one address keeps only the later error.
    first = errorWithCode(3);
    store.storeErrorPointer(&first);
    EXPECT_EQ(store.errorForPointer(&first), errorWithCode(3));

    // Removing one address must leave the entry of the other in place.
    store.removeErrorPointer(&second);
    EXPECT_FALSE(store.errorForPointer(&second).has_value());
    EXPECT_TRUE(store.errorForPointer(&first).has_value());
}

TEST(QBNXErrorHelper, StoringAnEmptyVariableDropsTheEntry)
{
    // This instance is shared by the whole process, so the test drops its entry for the slot
    // before the local variable goes away.
    QBNXErrorHelper& store = QBNXErrorHelper::sharedInstance();
    EXPECT_EQ(&store, &QBNXErrorHelper::shared());
    QBError slot = errorWithCode(7);
    store.storeErrorPointer(&slot);
    slot = QBError();
    store.storeErrorPointer(&slot);
    EXPECT_FALSE(store.errorForPointer(&slot).has_value());

    // A null address holds no error either.
    store.storeErrorPointer(nullptr);
    EXPECT_FALSE(store.errorForPointer(nullptr).has_value());
}
