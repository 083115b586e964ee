// The grid's find, filter and changes bars, find in results, foreign-key
// links and the cell disclosure.
#include "Grid/QBResultGridToolsState.h"

#include "Bezels/QBHighlightBezelWindowController.h"
#include "Bezels/QBSearchWrappedBezelController.h"
#include "Grid/Editing/QBResultSetEditController.h"
#include "Grid/QBFilterTableViewController.h"
#include "Grid/QBResultGridTools.h"
#include "Grid/QBResultSetTableModel.h"
#include "Grid/QBResultSetViewControllerDelegate.h"
#include "Grid/QBResultsGridChangesViewController.h"
#include "Grid/QBResultsTableView.h"
#include "Grid/QBSearchTableViewController.h"
#include "Grid/QBTableLineNumberRulerView.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowResultMessages.h>
#include <MorrowCore/Grid/MorrowResultSetViewControllerHelper.h>
#include <MorrowCore/Grid/QBResultGridSort.h>
#include <MorrowCore/Keys/MorrowResultsForeignKeyModel.h>
#include <MorrowCore/QueryLoaders/MorrowBlockQueryLoader.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBNull.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>


// An empty error hides the label and never creates one; any other text shows it. The label is
// built on the first failure and reused after that, so later calls change only its text.
void QBResultSetViewController::setReadFailure(const QString& error)
{
    loadViewIfNeeded();
    if (error.isEmpty()) {
        if (m_readFailureLabel)
            m_readFailureLabel->hide();
        return;
    }
    if (!m_readFailureLabel) {
        m_readFailureLabel = new QLabel(this);
        m_readFailureLabel->setObjectName(QStringLiteral("readFailure"));
        m_readFailureLabel->setWordWrap(true);
        m_readFailureLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_readFailureLabel->setContentsMargins(6, 3, 6, 3);
        QPalette palette = m_readFailureLabel->palette();
        palette.setColor(QPalette::WindowText, MorrowResultMessages::errorAttributes().foreground().color());
        m_readFailureLabel->setPalette(palette);
        // Inserting at the table's own index pushes the table down one place, so the message sits
        // directly above the rows and below a find or filter bar at index 0.
        if (auto* box = qobject_cast<QVBoxLayout*>(layout()))
            box->insertWidget(box->indexOf(m_table), m_readFailureLabel);
    }
    // With no result set the count falls back to 0, so the message reads "Reading stopped after 0
    // rows".
    const quint64 rows = m_resultSet ? m_resultSet->numberOfRows() : 0;
    QLocale locale = QLocale::system();
    // Clears number options that came with the system locale, such as omitted group separators, so
    // that large counts are grouped where the locale does so.
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    QString text = error.trimmed();
    // Adds a full stop only where one is missing: " disk full " becomes "disk full." and "disk
    // full." stays as it is. An error of nothing but spaces trims to empty and gets no stop.
    if (!text.isEmpty() && !text.endsWith(u'.'))
        text += u'.';
    // The three values go in through a single arg() call, which replaces the markers in one pass.
    // Chained calls would treat a "%1" inside the error text as another marker.
    m_readFailureLabel->setText(QStringLiteral("Reading stopped after %1 row%2: %3")
                                    .arg(locale.toString(qulonglong(rows)), rows == 1 ? QString() : QStringLiteral("s"), text));
    m_readFailureLabel->show();
}

QString QBResultSetViewController::readFailureText() const
{
    // isHidden() reports an explicit hide, whereas isVisible() is also false while the window
    // itself is not on screen. The text can therefore be read before the grid is shown.
    return m_readFailureLabel && !m_readFailureLabel->isHidden() ? m_readFailureLabel->text() : QString();
}

QBSearchTableViewController* QBResultSetViewController::searchController() const
{
    return tools().searchController;
}

QBFilterTableViewController* QBResultSetViewController::filterViewController() const
{
    return tools().filterViewController;
}

QBResultsGridChangesViewController* QBResultSetViewController::changesViewController() const
{
    return tools().changesViewController;
}

QWidget* QBResultSetViewController::sfContainerView() const
{
    return tools().sfContainerView;
}

double QBResultSetViewController::topConstraint() const
{
    return tools().topConstraint;
}

double QBResultSetViewController::bottomConstraint() const
{
    return tools().bottomConstraint;
}

