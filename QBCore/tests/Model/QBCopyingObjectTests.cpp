/*
 * Checks property-based copying and comparison of objects, and a list that admits values of one
 * type. Two small classes declare Qt properties for the copy code to find: one holds copyable
 * values and a nested object, the other a pointer that may refer to something not copyable. Copies
 * are made through the base class and cast back, then changed to show that they share nothing with
 * their source. The list tests check that a refused value leaves the contents as they were.
 */
#include "Model/QBCheckedTypeArray.h"
#include "Model/QBCopyingObject.h"
#include "Platform/QBError.h"

#include <QTimer>

#include <gtest/gtest.h>

class CopyingLimits : public QBCopyingObject {
    Q_OBJECT
    Q_PROPERTY(QString name MEMBER m_name)
    Q_PROPERTY(int limit MEMBER m_limit)
    Q_PROPERTY(CopyingLimits* nested MEMBER m_nested)

public:
    // Q_INVOKABLE on a constructor exposes it to the meta-object system, so code that knows only
    // the base class can create an instance.
    Q_INVOKABLE explicit CopyingLimits(QObject* parent = nullptr)
        : QBCopyingObject(parent)
    {
    }
    QStringList propertiesToSkipForCopy() const override { return skipped; }
    bool isEqual(const QBCopyingObject* other) const override { return genericIsEqualTo(other); }

    QString m_name;
    int m_limit = 0;
    CopyingLimits* m_nested = nullptr;
    // Not a declared property, so it is not copied: a copy starts with an empty skip list.
    QStringList skipped;
};

// Its property has the general type QObject*, so whether a copy succeeds depends on the object it
// points to at that moment.
class NotCopyable : public QBCopyingObject {
    Q_OBJECT
    Q_PROPERTY(QObject* timer MEMBER m_timer)

public:
    Q_INVOKABLE NotCopyable() = default;
    QObject* m_timer = nullptr;
};

TEST(QBCopyingObjectTest, CopiesOwnPropertiesIncludingNestedObjects)
{
    CopyingLimits source;
    source.setObjectName(QStringLiteral("not copied: QObject's own"));
    source.m_name = QStringLiteral("orders");
    source.m_limit = 200;
    source.m_nested = new CopyingLimits(&source);
    source.m_nested->m_name = QStringLiteral("inner");
    // The list follows declaration order and leaves out objectName, which QObject itself declares.
    EXPECT_EQ(source.generatedListOfPropertiesToCopy(), (QStringList{"name", "limit", "nested"}));

    std::unique_ptr<QBCopyingObject> copied = source.copy();
    // The cast only borrows the pointer; copied remains the owner for the rest of the test.
    auto* copy = qobject_cast<CopyingLimits*>(copied.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->m_name, QStringLiteral("orders"));
    EXPECT_EQ(copy->m_limit, 200);
    EXPECT_TRUE(copy->objectName().isEmpty());
    ASSERT_TRUE(copy->m_nested);
    EXPECT_NE(copy->m_nested, source.m_nested);
    // The nested copy is a child of the new object, so it is freed together with it and does not
    // depend on the source.
    EXPECT_EQ(copy->m_nested->parent(), copy);
    EXPECT_EQ(copy->m_nested->m_name, QStringLiteral("inner"));
    // The nested pointers differ, so this holds only because nested objects are compared by
    // content.
    EXPECT_TRUE(source.genericIsEqualTo(copy));

    copy->m_nested->m_name = QStringLiteral("changed");
    EXPECT_EQ(source.m_nested->m_name, QStringLiteral("inner"));
    EXPECT_FALSE(source.genericIsEqualTo(copy));
}

