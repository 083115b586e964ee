#pragma once

#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

#include <memory>

namespace MorrowTest {

// One run of a query tab on a client: the holder, the run's error and the
// rows each hand-over brought.
struct TabRun {
    std::shared_ptr<QBDatabaseResultSetHelper> holder;
    QBError error;
    QList<qint64> handOvers;
};

// The statements as a tab splits them, one after the other in the editor
// (a line break between), run on the client's executeQueryDetails.
inline TabRun runInTab(MorrowDatabaseClient& client, const QStringList& statements)
{
    TabRun result;
    result.holder = std::make_shared<QBDatabaseResultSetHelper>();
    MorrowQueryDetailsList list;
    qint64 location = 0;
    for (const QString& statement : statements) {
        list.append(QBQueryDetails::detailsWithQuery(statement, 0, QBRange{location, qint64(statement.size())}));
        location += statement.size() + 1;
    }
    quint64 handed = 0;
    client.executeQueryDetails(list, result.holder,
                               {nullptr,
                                [&] {
                                    const quint64 total = result.holder->totalResultCount();
                                    result.handOvers.append(qint64(total - handed));
                                    handed = total;
                                },
                                nullptr},
                               &result.error);
    return result;
}

// The texts of a result set's messages.
inline QStringList messageTexts(const std::shared_ptr<QBDatabaseResultSet>& set)
{
    QStringList texts;
    for (const auto& message : set->messages())
        texts.append(message.string());
    return texts;
}

} // namespace MorrowTest