namespace {

// The container above the table; the layout's top margin is the gap left
// when no bar shows.
QWidget* ensureContainer(QBResultSetViewController* grid, QBResultGridToolsState& state)
{
    // The container is created once, hidden and outside the grid's layout. The show methods insert
    // it at index 0 and the hide methods take it out again, so it can exist without taking up
    // space.
    if (!state.sfContainerView) {
        auto* container = new QWidget(grid);
        auto* layout = new QVBoxLayout(container);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        container->hide();
        state.sfContainerView = container;
    }
    return state.sfContainerView;
}

// Turns topConstraint into layout. With a bar shown it is the container's height and the top
// margin is 0; with none it is the top margin. The search bar's 30 gives a container 30 high, and
// the 1 set on hiding gives a margin of 1. Call it after changing topConstraint or the container's
// visibility, since it reads both.
void applyConstraints(QBResultSetViewController* grid, QBResultGridToolsState& state)
{
    auto* layout = qobject_cast<QVBoxLayout*>(grid->layout());
    if (!layout)
        return;
    QWidget* container = state.sfContainerView;
    const bool barShown = container && !container->isHidden() && layout->indexOf(container) >= 0;
    if (barShown) {
        container->setFixedHeight(int(state.topConstraint));
        layout->setContentsMargins(0, 0, 0, 0);
    } else {
        layout->setContentsMargins(0, int(state.topConstraint), 0, 0);
    }
    layout->invalidate();
    grid->updateGeometry();
}

// Makes the bar the container's sole layout item. A different bar found there is hidden but not
// destroyed, so its controller can be shown again later.
void placeInContainer(QWidget* container, QWidget* bar)
{
    auto* layout = static_cast<QVBoxLayout*>(container->layout());
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (item->widget() && item->widget() != bar)
            item->widget()->hide();
        // Deletes the layout item, not its widget. takeAt() hands ownership of the item to the
        // caller, so leaving this out would leak one item per swap.
        delete item;
    }
    bar->setParent(container);
    layout->addWidget(bar);
    // Qt hides a widget when its parent changes, so the bar has to be shown after setParent().
    bar->show();
}

} // namespace

// Hides the filter bar first, because both bars share one container and one topConstraint. Leaving
// the filter this way also rebuilds the rows and resets the delegate's label. The search
// controller is created on first use and kept for later calls.
void QBResultSetViewController::showSearchView()
{
    hideFilterView();
    QBLog(QStringLiteral("Showing search view."));
    QBResultGridToolsState& state = tools();
    if (!state.searchController) {
        state.searchController = new QBSearchTableViewController(this);
        state.searchController->setSearchTableViewControllerDelegate(this);
    }
    QWidget* container = ensureContainer(this, state);
    // Hiding a bar removes the container from the layout, so it is put back here. The indexOf()
    // test keeps it from being inserted twice when it is already in place.
    if (auto* layout = qobject_cast<QVBoxLayout*>(this->layout()); layout && layout->indexOf(container) < 0)
        layout->insertWidget(0, container);
    placeInContainer(container, state.searchController);
    container->show();
    state.topConstraint = 30;
    applyConstraints(this, state);
}

void QBResultSetViewController::hideSearchView()
{
    // Returning early when the search bar is not showing matters because the code below resets
    // topConstraint and hides the shared container, which may be holding the filter bar at that
    // moment.
    QBResultGridToolsState& state = tools();
    if (!state.searchController || state.searchController->isHidden())
        return;
    QBLog(QStringLiteral("Hiding searchView"));
    QWidget* container = state.sfContainerView;
    container->hide();
    if (auto* layout = qobject_cast<QVBoxLayout*>(this->layout()))
        layout->removeWidget(container);
    state.searchController->hide();
    // Moves the controller out of the container and back under the grid, which keeps it alive for
    // the next showSearchView(). The hide that follows leaves it explicitly hidden, which the
    // isHidden() checks elsewhere depend on.
    state.searchController->setParent(this);
    state.searchController->hide();
    state.topConstraint = 1;
    applyConstraints(this, state);
}

