#include "Query/QBQueryRun.h"
#include "Query/QBQueryRunState.h"

#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Platform/QBError.h>

#include "MorrowTestSupport.h"
#include "MorrowLogCapture.h"
#include "Scripted/ScriptedClient.h"
#include "ScriptedSQLDBC.h"

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

namespace {

std::shared_ptr<MorrowDBC> runDetails()
{
    return ScriptedDBC::make(QStringLiteral("support"));
}

} // namespace

TEST(QBQueryRun, StatementsChosenByStyleCaretAndSelection)
{
    const auto dbc = runDetails();
    const QString text = QStringLiteral("SELECT 1;\nSELECT 2;\nSELECT 3;");
    const qint64 second = text.indexOf(QStringLiteral("SELECT 2"));

    const auto all = QBQueryRun::statementsToRun(dbc, text, QBRange{second + 3, 0}, 0);
    ASSERT_EQ(all.size(), 3);

    const auto current = QBQueryRun::statementsToRun(dbc, text, QBRange{second + 3, 0}, 1);
    ASSERT_EQ(current.size(), 1);
    EXPECT_TRUE(current.first()->targetQuery().contains(QStringLiteral("SELECT 2")));
    // Its range is in the whole text (the splitter keeps the line break before it).
    const QBRange currentRange = current.first()->queryRange();
    EXPECT_EQ(text.mid(currentRange.location, currentRange.length).trimmed(), QStringLiteral("SELECT 2;"));
    EXPECT_EQ(current.first()->lineNumberOffset(), 1u);

    // A selection runs what it covers, whatever the style, in the whole text's coordinates.
    const auto selected = QBQueryRun::statementsToRun(dbc, text, QBRange{second, 1000}, 1);
    ASSERT_EQ(selected.size(), 2);
    EXPECT_EQ(selected.first()->queryRange().location, second);
    EXPECT_EQ(selected.first()->lineNumberOffset(), 1u);
    EXPECT_EQ(selected.last()->lineNumberOffset(), 2u);

    QBRange range;
    QBError error;
    EXPECT_TRUE(QBQueryRun::executedRange(selected, text, &range, &error));
    EXPECT_EQ(text.mid(range.location, range.length).trimmed(), QStringLiteral("SELECT 2;\nSELECT 3;"));
    EXPECT_TRUE(QBQueryRun::statementsToRun(dbc, QString(), QBRange{0, 0}, 0).isEmpty());
}

// A caret at the end of a statement's line, after its ";" (End, or typing the
// ";"), runs that statement and not the one above, with a statement or a
// line break after it.
TEST(QBQueryRun, ACaretAfterAStatementsSemicolonRunsThatStatement)
{
    const auto dbc = runDetails();
    for (const QString& text : {QStringLiteral("select 1;\ndelete from t;\nselect 3 as three;\n"),
                                QStringLiteral("select 1;\ndelete from t;\nselect 3 as three;\nselect 4;"),
                                QStringLiteral("select 1;\ndelete from t;\nselect 3 as three;")}) {
        const qint64 caret = text.indexOf(QStringLiteral("three;")) + 6;
        const auto current = QBQueryRun::statementsToRun(dbc, text, QBRange{caret, 0}, 1);
        ASSERT_EQ(current.size(), 1) << text.toStdString();
        EXPECT_EQ(current.first()->targetQuery().trimmed(), QStringLiteral("select 3 as three;")) << text.toStdString();
    }
}

TEST(QBQueryRun, ExecutedRangeRefusesStatementsBeyondTheText)
{
    const auto statement = QBQueryDetails::detailsWithQuery(QStringLiteral("SELECT 1"), 0, QBRange{5, 8});
    QBRange range;
    QBError error;
    EXPECT_FALSE(QBQueryRun::executedRange({statement}, QStringLiteral("SELECT 1"), &range, &error));
    EXPECT_EQ(error.code(), 1001);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Query range is invalid for the given input."));
}

// The run needs no tab: what it is handed at its start is enough, and it
// reports through the callbacks alone.
TEST(QBQueryRun, RunsAndReportsWithoutATab)
{
    const QString text = QStringLiteral("ROWS 1;\nROWS 2;");
    QBQueryRun::Request request;
    request.state = std::make_shared<QBQueryRunState>();
    request.tabDbc = ScriptedSQLDBC::make(QStringLiteral("run-without-tab"), std::make_shared<ScriptedServer>());
    request.text = text;
    request.style = 0;
    request.holder = std::make_shared<QBDatabaseResultSetHelper>();
    QStringList textsRun;
    int resultReports = 0;
    request.reports.textRun = [&](const QString& ran) { textsRun.append(ran); };
    request.reports.resultSetsChanged = [&] { ++resultReports; };
    const MorrowTest::LogCapture log;

    std::optional<QBQueryRun::Outcome> outcome;
    QBQueryRun::start(request, [&](const QBQueryRun::Outcome& finished) { outcome = finished; });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return outcome.has_value(); }, std::chrono::seconds(20)));

    EXPECT_TRUE(outcome->executionError.isNull()) << outcome->executionError.localizedDescription().toStdString();
    EXPECT_TRUE(outcome->processError.isNull());
    EXPECT_EQ(outcome->statements.size(), 2);
    ASSERT_TRUE(outcome->client);
    EXPECT_EQ(textsRun, QStringList{text});
    EXPECT_GE(resultReports, 1);
    const auto sets = request.holder->resultSets();
    ASSERT_EQ(sets.size(), 2);
    EXPECT_EQ(sets.at(0)->numberOfRows(), 1u);
    EXPECT_EQ(sets.at(1)->numberOfRows(), 2u);
    EXPECT_FALSE(request.state->workerActive.load());
    // The run hands its client over in the state too, for a cancel.
    EXPECT_EQ(request.state->currentClient(), outcome->client);
    // The run's trace, event and log lines keep the names the query tab gave them.
    const auto events = log.events();
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const std::pair<QString, QVariantMap>& event) {
        return event.first == QStringLiteral("QBQueryTabViewController")
               && event.second.value(QStringLiteral("Action")) == QStringLiteral("executeQuery");
    }));
    const QStringList messages = log.messages();
    EXPECT_TRUE(messages.contains(QStringLiteral(
        "-- <Enter QBQueryTabViewController:doExecute:queryString:queryExecutionStyle:selectionRange:dbcptr:client:"
        "strongResultSetHelper:processError::2>")))
        << messages.join(u'\n').toStdString();
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const QString& message) {
        return message.startsWith(QStringLiteral("QueryViewController is going to begin executing user query. ClientUUID: "));
    }));
}
