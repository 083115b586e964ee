/*
 * Feeds a results area with result sets built by hand and checks what it shows, without running a
 * query. Tests of messages and grids change the sets in a shared holder, call the area's update
 * method themselves, then read back the text or the grids. Tests of tabs, key paths and the
 * disclosure toggle call the area directly. What the area asks of its owner goes to a recording
 * delegate, so a link click or a toggle can be checked with no tab around it.
 */
#include "Controls/QBQuerySplitView.h"
#include "Grid/QBResultSetViewController.h"
#include "Query/QBResultMessagesTextView.h"
#include "Query/QBQueryTabResultsViewController.h"
#include "Query/QBQueryTabResultsViewControllerDelegate.h"
#include "Query/QBQueryTabSupport.h"

#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>

#include "Scripted/ScriptedClient.h"

#include <QLabel>
#include <QTabBar>
#include <QUrl>

#include <QThread>

#include <gtest/gtest.h>

namespace {

// Remembers the ranges and counts the collapse and expand requests, but acts on none of them, so a
// state change seen in the area is the area's own doing.
class ResultsRecordingOwner : public QBQueryTabResultsViewControllerDelegate {
public:
    void queryTabResultsViewControllerRequrestsHighlightRange(QBQueryTabResultsViewController*, QBRange range) override
    {
        highlighted.append(range);
    }
    void queryTabResultsViewControllerDisplayLabel(QBQueryTabResultsViewController*, const QString&) override {}
    void queryTabResultsViewControllerRequestsNewTab(QBQueryTabResultsViewController*,
                                                     const std::shared_ptr<MorrowQueryLoader>&, bool,
                                                     const QString&) override
    {
    }
    std::shared_ptr<MorrowDBC> dbc() const override { return details; }
    bool queryTabResultsViewControllerHandlesCustomQuerySort(QBQueryTabResultsViewController*,
                                                             QBResultSetViewController*,
                                                             const QList<QBSortDescriptor>&) override
    {
        return false;
    }
    void horizontalRulerDraggedToPoint(QBHorizontalResizer*, const QPointF&) override {}
    void collapseResults() override { ++collapses; }
    void expandResults() override { ++expands; }

    std::shared_ptr<MorrowDBC> details;
    QList<QBRange> highlighted;
    int collapses = 0;
    int expands = 0;
};

// Adds a set to the holder, so the order of calls is the order of statements. An empty message
// adds none, and a set without columns gets no grid until names are set later. The finished flag
// is set last, when columns and message are in place.
std::shared_ptr<QBDatabaseResultSet> addSet(QBDatabaseResultSetHelper& holder, const QString& message, bool finished,
                                            const QStringList& columns = {})
{
    auto set = holder.createAndAddResultSet();
    set->setColumnNames(columns);
    if (!message.isEmpty())
        set->addMessage(QBStyledText(message));
    set->setFinished(finished);
    return set;
}

class ResultsArea : public ::testing::Test {
protected:
    // The delegate is set before the view loads, and the holder before prepareForNewQuery, which
    // leaves the text at "Initializing connection..." for the tests to build on.
    void SetUp() override
    {
        owner.details = ScriptedDBC::make(QStringLiteral("results-area"));
        area.setDelegate(&owner);
        area.resize(800, 600);
        area.loadViewIfNeeded();
        area.setResultSetHelper(holder);
        area.prepareForNewQuery();
    }
    // Plain characters of the styled text; an index found in this string is used unchanged with
    // attributesAtIndex.
    QString text() const { return area.messagesText().string(); }

    // Declared before the area, which gets a pointer to it: members are destroyed in reverse
    // order, so the owner outlives the area.
    ResultsRecordingOwner owner;
    QBQueryTabResultsViewController area;
    std::shared_ptr<QBDatabaseResultSetHelper> holder = std::make_shared<QBDatabaseResultSetHelper>();
};

} // namespace

TEST_F(ResultsArea, MessagesFollowStatementOrderAndShowOnce)
{
    EXPECT_EQ(text(), QStringLiteral("Initializing connection..."));
    // The "Connection ready" line depends on this call; the failed connect below leaves it out and
    // must not show the line.
    holder->setSessionReady();
    addSet(*holder, QStringLiteral("first said"), true);
    auto second = addSet(*holder, QStringLiteral("second said"), false);
    addSet(*holder, QStringLiteral("third said"), true);

    area.updateQueryResultMessage(false);
    EXPECT_TRUE(text().startsWith(QStringLiteral("Initializing connection...\nConnection ready. Took ")));
    EXPECT_TRUE(text().contains(QStringLiteral("first said")));
    // The running second set holds back the third.
    EXPECT_FALSE(text().contains(QStringLiteral("second said")));
    EXPECT_FALSE(text().contains(QStringLiteral("third said")));

    second->setFinished(true);
    area.updateQueryResultMessage(false);
    // A second update with nothing new must add nothing; the counts of 1 below would be 2 if
    // messages were appended again.
    area.updateQueryResultMessage(false);
    EXPECT_EQ(text().count(QStringLiteral("first said")), 1);
    EXPECT_EQ(text().count(QStringLiteral("third said")), 1);
    EXPECT_LT(text().indexOf(QStringLiteral("second said")), text().indexOf(QStringLiteral("third said")));
    EXPECT_EQ(text().count(QStringLiteral("Connection ready.")), 1);
    // The view shows the same text.
    EXPECT_TRUE(area.resultsMessageTextView()->toPlainText().contains(QStringLiteral("third said")));
}