void QBResultSetViewController::showFilterView()
{
    QBLog(QStringLiteral("Showing filter view."));
    // Filtering needs a finished result set. While rows are still being read, the call beeps and
    // leaves the current bar as it was.
    if (!m_resultSet || !m_resultSet->finished()) {
        QBLog(QStringLiteral("Filter unavailable"));
        QApplication::beep();
        return;
    }
    QBResultGridToolsState& state = tools();
    QWidget* container = ensureContainer(this, state);
    if (auto* layout = qobject_cast<QVBoxLayout*>(this->layout()); layout && layout->indexOf(container) < 0)
        layout->insertWidget(0, container);
    // A new filter controller is built on each call, and the old one goes through deleteLater() so
    // that code still running inside it can return first. Until then placeInContainer() hides it
    // if it sits in the container.
    if (state.filterViewController)
        state.filterViewController->deleteLater();
    auto* filter = new QBFilterTableViewController(this, container);
    state.filterViewController = filter;
    placeInContainer(container, filter);
    container->show();
    const QStringList names = m_resultSet->columnNames();
    QList<qint64> types;
    // Builds one type per column name, in the same order, so the two lists passed to the bar line
    // up by index. Without a helper each column gets MorrowGridDataTypeOther.
    for (qsizetype i = 0; i < names.size(); ++i)
        types.append(m_helper ? m_helper->dataTypeForTableColumn(columnIdentifier(int(i)), QVariant())
                              : qint64(MorrowGridDataTypeOther));
    filter->initializeWithColumnNames(names, types);
    // Sizing comes after the columns are set, as the height is asked of the bar itself rather than
    // fixed like the search bar's.
    resizeFilterView();
    // The bar may be replaced and deleted within the 100 ms delay. The QPointer then reads null
    // and activation is skipped, and passing the grid as context cancels the timer if the grid is
    // destroyed first.
    QPointer<QBFilterTableViewController> kept(filter);
    QTimer::singleShot(100, this, [kept] {
        if (kept)
            kept->activate();
    });
}

// Copies the bar's required height into topConstraint and lays the grid out again. It runs when
// the bar opens and whenever its number of rows changes while visible.
void QBResultSetViewController::resizeFilterView()
{
    QBResultGridToolsState& state = tools();
    if (!state.filterViewController)
        return;
    state.topConstraint = state.filterViewController->requiredHeight();
    applyConstraints(this, state);
}

// Does nothing when no filter bar is showing, so callers such as showSearchView() can call it
// freely without causing a needless rebuild of the rows.
void QBResultSetViewController::hideFilterView()
{
    QBResultGridToolsState& state = tools();
    if (!state.filterViewController || state.filterViewController->isHidden())
        return;
    QBLog(QStringLiteral("Hiding filterView"));
    QWidget* container = state.sfContainerView;
    container->hide();
    if (auto* layout = qobject_cast<QVBoxLayout*>(this->layout()))
        layout->removeWidget(container);
    state.filterViewController->hide();
    state.filterViewController->setParent(this);
    state.filterViewController->hide();
    state.topConstraint = 1;
    applyConstraints(this, state);
    // The rows come back whole once the bar is gone.
    updateFilteredSortedTableSet();
    if (m_table)
        m_table->viewport()->update();
    if (m_ruler)
        m_ruler->updateLines();
    if (m_delegate) {
        m_delegate->resultSetViewControllerDisplayLabel(this, QString());
        // Null is passed outright instead of activeFilter(), because the controller outlives the
        // hide and could still return its current model.
        m_delegate->resultSetViewControllerAppliedFilter(this, nullptr);
    }
}

// Brings back a saved state of the bar. When visible, the bar is opened before the model is loaded
// into it, since showFilterView() replaces the controller and would discard anything restored
// earlier. When not visible, the bar is hidden and its controller, if there is one, is cleared.
void QBResultSetViewController::restoreFilter(const std::shared_ptr<QBFilterTableViewFilterModel>& filter, bool visible)
{
    if (visible) {
        showFilterView();
        // showFilterView() returns without creating a bar when the result set is unfinished, so
        // the controller can still be null here.
        if (filterViewController() && filter)
            filterViewController()->restoreFilter(*filter);
    } else {
        hideFilterView();
        if (filterViewController())
            filterViewController()->onClear();
    }
}

bool QBResultSetViewController::filterVisible() const
{
    // The controller stays alive after hiding, so its existence alone does not mean that the bar
    // is on screen.
    return filterViewController() && !filterViewController()->isHidden();
}

std::shared_ptr<QBFilterTableViewFilterModel> QBResultSetViewController::activeFilter() const
{
    return filterViewController() ? filterViewController()->currentFilter() : nullptr;
}

