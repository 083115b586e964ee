/*
 * Checks when a QBNoSQLDatabaseResultSet may load primary keys, and how it turns added documents
 * into one JSON text. Documents go in through addJSONEntry and addJSONEntries and come out of
 * jsonForResultSet, which gives an empty optional and fills the error if a value has no JSON form.
 * The tests build their own sets, so no state passes between them.
 */
#include "ResultSet/QBNoSQLDatabaseResultSet.h"

#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

namespace {
QVariantMap document(int number)
{
    return {{QStringLiteral("n"), number}};
}
} // namespace

TEST(QBNoSQLDatabaseResultSet, CollectionPathLetsColumnsLoadKeysWithoutAQuery)
{
    QBNoSQLDatabaseResultSet set;
    EXPECT_TRUE(set.collectionPath().isEmpty());
    set.setColumnNames({"_id"});
    EXPECT_FALSE(set.canLoadPrimaryKeys());
    set.setCollectionPath({"shop", "orders"});
    EXPECT_TRUE(set.canLoadPrimaryKeys());
    EXPECT_EQ(set.collectionPath(), (QStringList{"shop", "orders"}));

    // A path stands in for the executed query but not for the columns: with no column names the
    // keys cannot be loaded.
    set.setColumnNames({});
    EXPECT_FALSE(set.canLoadPrimaryKeys());
    // Without a path the plain rule decides.
    set.setCollectionPath({});
    set.setColumnNames({"_id"});
    set.setExecutedQuery(QStringLiteral("db.orders.find()"));
    EXPECT_TRUE(set.canLoadPrimaryKeys());
}

TEST(QBNoSQLDatabaseResultSet, JsonListsDocumentsInOrderWithSortedKeysAndPlainSlashes)
{
    QBNoSQLDatabaseResultSet set;
    EXPECT_EQ(QJsonDocument::fromJson(set.jsonForResultSet()->toUtf8()).array(), QJsonArray());

    set.addJSONEntry(document(1));
    set.addJSONEntry(document(2));
    set.addJSONEntries({document(3), document(4), document(5)});
    set.addJSONEntry({{QStringLiteral("zeta"), QStringLiteral("a/b")},
                      {QStringLiteral("alpha"), QVariantList{true, QBNull(), 1.5}},
                      {QStringLiteral("mid"), QVariantMap{{QStringLiteral("k"), qint64(9007199254740993)}}}});
    // Documents are kept apart from rows, so six added documents still leave the row count at 0.
    EXPECT_EQ(set.numberOfRows(), 0u);

    const std::optional<QString> json = set.jsonForResultSet();
    ASSERT_TRUE(json.has_value());
    const QJsonArray documents = QJsonDocument::fromJson(json->toUtf8()).array();
    ASSERT_EQ(documents.size(), 6);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(documents[i].toObject().value(QStringLiteral("n")).toInt(), i + 1);
    EXPECT_TRUE(json->contains(QStringLiteral("\"a/b\"")));
    // Key order is read from the raw text, because a parsed QJsonObject sorts its keys itself and
    // would hide a wrong order.
    const qsizetype alpha = json->indexOf(QStringLiteral("\"alpha\""));
    const qsizetype mid = json->indexOf(QStringLiteral("\"mid\""));
    const qsizetype zeta = json->indexOf(QStringLiteral("\"zeta\""));
    EXPECT_LT(alpha, mid);
    EXPECT_LT(mid, zeta);
    // This is 2^53 + 1, which a double rounds to 9007199254740992, so the last digit survives only
    // if the integer never passes through a double.
    EXPECT_TRUE(json->contains(QStringLiteral("9007199254740993")));
    EXPECT_TRUE(json->contains(QLatin1Char('\n'))) << "pretty printed";
}

TEST(QBNoSQLDatabaseResultSet, ValuesJsonCannotExpressFailWithAnError)
{
    const QVariant unwritable[] = {QByteArray("raw"), QDateTime::currentDateTimeUtc(), QVariant(),
                                   std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    for (const QVariant& value : unwritable) {
        QBNoSQLDatabaseResultSet set;
        // The valid first document shows that one bad value, even inside a nested list, fails the
        // whole result and is not just left out.
        set.addJSONEntry(document(1));
        set.addJSONEntry({{QStringLiteral("nested"), QVariantList{value}}});
        QBError error;
        EXPECT_FALSE(set.jsonForResultSet(&error).has_value()) << value.typeName();
        EXPECT_FALSE(error.isNull());
        EXPECT_FALSE(set.jsonForResultSet().has_value());
    }
}