// A connect that failed gives the run its error and no session.
TEST_F(ResultsArea, AFailedConnectIsNeverSaidToBeReady)
{
    addSet(*holder, QStringLiteral("Connection refused"), true);
    area.updateQueryResultMessage(true);
    EXPECT_FALSE(text().contains(QStringLiteral("Connection ready"))) << text().toStdString();
    EXPECT_TRUE(text().startsWith(QStringLiteral("Initializing connection...\nConnection refused"))) << text().toStdString();
}

TEST_F(ResultsArea, ServerMessagesLineLinksAndTheCancelledEnding)
{
    auto set = addSet(*holder, QString(), true);
    // Server messages come as plain strings or as maps with an error flag. The NOTICE loses its
    // trailing space in the text expected below, and isError gives "deadlock" the error colour.
    set->setServerMessages({QStringLiteral("   \n "), QStringLiteral(" NOTICE: table created "),
                            QVariantMap{{QStringLiteral("message"), QStringLiteral("deadlock")},
                                        {QStringLiteral("isError"), true}}});
    set->setCalculatedLineNumber(6);
    set->setQueryTextRange(QBRange{10, 8});
    holder->cancel();
    area.updateQueryResultMessage(true);

    const QString messages = text();
    EXPECT_TRUE(messages.contains(QStringLiteral("NOTICE: table created\ndeadlock\n")));
    const qint64 line = messages.indexOf(QStringLiteral(" (Line 7)."));
    ASSERT_GE(line, 0);
    // The match begins with a space and a bracket, so line + 2 is the "L" where the link starts;
    // line + 1 is the bracket and must stay plain.
    const QTextCharFormat link = area.messagesText().attributesAtIndex(line + 2);
    EXPECT_TRUE(link.isAnchor());
    EXPECT_EQ(link.anchorHref(), QStringLiteral("{10, 8}"));
    EXPECT_FALSE(area.messagesText().attributesAtIndex(line + 1).isAnchor());
    EXPECT_EQ(area.messagesText().attributesAtIndex(messages.indexOf(QStringLiteral("deadlock"))).foreground().color(),
              QBQueryTabSupport::errorMessageColor());

    const qint64 cancelled = messages.indexOf(QStringLiteral("\n\nCommand cancelled by user.\nFinished. Total time: "));
    ASSERT_GE(cancelled, 0);
    EXPECT_EQ(area.messagesText().attributesAtIndex(cancelled + 2).foreground().color(),
              QBQueryTabSupport::errorMessageColor());
    EXPECT_TRUE(messages.endsWith(QStringLiteral(" seconds.")));

    EXPECT_TRUE(area.textViewClickedOnLink(link.anchorHref()));
    ASSERT_EQ(owner.highlighted.size(), 1);
    EXPECT_EQ(owner.highlighted.first().location, 10);
    EXPECT_EQ(owner.highlighted.first().length, 8);
    // A link that holds no range is refused and not passed on: the owner's count is 2, not 3,
    // after the next click.
    EXPECT_FALSE(area.textViewClickedOnLink(QStringLiteral("https://example.com")));

    // A click reaches the same place through the view's link, as a URL.
    Q_EMIT area.resultsMessageTextView()->anchorClicked(QUrl(link.anchorHref()));
    ASSERT_EQ(owner.highlighted.size(), 2);
    EXPECT_EQ(owner.highlighted.last().location, 10);
    EXPECT_EQ(owner.highlighted.last().length, 8);
}