bool QBResultSetViewController::hasActiveFilter() const
{
    // Goes to m_tools directly and treats a null state as having no filter.
    const QBFilterTableViewController* filter = m_tools ? m_tools->filterViewController.data() : nullptr;
    return filter && filter->hasActiveFilter();
}

// Narrows a list of row indexes to those matching the filter. An empty optional stands for the
// whole result set and comes back empty when no filter applies, so callers must not read it as "no
// rows".
std::optional<std::vector<quint64>> QBResultSetViewController::filteredRows(std::optional<std::vector<quint64>> rows) const
{
    if (!hasActiveFilter() || !m_resultSet)
        return rows;
    // A list {4, 7} gives a count of 2 and a pointer to the list. With no list, a result set of
    // 500 rows gives 500 and a null pointer.
    const quint64 count = rows ? quint64(rows->size()) : m_resultSet->numberOfRows();
    return QBResultGridFilterIndex(*m_resultSet, count, rows ? &*rows : nullptr,
                                   filterViewController()->filterLogic().matcherPerWorker());
}

// Shows the changes bar at the bottom of the grid, creating it on first use. Calling it again is
// harmless: the bar is taken out of the layout and added back as the last item, 32 high.
void QBResultSetViewController::addChangesViewController()
{
    QBResultGridToolsState& state = tools();
    state.bottomConstraint = 32;
    if (!state.changesViewController)
        state.changesViewController =
            new QBResultsGridChangesViewController(editController(), this);
    auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
    if (layout) {
        layout->removeWidget(state.changesViewController);
        layout->addWidget(state.changesViewController);
    }
    state.changesViewController->setFixedHeight(int(state.bottomConstraint));
    state.changesViewController->show();
    // Hands over a helper that setPendingChangesHelper() may have stored before the bar existed.
    state.changesViewController->setUpdateHelper(state.pendingChanges);
}

// The helper is kept in the state even when there is no bar yet, and addChangesViewController()
// passes it on later. A null helper is stored and forwarded in the same way.
void QBResultSetViewController::setPendingChangesHelper(std::shared_ptr<QBResultSetUpdateValueHelper> helper)
{
    tools().pendingChanges = std::move(helper);
    if (tools().changesViewController)
        tools().changesViewController->setUpdateHelper(tools().pendingChanges);
}

void QBResultSetViewController::hideChangesViewController()
{
    // With no tool state there can be no bar to hide, so the call ends before touching tools().
    if (!m_tools)
        return;
    QBResultGridToolsState& state = tools();
    state.bottomConstraint = 0;
    if (!state.changesViewController)
        return;
    state.changesViewController->hide();
    if (auto* layout = qobject_cast<QVBoxLayout*>(this->layout()))
        layout->removeWidget(state.changesViewController);
}

void QBResultSetViewController::resultTableViewToggleFinder(QBResultsTableView* table)
{
    // Without a search type the request means searching cell contents.
    resultTableViewToggleFinder(table, QBSearchTableViewController::SearchContents);
}

// Opens the find bar for the given type. If it already shows that type it stays open and is merely
// activated again; if it shows another type it is hidden and reopened first.
void QBResultSetViewController::resultTableViewToggleFinder(QBResultsTableView*, qint32 searchType)
{
    hideFilterView();
    QBSearchTableViewController* search = searchController();
    if (search && !search->isHidden() && search->searchType() != searchType)
        hideSearchView();
    // The controller is fetched again because showSearchView() creates it on first use, and
    // hideSearchView() just above may have changed its visibility.
    if (!searchController() || searchController()->isHidden())
        showSearchView();
    searchController()->setSearchType(searchType);
    searchController()->activate();
}

void QBResultSetViewController::searchTableViewControllerFinished(QBSearchTableViewController*)
{
    hideSearchView();
    if (m_table)
        m_table->setFocus();
}

void QBResultSetViewController::filterTableViewControllerFinished(QBFilterTableViewController*)
{
    hideFilterView();
    if (m_table)
        m_table->setFocus();
}

// Clearing the rules restores the rows and blanks the label but leaves the bar open, unlike
// filterTableViewControllerFinished().
void QBResultSetViewController::filterTableViewControllerClearFilters(QBFilterTableViewController*)
{
    updateFilteredSortedTableSet();
    if (m_table)
        m_table->viewport()->update();
    if (m_ruler)
        m_ruler->updateLines();
    if (m_delegate)
        m_delegate->resultSetViewControllerDisplayLabel(this, QString());
}

