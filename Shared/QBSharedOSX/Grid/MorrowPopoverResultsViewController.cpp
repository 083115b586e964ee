/*
 * Shows the result of one query in a small grid with a title and a record count. The constructor
 * builds the widgets, then lets a background queue load the query text and run it on a pooled
 * client. Whether that works, fails or finds nothing to run, the outcome goes back to the main
 * thread and into showResult, which fills the grid or shows the reason, hides the progress
 * indicator and emits finishedLoading. The background steps carry a QPointer and their own
 * reference to the connection, so the popover may be closed while they run.
 */
#include "Grid/MorrowPopoverResultsViewController.h"

#include "Grid/Editing/QBResultSetEditController.h"
#include "Grid/QBResultGridTools.h"
#include "Grid/QBResultSetTableModel.h"
#include "Grid/QBResultSetViewController.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Grid/MorrowResultSetViewControllerHelper.h>
#include <MorrowCore/Grid/MorrowResultSetViewControllerHelperDelegate.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/QBQueryLoader.h>
#include <MorrowCore/SQL/MorrowQueryRangeHelper.h>
#include <MorrowCore/SQL/MorrowQueryRangeTableResult.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QResizeEvent>

MorrowPopoverResultsViewController::MorrowPopoverResultsViewController(const QStringList& tablePath,
                                                                       std::shared_ptr<QBQueryLoader> queryLoader,
                                                                       std::shared_ptr<MorrowDBC> dbc, QWidget* parent)
    : QWidget(parent), m_dbc(std::move(dbc))
{
    // Comes first, since the lines below, and resizeEvent later, use the child widgets without
    // checking them.
    viewDidLoad();
    m_tableTitleTextField->setText(tablePath.join(u'.'));
    if (m_dbc) {
        auto helper = m_dbc->createResultSetViewControllerHelper();
        m_resultSetViewController->setResultSetHelper(helper);
        // The keys the helper finds make the popover's grid editable as any grid's.
        if (helper)
            helper->setDelegate(m_resultSetViewController->editController()->helperDelegate());
    }
    m_resultSetViewController->setDbc(m_dbc);
    QPointer<MorrowPopoverResultsViewController> self(this);
    // The worker gets its own reference, so it neither reads m_dbc through a popover that may be
    // gone nor loses the connection when the popover closes.
    const std::shared_ptr<MorrowDBC> runDbc = m_dbc;
    QBDispatch::globalQueue()->async([self, queryLoader, runDbc] {
        if (!queryLoader) {
            // The pointer is tested inside the main-thread block, not before it: widgets are
            // destroyed on that thread, so the answer can't change between test and use.
            fc_executeOnMainThread([self] {
                if (self)
                    self->showResult(QString(), nullptr, QStringLiteral("There is no query to run."));
            });
            return;
        }
        queryLoader->loadQueryWithCompletionBlock([self, runDbc](bool success, const QString& query, bool,
                                                                 const QBError& error) {
            if (!success || query.trimmed().isEmpty()) {
                // Nothing empty goes to the server; the loader's failure shows instead.
                const QString text = !error.isNull() ? error.localizedDescription()
                                                     : QStringLiteral("There is no query to run.");
                fc_executeOnMainThread([self, text] {
                    if (self)
                        self->showResult(QString(), nullptr, text);
                });
                return;
            }
            runQueryWith(self, runDbc, query);
        });
    });
}

MorrowPopoverResultsViewController::~MorrowPopoverResultsViewController()
{
    // The grid is a child and would be deleted by the QWidget base, when this class's part, its
    // delegate, no longer exists. Cleaning up here happens while the delegate is still whole.
    if (m_resultSetViewController)
        m_resultSetViewController->cleanup();
}

void MorrowPopoverResultsViewController::viewDidLoad()
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_resultSetViewController = new QBResultSetViewController(this);
    m_resultSetViewController->setDelegate(this);
    m_recordCountTextField = new QLabel(QStringLiteral("0 records"), this);
    m_tableTitleTextField = new QLabel(QStringLiteral("<tablename>"), this);
    for (QLabel* label : {m_recordCountTextField, m_tableTitleTextField}) {
        label->setAlignment(Qt::AlignCenter);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        label->setFixedHeight(17);
    }
    m_progressIndicator = new QProgressBar(this);
    // Equal limits put the bar into its busy state, as the length of the run isn't known.
    m_progressIndicator->setRange(0, 0);
    m_progressIndicator->setTextVisible(false);
    m_progressIndicator->setFixedSize(16, 16);
    // Clears the hidden flag a new widget starts with, so isLoading is true even before the
    // popover itself is on screen.
    m_progressIndicator->show();
}

void MorrowPopoverResultsViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    m_resultSetViewController->setGeometry(0, 32, w, std::max(0, h - 64));
    m_tableTitleTextField->setGeometry(0, 8, w, 17);
    m_recordCountTextField->setGeometry(0, h - 8 - 17, w, 17);
    // Lies over the right end of the title, which spans the full width; being created later, it is
    // drawn on top. At a width of 400 it starts at 372.
    m_progressIndicator->move(w - 12 - 16, 8 + (17 - 16) / 2);
}

void MorrowPopoverResultsViewController::disableForeignKeys()
{
    m_resultSetViewController->setEnableForeignKeys(false);
}

bool MorrowPopoverResultsViewController::isLoading() const
{
    // Asks for isHidden because isVisible would also be false whenever the popover itself isn't
    // shown.
    return !m_progressIndicator->isHidden();
}

void MorrowPopoverResultsViewController::runQuery(const QString& query)
{
    runQueryWith(QPointer<MorrowPopoverResultsViewController>(this), m_dbc, query);
}

void MorrowPopoverResultsViewController::runQueryWith(const QPointer<MorrowPopoverResultsViewController>& self,
                                                      const std::shared_ptr<MorrowDBC>& dbc, const QString& query)
{
    // Shared with the main-thread block below, which keeps the result sets alive until showResult
    // has taken them.
    auto holder = std::make_shared<QBDatabaseResultSetHelper>();
    QBError error;
    if (query.trimmed().isEmpty() || !dbc) {
        fc_executeOnMainThread([self] {
            if (self)
                self->showResult(QString(), nullptr, QStringLiteral("There is no query to run."));
        });
        return;
    }
    // The block captures locals by reference, so it relies on executeQuery running it before
    // returning; the error is read right after for the same reason.
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // One statement covering the whole text, from 0 for its full length.
            MorrowQueryDetailsList details{std::make_shared<QBQueryDetails>(query, 0, QBRange{0, query.size()})};
            client->executeQueryDetails(details, holder, {}, blockError);
        },
        QStringLiteral("MorrowPopoverResultsViewController"), dbc, &error);
    const QString errorText = error.isNull() ? QString() : error.localizedDescription();
    fc_executeOnMainThread([self, query, holder, errorText] {
        if (self)
            self->showResult(query, holder, errorText);
    });
}

void MorrowPopoverResultsViewController::showResult(const QString& query,
                                                    const std::shared_ptr<QBDatabaseResultSetHelper>& holder,
                                                    const QString& errorText)
{
    const auto& helper = m_resultSetViewController->resultSetHelper();
    if (helper)
        helper->setExecutedQuery(query);
    const QList<QBDatabaseResultSetPtr> sets = holder ? holder->resultSets() : QList<QBDatabaseResultSetPtr>();
    if (!sets.isEmpty()) {
        // Just the first result set is shown, even if the query produced several.
        const QBDatabaseResultSetPtr set = sets.first();
        m_resultSetViewController->setResultSet(set);
        m_resultSetViewController->loadViewIfNeeded();
        // The view may have loaded before the rows came: its model takes the set now.
        if (QBResultSetTableModel* model = m_resultSetViewController->tableModel())
            model->setResultSet(set);
        // Keys are loaded when the query names exactly one table. With two tables in the list, a
        // row couldn't be assigned to a single table's key, so the step is left out.
        if (set->canLoadPrimaryKeys() && helper && m_dbc) {
            MorrowQueryRangeHelper ranges(m_dbc);
            const auto tables = ranges.getTablesFromString(query, QBRange{0, query.size()}, m_dbc.get());
            if (tables && tables->size() == 1 && !tables->first().tablePath().isEmpty())
                helper->beginLoadingPrimaryKeys(tables->first().tablePath());
        }
        m_resultSetViewController->updateTableColumnsFromResultSet();
        m_resultSetViewController->updateResults(true);
        m_resultSetViewController->resizeColumnsIfNeeded(true);
        m_recordCountTextField->setText(QBResultGridTools::recordCountText(qint64(set->numberOfRows())));
    } else {
        m_recordCountTextField->setText(QStringLiteral("0 records."));
    }
    // A failure tells its reason; it never reads as an empty result.
    if (!errorText.isEmpty())
        m_recordCountTextField->setText(errorText);
    // Hidden before the signal goes out, so a receiver that asks isLoading gets false.
    m_progressIndicator->hide();
    Q_EMIT finishedLoading();
}

#include "moc_MorrowPopoverResultsViewController.cpp"