TEST(QBCopyingObjectTest, SkippedPropertiesAreNeitherCopiedNorCompared)
{
    CopyingLimits source;
    source.skipped = {QStringLiteral("limit")};
    source.m_name = QStringLiteral("a");
    source.m_limit = 5;
    // A name is refused when it is skipped, not a declared property, or null.
    EXPECT_FALSE(source.isValidProperty(QStringLiteral("limit")));
    EXPECT_FALSE(source.isValidProperty(QStringLiteral("description")));
    EXPECT_FALSE(source.isValidProperty(QString()));

    std::unique_ptr<QBCopyingObject> copied = source.copy();
    auto* copy = qobject_cast<CopyingLimits*>(copied.get());
    ASSERT_TRUE(copy);
    // The source holds 5, but the copy keeps the 0 its member starts with.
    EXPECT_EQ(copy->m_limit, 0);
    // Asked of the source, whose skip list names "limit", so 5 against 0 does not count as a
    // difference.
    EXPECT_TRUE(source.genericIsEqualTo(copy));
}

TEST(QBCopyingObjectTest, NothingEqualsOnlyNothing)
{
    CopyingLimits a;
    CopyingLimits b;
    EXPECT_TRUE(a.genericIsEqualTo(&b));
    b.m_nested = new CopyingLimits(&b);
    // Two null nested objects are equal, but null against an object is not, whichever side is
    // asked.
    EXPECT_FALSE(a.genericIsEqualTo(&b));
    EXPECT_FALSE(b.genericIsEqualTo(&a));
    EXPECT_FALSE(a.genericIsEqualTo(nullptr));
}

TEST(QBCopyingObjectTest, RefusesValuesItCannotCopy)
{
    NotCopyable source;
    QTimer timer;
    source.m_timer = &timer;
    QBError error;
    // A failed copy returns a null pointer and fills the error; a QTimer is not a QBCopyingObject.
    EXPECT_FALSE(source.copy(&error));
    EXPECT_FALSE(error.isNull());

    source.m_timer = nullptr;
    EXPECT_TRUE(source.copy());
}

TEST(QBCheckedTypeArrayTest, AdmitsOnlyTheCheckedType)
{
    QBCheckedTypeArray strings(QMetaType::fromType<QString>());
    EXPECT_TRUE(strings.addObject(QStringLiteral("a")));
    QBError error;
    EXPECT_FALSE(strings.addObject(42, &error));
    EXPECT_EQ(error.domain(), QStringLiteral("Adding incorrect type of object to array"));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Object type int is not proper type QString."));
    // One wrong element refuses the whole batch, so the valid "b" is not added either and the
    // count stays at 1.
    EXPECT_FALSE(strings.addObjectsFromArray({QStringLiteral("b"), 1.5}));
    EXPECT_FALSE(strings.insertObjects({QStringLiteral("b"), 2}, {0, 1}));
    EXPECT_EQ(strings.count(), 1);

    EXPECT_TRUE(strings.insertObject(QStringLiteral("first"), 0));
    // The list holds two elements here, so index 5 lies beyond its end.
    EXPECT_FALSE(strings.insertObject(QStringLiteral("far"), 5));
    // Indexes are applied in order to the growing list: first, a becomes first, x, a and then
    // first, x, a, y. Index 3 is valid only because x has already gone in.
    EXPECT_TRUE(strings.insertObjects({QStringLiteral("x"), QStringLiteral("y")}, {1, 3}));
    QStringList contents;
    for (qsizetype i = 0; i < strings.count(); ++i)
        contents << strings.objectAtIndex(i).toString();
    EXPECT_EQ(contents, (QStringList{"first", "x", "a", "y"}));

    QBCheckedTypeArray objects(QMetaType::fromType<QObject*>());
    QTimer timer;
    // A QTimer pointer is accepted because its class derives from the checked QObject.
    EXPECT_TRUE(objects.addObject(QVariant::fromValue(&timer)));
    EXPECT_FALSE(objects.addObject(QStringLiteral("text"), &error));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Object type QString is not proper type QObject."));

    // Constructed without a type, the list accepts mixed values.
    QBCheckedTypeArray anything;
    EXPECT_TRUE(anything.addObjectsFromArray({1, QStringLiteral("two")}));
}

#include "QBCopyingObjectTests.moc"