void QBResultSetViewController::filterTableViewControllerNumberOfRowsChanged(QBFilterTableViewController*)
{
    // Row changes in a hidden bar must not alter topConstraint, which then serves as the grid's
    // top margin.
    if (filterVisible())
        resizeFilterView();
}

void QBResultSetViewController::filterTableViewControllerApplyFilter(QBFilterTableViewController*)
{
    // The selection refers to displayed row positions. Filtering changes which record sits at each
    // position, so an old selection would point at other data.
    deselectAll();
    updateFilteredSortedTableSet();
    if (m_table)
        m_table->viewport()->update();
    if (m_ruler)
        m_ruler->updateLines();
    // A rebuild on a worker reports when its rows are shown.
    if (m_rebuildProgress.isNull())
        reportFilteredRowCount();
}

// Gives the delegate the text for the label, or an empty one when no filter is active. One match
// in 200 records reads "Filtered result set contains 1 entry (of 200)."
void QBResultSetViewController::reportFilteredRowCount()
{
    if (!m_delegate)
        return;
    if (!hasActiveFilter()) {
        m_delegate->resultSetViewControllerDisplayLabel(this, QString());
        return;
    }
    const quint64 shown = resultTableRowCount();
    QBLog(QStringLiteral("Filter resulted in %1 rows.").arg(shown));
    const QString entries = shown == 1 ? QStringLiteral("entry") : QStringLiteral("entries");
    // With a row limit in force the total is marked "shown", for example "3 entries (of 500
    // shown)".
    if (m_shownRowLimit > 0) {
        // The rule saw only the rows shown, not the rest of the table.
        QLocale locale = QLocale::system();
        locale.setNumberOptions(QLocale::DefaultNumberOptions);
        m_delegate->resultSetViewControllerDisplayLabel(
            this, QStringLiteral("Filtered result set contains %1 %2 (of %3 shown).")
                      .arg(QString::number(shown), entries, locale.toString(qulonglong(totalRecordsCount()))));
        return;
    }
    m_delegate->resultSetViewControllerDisplayLabel(
        this, QStringLiteral("Filtered result set contains %1 %2 (of %3).")
                  .arg(QString::number(shown), entries, QString::number(totalRecordsCount())));
}

// Passes on the filter as it now stands, or null when there is no controller. The rows are not
// rebuilt here; that happens when the filter is applied or cleared.
void QBResultSetViewController::filterTableViewControllerChanged(QBFilterTableViewController*)
{
    if (m_delegate)
        m_delegate->resultSetViewControllerAppliedFilter(this, activeFilter());
}

// Find in results

qint64 QBResultSetViewController::searchColumnCurrentIndex() const
{
    return tools().searchColumnCurrentIndex;
}

int QBResultSetViewController::searchWrappedBezelCount() const
{
    return tools().searchWrappedBezels;
}

// Empty text finds nothing and leaves the selection alone. Any type other than SearchContents
// searches the column names.
bool QBResultSetViewController::searchForString(const QString& text, bool searchForward, qint32 searchType)
{
    if (text.isEmpty())
        return false;
    return searchType == QBSearchTableViewController::SearchContents ? searchContentsForString(text, searchForward)
                                                                     : searchColumnsForString(text, searchForward);
}

namespace {
void showWrappedBezel(QBResultSetViewController* grid)
{
    const QPoint center = grid->mapToGlobal(QPoint(grid->width() / 2, grid->height() / 2));
    QBSearchWrappedBezelController::displayFloatingPanelAt(center, grid);
}
} // namespace

