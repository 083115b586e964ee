#include "Client/DatabaseResultSet.h"

#include <QBCore/Platform/QBError.h>

#include <gtest/gtest.h>

#include <functional>

TEST(DatabaseResultSetDeathTest, EveryOperationOfTheBaseRaises)
{
    const std::pair<const char*, std::function<void(DatabaseResultSet&)>> operations[] = {
        {"next:", [](DatabaseResultSet& r) { r.next(); }},
        {"columnNames", [](DatabaseResultSet& r) { r.columnNames(); }},
        {"columnTypes", [](DatabaseResultSet& r) { r.columnTypes(); }},
        {"numberOfAffectedRows", [](DatabaseResultSet& r) { r.numberOfAffectedRows(); }},
        {"columnCount", [](DatabaseResultSet& r) { r.columnCount(); }},
        {"stringForColumn:", [](DatabaseResultSet& r) { r.stringForColumn(QStringLiteral("a")); }},
        {"stringForColumnIndex:", [](DatabaseResultSet& r) { r.stringForColumnIndex(0); }},
        {"trimmedStringForColumnIndex:", [](DatabaseResultSet& r) { r.trimmedStringForColumnIndex(0); }},
        {"boolForColumn:", [](DatabaseResultSet& r) { r.boolForColumn(QStringLiteral("a")); }},
        {"boolForColumnIndex:", [](DatabaseResultSet& r) { r.boolForColumnIndex(0); }},
        {"numberForColumn:", [](DatabaseResultSet& r) { r.numberForColumn(QStringLiteral("a")); }},
        {"numberForColumnIndex:", [](DatabaseResultSet& r) { r.numberForColumnIndex(0); }},
        {"objectForColumn:", [](DatabaseResultSet& r) { r.objectForColumn(QStringLiteral("a")); }},
        {"objectForColumnIndex:", [](DatabaseResultSet& r) { r.objectForColumnIndex(0); }},
    };
    for (const auto& [name, call] : operations) {
        const std::string expected =
            std::string("DatabaseResultSet:") + name + " must be overridden in a subclass/category";
        EXPECT_DEATH(
            {
                DatabaseResultSet resultSet;
                call(resultSet);
            },
            expected)
            << name;
    }
}

namespace {

// One row, then the end or an error.
class OneRowResultSet : public DatabaseResultSet {
public:
    explicit OneRowResultSet(bool failAtEnd) : m_failAtEnd(failAtEnd) {}
    bool next(QBError* error = nullptr) override
    {
        if (m_rows++ == 0)
            return true;
        if (m_failAtEnd && error)
            *error = QBError::withDescription(QStringLiteral("test"), 1, QStringLiteral("connection lost"));
        return false;
    }

private:
    bool m_failAtEnd;
    int m_rows = 0;
};

} // namespace

TEST(DatabaseResultSetTests, BoxedNextTellsTheEndFromAnError)
{
    OneRowResultSet ending(false);
    EXPECT_EQ(ending.boxedNext(), std::optional<bool>(true));
    EXPECT_EQ(ending.boxedNext(), std::optional<bool>(false));

    OneRowResultSet failing(true);
    QBError error;
    EXPECT_EQ(failing.boxedNext(&error), std::optional<bool>(true));
    EXPECT_EQ(failing.boxedNext(&error), std::nullopt);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("connection lost"));
}