TEST_F(ResultsArea, AServersCaretKeepsItsLineAndTheTimeTakesTheNext)
{
    // PostgreSQL's error as libpq writes it: the statement line and a caret under the failing word.
    const QString error = QStringLiteral("ERROR:  column \"nosuch\" does not exist\nLINE 7: select nosuch from t\n"
                                         "               ^");
    auto set = addSet(*holder, error, false);
    set->setCalculatedLineNumber(6);
    set->setQueryTextRange(QBRange{40, 6});
    // Lets measurable time pass before the set is finished; with an elapsed time of 0 the
    // assertion below stops the test before the time's place is judged.
    QThread::msleep(2);
    set->setFinished(true);
    ASSERT_NE(set->elapsedSeconds(), 0);
    area.updateQueryResultMessage(true);

    const QString messages = text();
    ASSERT_TRUE(messages.contains(error + QStringLiteral("\n"))) << messages.toStdString();
    // Position just past the error and its line break. From there nextLine runs up to the next
    // break, so it holds the line with the elapsed time and the link.
    const qint64 after = messages.indexOf(error) + error.size() + 1;
    const QString nextLine = messages.mid(after, messages.indexOf(u'\n', after) - after);
    EXPECT_TRUE(nextLine.endsWith(QStringLiteral(" seconds. (Line 7)."))) << nextLine.toStdString();
    EXPECT_FALSE(nextLine.startsWith(u' '));
    const qint64 link = messages.indexOf(QStringLiteral("Line 7"), after);
    EXPECT_TRUE(area.messagesText().attributesAtIndex(link).isAnchor());
    EXPECT_FALSE(area.messagesText().attributesAtIndex(link - 1).isAnchor());

    // A message of one line keeps its time beside it.
    addSet(*holder, QStringLiteral("Statement completed successfully."), true);
    area.updateQueryResultMessage(false);
    EXPECT_TRUE(text().contains(QStringLiteral("Statement completed successfully. "))) << text().toStdString();
}

TEST_F(ResultsArea, OneGridPerResultSetOnceItHasColumns)
{
    auto first = addSet(*holder, QString(), true, {QStringLiteral("a")});
    auto later = addSet(*holder, QString(), false);
    area.updateResultDataSet();
    EXPECT_EQ(area.resultViewHolder().size(), 1);

    later->setColumnNames({QStringLiteral("b"), QStringLiteral("c")});
    area.updateResultDataSet();
    // Repeated on purpose: a set that already has a grid must not get another, so the size stays
    // 2.
    area.updateResultDataSet();
    ASSERT_EQ(area.resultViewHolder().size(), 2);
    EXPECT_EQ(area.resultViewHolder().at(1)->resultSet(), later);
    EXPECT_EQ(area.resultsSplitView()->count(), 2);

    area.prepareForNewQuery();
    EXPECT_TRUE(area.resultViewHolder().isEmpty());
    EXPECT_EQ(area.resultsSplitView()->count(), 0);
}

TEST_F(ResultsArea, KeysLoadForOneTableOnly)
{
    // An empty path means there is no single table to load keys for, as with the union, the join
    // and the empty text.
    const auto path = [&](const char* sql) {
        return QBQueryTabResultsViewController::tablePathForKeyLoading(QString::fromLatin1(sql), owner.details);
    };
    EXPECT_FALSE(path("SELECT * FROM orders").isEmpty());
    EXPECT_TRUE(path("SELECT a FROM x UNION SELECT a FROM y").isEmpty());
    EXPECT_TRUE(path("SELECT * FROM x JOIN y ON x.id = y.id").isEmpty());
    EXPECT_TRUE(path("").isEmpty());
}

TEST_F(ResultsArea, ExtraTabsKeepTheSelectedIndex)
{
    QWidget json;
    area.selectTab(1);
    area.addResultTabViewController(&json, QStringLiteral("Results (JSON)"), QIcon(), 0);
    EXPECT_EQ(area.numberOfTabs(), 3);
    // The index stays; the tab there is now the JSON one.
    EXPECT_EQ(area.selectedTabIndex(), 1);
    EXPECT_EQ(area.tabToolTip(1), QStringLiteral("Results (JSON)"));
    area.selectTab(1);
    // selectTab and selectedTabIndex count differently once a tab is added: selectTab(1) now lands
    // at position 2, past the JSON tab at 1.
    EXPECT_EQ(area.selectedTabIndex(), 2);

    QList<int> visited;
    for (int i = 0; i < 3; ++i) {
        // Steps forward one tab and wraps at the end, extra tab included: from 2 to 0, then 1,
        // then 2.
        area.toggleResultsMessagesTab();
        visited.append(area.selectedTabIndex());
    }
    EXPECT_EQ(visited, (QList<int>{0, 1, 2}));

    area.removeResultTabViewController(&json);
    EXPECT_EQ(area.numberOfTabs(), 2);
    // Position 2 was selected and is gone with two tabs left; the selection goes to 0, not to the
    // nearer 1.
    EXPECT_EQ(area.selectedTabIndex(), 0);
    // The selections, toggles and tab changes above do not leave the user flag set;
    // userSelectedTab does.
    EXPECT_FALSE(area.hasUserSwitchTab());
    area.userSelectedTab(1);
    EXPECT_TRUE(area.hasUserSwitchTab());
}

TEST_F(ResultsArea, DisclosureToggleAsksTheOwner)
{
    // The area flips its own visible flag and also asks the owner. It starts visible, so the first
    // toggle collapses and the second expands.
    area.onToggleResults(nullptr);
    EXPECT_EQ(owner.collapses, 1);
    EXPECT_FALSE(area.areResultsVisible());
    area.onToggleResults(nullptr);
    EXPECT_EQ(owner.expands, 1);
    EXPECT_TRUE(area.areResultsVisible());
}