// Searches the displayed rows, so records removed by a filter are not found. A hit becomes the new
// selection, which is also where the next search starts; repeated calls therefore step from match
// to match.
bool QBResultSetViewController::searchContentsForString(const QString& text, bool searchForward)
{
    const qint64 rows = qint64(resultTableRowCount());
    if (rows == 0 || !m_resultSet) {
        QBLog(QStringLiteral("No search entries. Unable to search."));
        return false;
    }
    QBLog(QStringLiteral("Want to search for: %1").arg(text));
    QBLogHelper::sharedInstance().logEvent(searchForward ? QStringLiteral("ResultSetViewController-SearchForward")
                                                         : QStringLiteral("ResultSetViewController-SearchBackwards"),
                                           std::nullopt);
    const qint64 columns = qint64(m_resultSet->columnCount());
    const QList<QBRowAndCol> selected = m_table->selectedCells();
    // With several cells selected the first one is the starting point. With none, the search
    // helper gets no start and picks its own.
    const std::optional<QBRowAndCol> start = selected.isEmpty() ? std::nullopt : std::optional(selected.first());
    auto match = [&](qint64 row, qint64 column) {
        const QVariant value = cellDataRowForIndex(quint64(row), quint64(column));
        // Null and missing cells never match, even if the grid draws some placeholder text for
        // them.
        if (!value.isValid() || isQBNull(value))
            return false;
        // Stored cells match the text the grid shows; edited cells their value.
        QVariant shown = value;
        // String values are compared as they are. Others are turned into text by the helper, or by
        // the model when there is no helper; if the helper yields no text the cell is compared as
        // an empty string.
        if (m_helper && value.metaType().id() != QMetaType::QString)
            shown = m_helper->stringValueForObject(value, column, false, false).value_or(QString());
        else if (m_model && value.metaType().id() != QMetaType::QString)
            shown = m_model->displayText(quint64(row), quint64(column));
        return QBResultGridTools::doesEntryMatch(shown, text);
    };
    bool wrapped = false;
    const std::optional<QBRowAndCol> found =
        searchForward ? QBResultGridTools::searchForward(rows, columns, start, match, &wrapped)
                      : QBResultGridTools::searchBackwards(rows, columns, start, match, &wrapped);
    if (!found)
        return false;
    // The wrap is counted and announced only once a match is known, so a search that finds nothing
    // shows no panel.
    if (wrapped) {
        ++tools().searchWrappedBezels;
        showWrappedBezel(this);
    }
    m_table->deselectAll();
    m_table->selectRowColumn(found->row(), found->col());
    m_table->scrollTo(m_model->index(int(found->row()), int(found->col())));
    m_table->viewport()->update();
    return true;
}

// Looks through column names, starting from the index remembered by the previous column search
// rather than from the selected cell. It works without any rows, as only the headers are needed.
bool QBResultSetViewController::searchColumnsForString(const QString& text, bool searchForward)
{
    const QStringList names = m_resultSet ? m_resultSet->columnNames() : QStringList();
    if (names.isEmpty()) {
        QBLog(QStringLiteral("No search entries. Unable to search."));
        return false;
    }
    QBLog(QStringLiteral("Want to search columns for: %1").arg(text));
    QBResultGridToolsState& state = tools();
    bool wrapped = false;
    const std::optional<qint64> found =
        QBResultGridTools::searchColumns(names, text, searchForward, state.searchColumnCurrentIndex, &wrapped);
    if (!found)
        return false;
    if (wrapped) {
        ++state.searchWrappedBezels;
        showWrappedBezel(this);
    }
    const int column = int(*found);
    // Scrolling to a cell needs a row to index. In an empty grid the scroll bar is set instead: a
    // column at viewport position 300 with the bar at 200 lies at 500, so the current value has to
    // be added.
    if (m_model->rowCount() > 0)
        m_table->scrollTo(m_model->index(0, column));
    else
        m_table->horizontalScrollBar()->setValue(m_table->columnViewportPosition(column) +
                                                 m_table->horizontalScrollBar()->value());
    QHeaderView* header = m_table->horizontalHeader();
    // The position is read after scrolling, since it is relative to the visible part of the header
    // and would otherwise place the highlight where the column used to be.
    const int x = header->sectionViewportPosition(column);
    // Keeps the highlight within the table: a column 900 wide in a viewport 600 wide gets a width
    // of 600.
    const int width = std::min(header->sectionSize(column), m_table->viewport()->width());
    const QPoint topLeft = header->mapToGlobal(QPoint(x, 0));
    QBHighlightBezelWindowController::displayFloatingPanelAt(topLeft, QSize(width, header->height()), this);
    m_table->viewport()->update();
    // Stored only after a hit, so a failed search leaves the next one starting from the same
    // column.
    state.searchColumnCurrentIndex = *found;
    m_model->setHeaderTextColor(column, QColor(Qt::yellow));
    header->viewport()->update();
    return true;
}

// Foreign-key links and the disclosure

bool QBResultSetViewController::enableForeignKeys() const
{
    return tools().enableForeignKeys;
}

// Turning links off also drops the loaded keys. Turning them on again loads nothing by itself;
// loadedForeignKeys() has to deliver them.
void QBResultSetViewController::setEnableForeignKeys(bool enable)
{
    tools().enableForeignKeys = enable;
    if (!enable)
        tools().foreignKeys.clear();
}

void QBResultSetViewController::loadedForeignKeys(const QList<std::shared_ptr<MorrowResultsForeignKeyModel>>& keys)
{
    QBResultGridToolsState& state = tools();
    // Keys can arrive after links were turned off, in which case they are discarded.
    if (!state.enableForeignKeys) {
        state.foreignKeys.clear();
        return;
    }
    // An empty list does not replace keys that are already held.
    if (!keys.isEmpty())
        state.foreignKeys = keys;
}

const QList<std::shared_ptr<MorrowResultsForeignKeyModel>>& QBResultSetViewController::foreignKeys() const
{
    return tools().foreignKeys;
}

// Decides which cell counts as focused. The cell recorded for the disclosure comes first, then the
// one selected by keyboard, then the one under the mouse, so moving the mouse does not shift focus
// from an open editor.
std::optional<QBRowAndCol> QBResultSetViewController::mainRowAndCol() const
{
    if (tools().editorPopoverRowAndCol)
        return tools().editorPopoverRowAndCol;
    if (!m_table)
        return std::nullopt;
    if (const auto cell = m_table->keyboardSelectedRowAndCell())
        return cell;
    return m_table->mouseOverRowAndCol();
}

std::optional<QBRowAndCol> QBResultSetViewController::editorPopoverRowAndCol() const
{
    return tools().editorPopoverRowAndCol;
}

void QBResultSetViewController::clearEditorPopoverRowAndCol()
{
    // Takes the same lock that displayDisclosureForRow() holds while recording the cell.
    const std::lock_guard<std::mutex> lock(tools().popoverLock);
    tools().editorPopoverRowAndCol.reset();
}

// The column is ignored: editability is decided for the result set as a whole plus the row, which
// must lie within the displayed rows.
bool QBResultSetViewController::canEditTableColumn(int, quint64 row) const
{
    // Edits need the table's keys, a writable connection and a finished set.
    if (!m_resultSet || !m_resultSet->finished() || (m_dbc && m_dbc->readOnly()) || m_targetTablePath.isEmpty())
        return false;
    const auto keys = m_resultSet->primaryKeyColumnIndexes();
    return keys.has_value() && row < resultTableRowCount();
}

// Reads the stored value through rowIndexForDisplayedRow(), because sorting or filtering can make
// a displayed row differ from its index in the result set. A missing row or a column beyond the
// record gives an invalid value.
bool QBResultSetViewController::showsDisclosureButton(quint64 row, int column) const
{
    if (!m_resultSet || !m_table)
        return false;
    const auto stored = m_resultSet->dataRowForIndex(rowIndexForDisplayedRow(row));
    const QVariant value =
        stored && quint64(column) < stored->count() ? stored->objectAtIndex(column) : QVariant();
    const qint64 type = m_helper ? m_helper->dataTypeForTableColumn(columnIdentifier(column), value)
                                 : qint64(MorrowGridDataTypeOther);
    if (!QBResultGridTools::wantsDisclosureButton(type, value))
        return false;
    // The button belongs to the focused cell alone and disappears during a drag.
    const auto focused = mainRowAndCol();
    if (!focused || focused->row() != qint64(row) || focused->col() != column || m_table->isDragging())
        return false;
    // A null cell that cannot be edited has nothing to view and nothing to change. In an editable
    // cell the button stays, so a value can be entered.
    if (!canEditTableColumn(column, row) && (!value.isValid() || isQBNull(value)))
        return false;
    return true;
}

std::shared_ptr<MorrowResultsForeignKeyModel> QBResultSetViewController::foreignKeyForColumn(quint64 row,
                                                                                              int column) const
{
    const QBResultGridToolsState& state = tools();
    if (state.foreignKeys.isEmpty() || !m_resultSet || !m_model)
        return nullptr;
    const auto stored = m_resultSet->dataRowForIndex(rowIndexForDisplayedRow(row));
    // A newly added row offers no link.
    if (!stored || stored->isNewRow())
        return nullptr;
    const QString name = m_model->headerData(column, Qt::Horizontal).toString();
    std::shared_ptr<MorrowResultsForeignKeyModel> found;
    // The loop does not stop at the first hit, so when a column belongs to several keys the last
    // one in the list is returned. Matching goes by the header's text.
    for (const auto& key : state.foreignKeys) {
        if (key && key->isColumnPartOfForeignKey(name))
            found = key;
    }
    return found;
}

// Builds a query for the record the key points to and asks the delegate to open it in a new tab.
// It returns quietly if the key, connection, escaper or delegate is missing.
void QBResultSetViewController::openForeignKey(const std::shared_ptr<MorrowResultsForeignKeyModel>& key, quint64 row)
{
    if (!key || !m_resultSet || !m_dbc || !m_table)
        return;
    const auto escaper = m_dbc->escaper();
    if (!escaper)
        return;
    const auto stored = m_resultSet->dataRowForIndex(rowIndexForDisplayedRow(row));
    QVariantList values;
    if (stored) {
        // The whole record is collected, not just the clicked cell, so that the query builder can
        // look up each column of a key that spans several.
        for (quint64 i = 0; i < stored->count(); ++i)
            values.append(stored->objectAtIndex(qint64(i)));
    }
    const QString query = QBResultGridTools::foreignKeyQuery(*escaper, *key, m_table->columnTitles(), values);
    if (!m_delegate)
        return;
    // The query text is captured by value because the loader may run the block after this method
    // has returned.
    auto loader = MorrowQueryLoader::queryLoaderWithBlock([query](QBError*) { return query; }, m_dbc);
    // The target path is joined with dots, so "main" and "users" become "main.users".
    m_delegate->resultSetViewControllerRequestsNewTab(this, loader, true, key->targetTablePath().join(u'.'));
}

// Opens the disclosure for the clicked cell once the click proves usable. A negative row or column
// means no cell was hit, and a drag or a selection of two or more cells is turned away; each of
// these cases is logged.
void QBResultSetViewController::cellDisclosureButtonAction()
{
    if (!m_table)
        return;
    if (m_table->clickedRow() < 0) {
        QBLog(QStringLiteral("cellDisclosureButtonAction no row."));
        return;
    }
    if (m_table->clickedColumn() < 0) {
        QBLog(QStringLiteral("cellDisclosureButtonAction no column."));
        return;
    }
    if (m_table->isDragging()) {
        QBLog(QStringLiteral("cellDisclosureButtonAction isDragging."));
        return;
    }
    if (m_table->selectedCellCount() >= 2) {
        QBLog(QStringLiteral("cellDisclosureButtonAction selectedCellCount."));
        return;
    }
    displayDisclosureForRow(quint64(m_table->clickedRow()), int(m_table->clickedColumn()));
}

void QBResultSetViewController::setDisclosureOpener(std::function<void(const DisclosureRequest&)> opener)
{
    tools().disclosureOpener = std::move(opener);
}

// Records the cell, picks an editor from its type and value, and passes a filled request to the
// opener. Without an opener nothing is displayed.
void QBResultSetViewController::displayDisclosureForRow(quint64 row, int column)
{
    QBLog(QStringLiteral("displayDisclosureForRow (%1,%2)").arg(QString::number(row), QString::number(column)));
    QBResultGridToolsState& state = tools();
    {
        // The inner block releases the lock before the opener runs. popoverLock is a plain mutex,
        // so an opener that called clearEditorPopoverRowAndCol() while it was still held would
        // deadlock.
        const std::lock_guard<std::mutex> lock(state.popoverLock);
        state.editorPopoverRowAndCol = QBRowAndCol(qint64(row), column);
    }
    const QVariant value = cellDataRowForIndex(row, quint64(column));
    const qint64 type = m_helper ? m_helper->dataTypeForTableColumn(columnIdentifier(column), value)
                                 : qint64(MorrowGridDataTypeOther);
    const QBResultGridTools::DisclosureChoice choice = QBResultGridTools::disclosureChoice(type, value);
    if (choice.editor == QBResultGridTools::DisclosureEditor::None)
        return;
    DisclosureRequest request;
    request.row = row;
    request.column = column;
    request.editor = int(choice.editor);
    request.highlighter = int(choice.highlighter);
    request.text = choice.text;
    request.value = value;
    // A cell that cannot be edited can still be opened for viewing, with the request marked
    // read-only.
    request.readOnly = !canEditTableColumn(column, row);
    if (state.disclosureOpener)
        state.disclosureOpener(request);
}
