/*
 * Drives the result grid: it builds the table on first show, follows a result set while rows
 * arrive, and keeps sorting, filtering, column order and widths in step with the model. A timer
 * and the set's notifications lead to reloadTable until one final update, after which header
 * clicks may sort. The header's sort indicator holds the wanted sort, while m_shownSort and
 * m_shownFilter describe the rows on screen. Large sets are sorted and filtered on a background
 * queue, and a generation number decides whether the result is still wanted. Widgets and the model
 * are touched on the main thread, to which background work returns through fc_executeOnMainThread.
 */
#include "Grid/QBResultSetViewController.h"

#include "Grid/QBDisclosureTextFieldCell.h"
#include "Grid/Editing/QBResultSetEditController.h"
#include "Grid/QBResultSetTableModel.h"
#include "Grid/QBResultSetViewControllerDelegate.h"
#include "Grid/QBResultsGridChangesViewController.h"
#include "Grid/QBResultsTableView.h"
#include "Grid/QBTableLineNumberRulerView.h"
#include "Sheets/QBProgressWindowController.h"

#include <MorrowCore/Grid/MorrowResultSetViewControllerHelper.h>
#include <MorrowCore/Grid/QBResultGridSort.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/Preferences/QBNumberFormatter.h>
#include <MorrowHelpers/Controls/Toasts/ToastManager.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Timing/MachTimer.h>

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLocale>
#include <QSignalBlocker>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace {

// Booleans count as numbers here, so their columns are right-aligned along with integers and
// decimals.
bool isNumericType(qint64 type)
{
    return type == MorrowGridDataTypeBoolean || type == MorrowGridDataTypeInteger ||
           type == MorrowGridDataTypeDecimal;
}

// Without a connector's helper, the first row's value tells.
qint64 dataTypeOfValue(const QVariant& value)
{
    switch (QBVariant::numberKind(value)) {
    case QBVariant::NumberKind::Boolean:
        return MorrowGridDataTypeBoolean;
    case QBVariant::NumberKind::Signed:
    case QBVariant::NumberKind::Unsigned:
        return MorrowGridDataTypeInteger;
    case QBVariant::NumberKind::Floating:
    case QBVariant::NumberKind::Decimal:
        return MorrowGridDataTypeDecimal;
    case QBVariant::NumberKind::None:
        break;
    }
    // Whatever has no number kind counts as text, which keeps its column left-aligned.
    return MorrowGridDataTypeText;
}

} // namespace

QBResultSetViewController::QBResultSetViewController(QWidget* parent) : QWidget(parent), m_self(this)
{
    // The tick runs from creation on, before the view exists.
    m_updateResultsTimer.setInterval(250);
    connect(&m_updateResultsTimer, &QTimer::timeout, this, &QBResultSetViewController::onUpdateResults);
    m_updateResultsTimer.start();
}

QBResultSetViewController::~QBResultSetViewController()
{
    // cleanup may have removed the observer already; the flag keeps it from being removed twice.
    if (m_observingPreferences)
        QBNotificationCenter::defaultCenter().removeObserver(m_preferencesObserver);
    // An open cell editor commits as the child widgets go; by then the edits
    // must no longer reach this half-destroyed grid.
    delete m_editController;
    m_editController = nullptr;
}

void QBResultSetViewController::setResultSet(std::shared_ptr<QBDatabaseResultSet> resultSet)
{
    // Compared before the move below, which replaces the old pointer. Giving the same set again
    // must not restart the timer or clear the finished mark.
    const bool changed = resultSet != m_resultSet;
    if (changed) {
        // A grid given a new set (a Data tab's next table) shows it as it comes too.
        m_resultSetUpdatedAndFinished = false;
        m_rowsShown = false;
        if (!m_updateResultsTimer.isActive())
            m_updateResultsTimer.start();
    }
    m_resultSet = std::move(resultSet);
    // The helper reads column types and keys from the set shown, not from one
    // a reload replaced that something else still holds.
    if (m_helper && m_resultSet && (changed || !m_helper->resultSet()))
        m_helper->setResultSet(m_resultSet);
}

void QBResultSetViewController::setResultSetHelper(std::shared_ptr<MorrowResultSetViewControllerHelper> helper)
{
    m_helper = std::move(helper);
    // A helper that already holds a set keeps it here; only setResultSet replaces it, when the
    // grid's own set changes.
    if (m_helper && m_resultSet && !m_helper->resultSet())
        m_helper->setResultSet(m_resultSet);
    // A helper given after the view loaded shows numbers as the settings say too.
    applyNumberFormatter();
}

void QBResultSetViewController::applyNumberFormatter()
{
    if (m_helper)
        m_helper->setNumericFormatter(std::make_shared<QBNumberFormatter>(
            MorrowApplicationPreferences::sharedInstance().resultGridPreferences().generateResultsGridNumberFormatter()));
}

// The exchange lets one of several hand-overs queue a call: ten arriving before the main thread
// gets round to it cause one update. Once m_rowsShown says the first screen is full, further rows
// are left to the timer.
void QBResultSetViewController::resultSetDidReceiveRows()
{
    if (m_rowsShown.load() || m_firstRowsQueued.exchange(true))
        return;
    fc_executeOnMainThread(m_self, [this] {
        // Cleared before the update, so rows handed over while it runs can queue another.
        m_firstRowsQueued = false;
        if (!m_viewLoaded || !m_resultSet || m_resultSet->finished())
            return;
        updateResultsIfScrolledToEnd();
    });
}

void QBResultSetViewController::resultSetDidFinish()
{
    fc_executeOnMainThread(m_self, [this] {
        // An active timer means the final update has not run yet, since onUpdateResults stops it.
        // Calling that directly saves waiting up to 250 ms for the next tick.
        if (m_viewLoaded && m_updateResultsTimer.isActive())
            onUpdateResults();
    });
}

void QBResultSetViewController::loadViewIfNeeded()
{
    if (m_viewLoaded)
        return;
    // Set before anything is built, so a nested call returns at once instead of building a second
    // table.
    m_viewLoaded = true;
    MachTimer timer;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 1, 0, 0);
    layout->setSpacing(0);
    m_table = new QBResultsTableView(this);
    m_model = new QBResultSetTableModel(this);
    m_model->setResultSet(m_resultSet);
    m_model->setResultSetHelper(m_helper);
    m_table->setResultTableViewDelegate(this);
    m_table->setModel(m_model);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setWordWrap(false);
    QHeaderView* header = m_table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setMinimumSectionSize(25);
    header->setSectionsMovable(true);
    // Clicks stay off until updateSortDescriptors turns them on, so a set that is still loading is
    // not sorted by a click.
    header->setSectionsClickable(false);
    header->setSortIndicatorShown(false);
    // Done before the signal is connected below, so clearing the indicator starts no sort.
    header->setSortIndicator(-1, Qt::DescendingOrder);
    connect(header, &QHeaderView::sortIndicatorChanged, this, [this] { sortDescriptorsDidChange(); });
    connect(header, &QHeaderView::sectionMoved, this,
            [this](int, int oldVisual, int newVisual) { tableViewColumnDidMove(oldVisual, newVisual); });
    layout->addWidget(m_table);

    // The rows stay hidden until the first column sizing.
    m_table->hide();
    updateTableColumnsFromResultSet();
    if (timer.elapsedSeconds() > 0.5)
        QBLog(QStringLiteral("QBResultSetViewController column loop took %1").arg(timer.elapsedSeconds(), 0, 'f', 2));
    m_ruler = new QBTableLineNumberRulerView(m_table);
    m_ruler->setOnTopBlock([this](QWidget*, const QPoint& point) { showContextMenu(m_table, point); });
    setUpTools();
    // Has no effect until showEvent has set m_inWindow; on a first show the sizing happens there,
    // just before the table appears.
    resizeColumnsIfNeeded(false);
    QBLogHelper::sharedInstance().logErrorMessage(
        QStringLiteral("Result set initialization"),
        QStringLiteral("com.morrow.bench.slow.qbresultsetviewcontroller.initialize"),
        QVariantMap{{QStringLiteral("ColumnCount"), m_resultSet ? m_resultSet->columnCount() : 0},
                    {QStringLiteral("RowCount"), m_resultSet ? m_resultSet->numberOfRows() : 0}},
        timer.elapsedSeconds(), 0.5);
    if (m_resultSet && m_resultSet->finished())
        m_ruler->updateLines(true);
    editController()->viewDidLoad();

    // Comes after the ruler is made, because themeChanged colours the ruler as well as the table
    // and model. It also sets the font and row height for the first time.
    preferencesChanged();
    QPointer<QBResultSetViewController> self(this);
    m_preferencesObserver = QBNotificationCenter::defaultCenter().addObserver(
        MorrowApplicationPreferences::notificationName(), this, [self](const QBNotification&) {
            if (self)
                self->preferencesChanged();
        });
    m_observingPreferences = true;
}

void QBResultSetViewController::updateTableColumnsFromResultSet()
{
    if (!m_model)
        return;
    // The model reads its columns first: the header theme and the alignments both depend on them.
    m_model->reload();
    m_table->updateHeaderTheme(true);
    updateColumnAlignments();
}

bool QBResultSetViewController::isDarkPalette() const
{
    const QPalette& p = palette();
    // A window of lightness 30 under text of 220 is dark; equal values count as light.
    return p.color(QPalette::Window).lightness() < p.color(QPalette::WindowText).lightness();
}

void QBResultSetViewController::themeChanged()
{
    if (!m_table)
        return;
    const QPalette& p = palette();
    const bool dark = isDarkPalette();
    m_model->setTextColor(p.color(QPalette::Text));
    QColor nullColor = p.color(QPalette::Text);
    // NULL is drawn in the normal text colour at 45 percent opacity, so it follows light and dark
    // palettes alike.
    nullColor.setAlphaF(0.45f);
    m_model->setNullColor(nullColor);
    m_table->setCellHighlightColor(QColor());
    m_ruler->setBackgroundColor(dark ? p.color(QPalette::Base).lighter(130) : QColor());
    m_ruler->setTextColor(dark ? QColor::fromRgbF(0.62f, 0.62f, 0.62f) : QColor::fromRgbF(0.42f, 0.42f, 0.42f));
    m_ruler->setSelectedTextColor(p.color(QPalette::Highlight));
    m_table->updateHeaderTheme(true);
    m_table->viewport()->update();
}

void QBResultSetViewController::preferencesChanged()
{
    if (!m_table)
        return;
    themeChanged();
    const MorrowResultGridPreferences& preferences =
        MorrowApplicationPreferences::sharedInstance().resultGridPreferences();
    // Qt draws both grid directions or none.
    m_table->setShowGrid(preferences.resultsGridHasHorizontalGrid() || preferences.resultsGridHasVerticalGrid());
    m_table->setAlternatingRowColors(preferences.resultsGridAlternateRowColors());
    // Must be set before updateResultGridRowHeight, which measures m_font; widthCap and
    // calculateMaxWidth use the same font for column widths.
    m_font = preferences.generateFont();
    m_table->setFont(m_font);
    updateResultGridRowHeight();
    applyNumberFormatter();
    updateColumnAlignments();
    m_table->viewport()->update();
}

// Rebuilds the whole list by result-set column. Without a helper the type comes from the first
// row's value, so reloadTable runs this again whenever there are rows.
void QBResultSetViewController::updateColumnAlignments()
{
    if (!m_model || !m_resultSet)
        return;
    const bool right = MorrowApplicationPreferences::sharedInstance().resultGridPreferences().resultsGridRightAlignNumerics();
    const quint64 columns = m_resultSet->columnCount();
    std::vector<Qt::Alignment> alignments(size_t(columns), Qt::AlignLeft | Qt::AlignVCenter);
    if (right) {
        for (quint64 column = 0; column < columns; ++column) {
            const qint64 type = m_helper ? m_helper->dataTypeForTableColumnIndex(qint64(column), QVariant())
                                         : dataTypeOfValue(m_resultSet->cellAt(0, column));
            if (isNumericType(type))
                alignments[size_t(column)] = Qt::AlignRight | Qt::AlignVCenter;
        }
    }
    m_model->setColumnAlignments(std::move(alignments));
}

void QBResultSetViewController::updateResultGridRowHeight()
{
    const quint64 padding = MorrowApplicationPreferences::sharedInstance().resultGridPreferences().resultsGridRowPadding();
    m_rowHeight = QBResultsTableView::heightRequiredForFont(m_font, padding);
    const int height = int(std::lround(m_rowHeight));
    // Compares whole pixels, as the header stores them: a needed height of 21.5 rounds to 22, and
    // a ruler already at 22 is left alone, sparing a relayout of the table.
    if (m_ruler && m_ruler->defaultSectionSize() != height) {
        m_ruler->setMinimumSectionSize(1);
        // Every row changes at once: told row by row, the table would queue a
        // repaint per row (a signal and 4 bytes each); one relayout does it.
        {
            const QSignalBlocker blocker(m_ruler);
            m_ruler->setDefaultSectionSize(height);
        }
        // With the header's signals blocked the table has not heard of the new height, so it must
        // be told to lay out its rows again.
        m_table->doItemsLayout();
        m_ruler->viewport()->update();
    }
}

double QBResultSetViewController::minHeight() const
{
    const double h = m_table ? m_table->horizontalHeader()->sizeHint().height() : 0;
    return resultTableRowCount() > 0 ? h + m_rowHeight : h;
}

// With a header of 24 and rows of 20, an empty grid asks for 59, three rows for 99 and fifty rows
// for 184: past eight rows the height stops growing and the extra 15 is left out.
double QBResultSetViewController::calculatedHeight() const
{
    const double h = m_table ? m_table->horizontalHeader()->sizeHint().height() : 0;
    const double r = m_rowHeight;
    const quint64 n = resultTableRowCount();
    if (n == 0)
        return h + r + 15;
    if (n <= 8)
        return double(n) * r + h + 15;
    return h + 8 * r;
}

// A scroll value of 120 beside a ruler 40 wide gives 160.
double QBResultSetViewController::horizontalOffset() const
{
    if (!m_table)
        return 0;
    return m_table->horizontalScrollBar()->value() + (m_ruler ? m_ruler->width() : 0);
}

// Widths run from left to right as shown, not by logical index; restoreUserColumnSizes applies its
// stored list in the same order.
QList<double> QBResultSetViewController::columnWidths() const
{
    QList<double> widths;
    if (!m_table)
        return widths;
    const QHeaderView* header = m_table->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual)
        widths.append(header->sectionSize(header->logicalIndex(visual)));
    return widths;
}

void QBResultSetViewController::reset()
{
    if (!m_table)
        return;
    // Clearing the indicator does not restore the rows by itself: sortDescriptorsDidChange ignores
    // an empty sort, hence the explicit rebuild below.
    setSortDescriptor(std::nullopt);
    // The rows go back to their stored order with the header.
    updateFilteredSortedTableSet();
    reloadTable();
    m_filterShown = false;
    hideChangesViewController();
}

// Lets go of the set, the helper and the connection while the widget may live on. A background
// rebuild still running holds its own reference to the set; when it ends it finds m_resultSet
// changed and drops its rows.
void QBResultSetViewController::cleanup()
{
    m_updateResultsTimer.stop();
    if (m_table) {
        // The table must stop calling this grid before the set and the helper go.
        m_table->setResultTableViewDelegate(nullptr);
        m_model->setResultSet(nullptr);
    }
    m_dbc.reset();
    m_resultSet.reset();
    if (m_helper)
        m_helper->close();
    m_helper.reset();
    if (m_observingPreferences) {
        QBNotificationCenter::defaultCenter().removeObserver(m_preferencesObserver);
        m_observingPreferences = false;
    }
}

void QBResultSetViewController::deselectAll()
{
    if (m_isDeselecting || !m_table)
        return;
    // Clearing the table and the ruler can lead back here through their selection changes; the
    // flag ends that at the first nested call.
    m_isDeselecting = true;
    m_table->deselectAll();
    m_ruler->clearLineSelections();
    m_isDeselecting = false;
}

// Live updates

void QBResultSetViewController::onUpdateResults()
{
    // Returns at once for a finished set, whose last rows are shown by the branch below wherever
    // the user has scrolled.
    updateResultsIfScrolledToEnd();
    if (m_resultSet && m_resultSet->finished()) {
        updateResults(true);
        // Stopping the timer also tells resultSetDidFinish that the final pass is done.
        m_updateResultsTimer.stop();
        updateSortDescriptors();
        const auto modifiers = m_resultSet->userSpecifiedQueryModifiers();
        if (modifiers && !modifiers->userSpecifiedSortDescriptors().isEmpty() && m_table) {
            // The rows already come sorted from the server.
            m_restoringUserSpecifiedSortDescriptors = true;
            // The raised flag makes sortDescriptorsDidChange return, so only the arrow changes and
            // the rows are not sorted a second time.
            setSortDescriptor(modifiers->userSpecifiedSortDescriptors().first());
            m_restoringUserSpecifiedSortDescriptors = false;
            // Recorded as the sort on screen, so cancelling a later sort brings the arrow back to
            // this column.
            m_shownSort = modifiers->userSpecifiedSortDescriptors().first();
            m_table->horizontalHeader()->setSectionsMovable(false);
        }
    }
}

void QBResultSetViewController::updateResultsIfScrolledToEnd()
{
    if (!m_resultSet || m_resultSet->finished() || !m_table)
        return;
    // Only while the user looks at the end: rows read higher up do not move.
    const QScrollBar* bar = m_table->verticalScrollBar();
    // Rows that do not fill the viewport leave both value and maximum at 0, which counts as the
    // end, so a short grid keeps growing.
    if (bar->value() == bar->maximum())
        updateResults(false);
}

void QBResultSetViewController::updateResults(bool finished)
{
    if (m_resultSetUpdatedAndFinished)
        return;
    // Set now rather than in the queued reload: later calls return at once, and the reload already
    // sees the set as finished, which lets an empty result have its columns sized.
    if (finished)
        m_resultSetUpdatedAndFinished = true;
    QPointer<QBResultSetViewController> self(this);
    fc_executeOnMainThread(QPointer<QObject>(this), [self] {
        if (self)
            self->reloadTable();
    });
}

void QBResultSetViewController::reloadTable()
{
    if (!m_table || !m_resultSet)
        return;
    ++m_reloadCount;
    // A set may learn its columns only after the view was built; the header is themed when they
    // first appear.
    const bool hadColumns = m_model->columnCount() > 0;
    m_model->reload();
    if (!hadColumns && m_model->columnCount() > 0)
        m_table->updateHeaderTheme(true);
    if (m_model->rowCount() > 0) {
        // Each hand-over is shown until the rows fill the first screen.
        const qint64 rowHeight = std::max(1, m_table->verticalHeader()->defaultSectionSize());
        // In a viewport 600 high with rows of 20, 29 rows give 580 and leave this false, while 30
        // rows make it true. resultSetDidReceiveRows then stops queueing updates.
        m_rowsShown = qint64(m_model->rowCount()) * rowHeight >= m_table->viewport()->height();
        updateColumnAlignments();
    }
    m_ruler->updateLines();
    // Unforced, so later reloads keep the widths once the columns have been sized.
    resizeColumnsIfNeeded(false);
    if (m_resultSetUpdatedAndFinished)
        QBLog(QStringLiteral("Result set %1 has finished with %2 rows.")
                  .arg(m_resultSet->resultSetId())
                  .arg(m_model->rowCount()));
}

void QBResultSetViewController::updateSortDescriptors()
{
    // Without columns there is nothing to sort by, so the header stays unclickable.
    if (!m_resultSet || m_resultSet->columnCount() == 0 || !m_table)
        return;
    m_sortPrototypes = true;
    QHeaderView* header = m_table->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
}

// Displayed rows

quint64 QBResultSetViewController::resultTableRowCount() const
{
    // Counts the rows on display, after any filter and as of the last reload; totalRecordsCount
    // gives the set's own number. Before the view loads there is no model, and the set answers.
    if (m_model)
        return quint64(m_model->rowCount());
    return m_resultSet ? m_resultSet->numberOfRows() : 0;
}

quint64 QBResultSetViewController::rowIndexForDisplayedRow(quint64 row) const
{
    return m_model ? m_model->rowIndexForDisplayedRow(row) : row;
}

// Takes a displayed position and returns that one cell's value, pending edits included where the
// model has a value hook; invalid before the view loads.
QVariant QBResultSetViewController::cellDataRowForIndex(quint64 row, quint64 column) const
{
    return m_model ? m_model->cellValue(row, column) : QVariant();
}

quint64 QBResultSetViewController::totalRecordsCount() const
{
    return m_resultSet ? m_resultSet->numberOfRows() : 0;
}

bool QBResultSetViewController::hasDisplayedList() const
{
    return m_model && m_model->hasDisplayedRows();
}

// Reads the sort back from the header, where it is kept. An arrow on column 2 pointing down gives
// the key "2", not ascending; no arrow gives an empty list.
QList<QBSortDescriptor> QBResultSetViewController::sortDescriptors() const
{
    if (!m_table)
        return {};
    const QHeaderView* header = m_table->horizontalHeader();
    const int section = header->sortIndicatorSection();
    if (section < 0 || section >= header->count())
        return {};
    return {QBSortDescriptor{columnIdentifier(section), header->sortIndicatorOrder() == Qt::AscendingOrder}};
}

// Moving the arrow raises the header's signal and so reaches sortDescriptorsDidChange. Callers
// that want the arrow alone set m_restoringUserSpecifiedSortDescriptors around this call.
void QBResultSetViewController::setSortDescriptor(std::optional<QBSortDescriptor> descriptor)
{
    if (!m_table)
        return;
    QHeaderView* header = m_table->horizontalHeader();
    if (descriptor)
        header->setSortIndicator(descriptor->key.toInt(), descriptor->ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    else
        header->setSortIndicator(-1, Qt::DescendingOrder);
}

void QBResultSetViewController::updateFilteredSortedTableSet()
{
    if (!m_model || !m_resultSet)
        return;
    // Whatever this rebuild gives replaces a rebuild still under way.
    stopRebuild();
    const auto descriptors = sortDescriptors();
    const std::optional<QBSortDescriptor> sort =
        descriptors.isEmpty() ? std::nullopt : std::optional<QBSortDescriptor>(descriptors.first());
    const quint64 rows = m_resultSet->numberOfRows();
    // Only real work goes to the background: going back to the stored order without a filter is
    // done at once, whatever the row count.
    if (rows >= backgroundRows && (sort || hasActiveFilter())) {
        rebuildInBackground(sort, rows);
        return;
    }
    // Here the rows change before this method returns, so the shown state is recorded right away;
    // rebuildInBackground records it only when its rows are put in.
    m_shownSort = sort;
    m_shownFilter = filterState();
    if (!sort) {
        m_model->setDisplayedRows(filteredRows(std::nullopt));
        return;
    }
    MachTimer timer;
    m_model->setDisplayedRows(
        filteredRows(QBResultGridSortIndex(*m_resultSet, sort->key.toULongLong(), sort->ascending, rows)));
    QBLog(QStringLiteral("Sort took %1").arg(timer.elapsedSeconds(), 0, 'f', 2));
}

QBResultSetViewController::FilterState QBResultSetViewController::filterState() const
{
    // Without an active filter the rules stay unset, which rebuildInBackground takes to mean that
    // nothing is to be filtered.
    if (!hasActiveFilter())
        return {};
    const QBFilterTableViewLogic& logic = filterViewController()->filterLogic();
    return {logic.predicateValues(), logic.matchAnyFilters()};
}

QBProgressWindowController* QBResultSetViewController::rebuildProgress() const
{
    return m_rebuildProgress;
}

void QBResultSetViewController::stopRebuild()
{
    // Three steps end a rebuild: the new generation makes its result unwanted, the flag lets the
    // worker stop early, and the sheet closes. Both members are emptied before use, so a call that
    // comes back here finds nothing left to end.
    ++m_rebuildGeneration;
    if (const auto cancel = std::exchange(m_rebuildCancel, nullptr))
        cancel->store(true);
    if (QBProgressWindowController* sheet = std::exchange(m_rebuildProgress, nullptr))
        sheet->endSheetWithReturnCode(0);
}

void QBResultSetViewController::cancelRebuild()
{
    // An open sheet stands for a rebuild under way; without one there is nothing to take back.
    if (!m_rebuildProgress)
        return;
    stopRebuild();
    m_restoringUserSpecifiedSortDescriptors = true;
    // The model was never touched, so only the arrow has to return. With rows shown by column 1
    // and a cancelled click on column 3, it goes back to column 1 and no sort runs.
    setSortDescriptor(m_shownSort);
    m_restoringUserSpecifiedSortDescriptors = false;
    // The rules the shown rows passed hold again; the editor keeps the
    // user's unapplied ones.
    if (QBFilterTableViewController* filter = filterViewController()) {
        QBFilterTableViewLogic& logic = filter->filterLogic();
        logic.setMatchAnyFilters(m_shownFilter.matchAny);
        logic.setPredicateValues(m_shownFilter.rules);
    }
    QBLog(QStringLiteral("Sorting or filtering cancelled"));
}

void QBResultSetViewController::rebuildInBackground(std::optional<QBSortDescriptor> sort, quint64 rows)
{
    // Seconds of work for millions of rows: the window keeps answering
    // behind a progress sheet, and the rows change when it ends.
    const quint64 generation = m_rebuildGeneration;
    // Taken before the work starts: the rules may change while it runs, and m_shownFilter must
    // later name those these rows really passed.
    const FilterState filter = filterState();
    std::function<QBResultGridRowMatcher()> matchers;
    if (filter.rules)
        matchers = filterViewController()->filterLogic().matcherPerWorker();
    const auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_rebuildCancel = cancel;
    QPointer<QBResultSetViewController> self(this);
    auto* sheet = new QBProgressWindowController;
    m_rebuildProgress = sheet;
    // When a sort and a filter run together the label speaks of filtering.
    const QString label = matchers ? QStringLiteral("Filtering %1 rows. Please wait.")
                                : QStringLiteral("Sorting %1 rows. Please wait.");
    sheet->setLabelString(label.arg(QLocale().toString(rows)));
    sheet->setCancelBlock([self] {
        if (self)
            self->cancelRebuild();
    });
    // The sheet has no parent; it is deleted when it ends, whichever side ends it. The QPointer
    // below lets the worker's last step see that it has gone.
    sheet->beginSheetModalForWindow(window(), [sheet](int) { sheet->deleteLater(); });
    QPointer<QBProgressWindowController> progress(sheet);
    // The worker's copy keeps the set alive if the grid lets go of it meanwhile.
    const std::shared_ptr<QBDatabaseResultSet> set = m_resultSet;
    QBDispatch::globalQueue(QBDispatch::QualityOfService::UserInitiated)->async([=] {
        MachTimer timer;
        std::optional<std::vector<quint64>> order;
        // Sorts the row count read at the start; rows that arrive meanwhile are not in this order.
        if (sort)
            order = QBResultGridSortIndex(*set, sort->key.toULongLong(), sort->ascending, rows, cancel.get());
        const double sortSeconds = timer.elapsedSeconds();
        // Filters the sorted positions where there are any, otherwise the stored order, so the
        // rows kept come out sorted without a second pass.
        if (matchers)
            order = QBResultGridFilterIndex(*set, rows, order ? &*order : nullptr, matchers, cancel.get());
        // Shared because the lambda below captures by copy: an order of a million rows is 8 MB,
        // and this way only the pointer is copied.
        const auto shown = std::make_shared<std::optional<std::vector<quint64>>>(std::move(order));
        const double seconds = timer.elapsedSeconds();
        fc_executeOnMainThread([=] {
            if (progress && !progress->windowHasClosed())
                progress->endSheetWithReturnCode(0);
            // A newer rebuild may have put its own sheet and flag in these members; they are
            // emptied only if they still belong to this one.
            if (self && self->m_rebuildProgress == progress) {
                self->m_rebuildProgress = nullptr;
                self->m_rebuildCancel = nullptr;
            }
            // Another sort, a filter, the stored order or another result set
            // came meanwhile: these rows are no longer wanted.
            if (!self || generation != self->m_rebuildGeneration || self->m_resultSet != set || !self->m_model)
                return;
            // Rows that left the set meanwhile would point past its end.
            if (set->numberOfRows() < rows) {
                // With an order made for 500000 rows and 499990 left, some positions would have no
                // row, so the work starts over with the present count.
                self->updateFilteredSortedTableSet();
                return;
            }
            self->m_model->setDisplayedRows(std::move(*shown));
            // From here on a cancelled rebuild returns to this sort and filter.
            self->m_shownSort = sort;
            self->m_shownFilter = filter;
            if (self->m_table)
                self->m_table->viewport()->update();
            if (sort)
                QBLog(QStringLiteral("Sort took %1").arg(sortSeconds, 0, 'f', 2));
            if (matchers) {
                QBLog(QStringLiteral("Filter took %1").arg(seconds - sortSeconds, 0, 'f', 2));
                if (self->m_ruler)
                    self->m_ruler->updateLines();
                // The owner counts the rows the filter kept.
                self->reportFilteredRowCount();
                // Called after the rows, the ruler and the count are up to date, so a delegate
                // that reads the grid sees the filtered state.
                if (self->m_delegate)
                    self->m_delegate->resultSetViewControllerAppliedFilter(self, self->activeFilter());
            }
            // Reached only when these rows were put on display; a dropped or restarted rebuild
            // leaves above without the signal.
            Q_EMIT self->rebuildFinished();
        });
    });
}

void QBResultSetViewController::sortDescriptorsDidChange()
{
    if (m_restoringUserSpecifiedSortDescriptors || !m_table)
        return;
    const auto descriptors = sortDescriptors();
    // The delegate is asked first, even when the arrow was cleared. If it returns true it has
    // taken over the sort, and the rows here stay as they are.
    if (m_delegate && m_delegate->resultSetViewControllerHandleCustomSort(this, descriptors))
        return;
    if (!descriptors.isEmpty()) {
        QBLog(QStringLiteral("QBResultSetViewController::sortDescriptorsDidChange for %1x%2.")
                  .arg(m_model->rowCount())
                  .arg(m_model->columnCount()));
        updateFilteredSortedTableSet();
        m_table->viewport()->update();
    }
}

QString QBResultSetViewController::columnIdentifier(int position) const
{
    // The key is the logical column number as text; setSortDescriptor and the sort calls turn it
    // back into a number.
    return QString::number(position);
}

void QBResultSetViewController::tableViewColumnDidMove(int oldIndex, int newIndex)
{
    if (oldIndex == newIndex || !m_table || !m_resultSet)
        return;
    m_haveColumnsBeenReordered = true;
    QHeaderView* header = m_table->horizontalHeader();
    // Widths in the new display order; the data moves instead of the header,
    // so identifiers (logical indexes) and positions agree again.
    const QList<double> widths = columnWidths();
    const int sortSection = header->sortIndicatorSection();
    const Qt::SortOrder sortOrder = header->sortIndicatorOrder();
    // Moving the section back would raise sectionMoved and enter this method again, and setting
    // the arrow below would start a sort. Neither signal may go out.
    const QSignalBlocker blocker(header);
    // With columns A B C D and A dragged to position 2, the header shows B C A D. This puts the
    // header back, and columnIndexMoved then reorders the data to B C A D, so logical and visual
    // positions match again.
    header->moveSection(newIndex, oldIndex);
    m_resultSet->columnIndexMoved(quint64(oldIndex), quint64(newIndex));
    for (int column = 0; column < widths.size(); ++column)
        header->resizeSection(column, int(widths[column]));
    if (sortSection >= 0) {
        // The sort stays on the column that moved with it.
        int moved = sortSection;
        // For a move from 0 to 2, an arrow on 0 goes to 2, arrows on 1 and 2 step down by one, and
        // one on 3 stays. For a move from 3 to 1, arrows on 1 and 2 step up by one.
        if (sortSection == oldIndex)
            moved = newIndex;
        else if (oldIndex < newIndex && sortSection > oldIndex && sortSection <= newIndex)
            moved = sortSection - 1;
        else if (oldIndex > newIndex && sortSection >= newIndex && sortSection < oldIndex)
            moved = sortSection + 1;
        header->setSortIndicator(moved, sortOrder);
    }
    m_table->handleColumnIndexMoved(quint64(oldIndex), quint64(newIndex));
    // The rows keep their order but the sorted column may have a new number, so the shown sort is
    // read again; cancelRebuild would otherwise point at the wrong column.
    if (const auto descriptors = sortDescriptors(); !descriptors.isEmpty())
        m_shownSort = descriptors.first();
    else
        m_shownSort.reset();
    updateSortDescriptors();
    // The model finds the same number of names in another order and redraws header and cells
    // without a reset, which keeps the widths set above.
    m_model->reload();
    updateColumnAlignments();
    m_ruler->updateLines();
}

std::set<quint64> QBResultSetViewController::rulerSelectedLineNumbers() const
{
    return m_ruler ? m_ruler->selectedLineNumbers() : std::set<quint64>();
}

void QBResultSetViewController::setRulerSelectedLineNumbers(const std::set<quint64>& rows)
{
    if (m_ruler)
        m_ruler->setSelectedLineNumbers(rows);
}

// Column sizing

qint64 QBResultSetViewController::widthCap() const
{
    // Room for fifty digits: at 7 pixels per digit the cap is 350.
    return qint64(QFontMetricsF(m_font).horizontalAdvance(QStringLiteral("8")) * 50);
}

void QBResultSetViewController::resizeColumnsIfNeeded(bool force, ResizeMode mode)
{
    if (!m_table || !m_inWindow)
        return;
    if (!force && m_columnsSized)
        return;
    // Still loading with no rows: this returns before m_columnsSized is set, so the first rows get
    // their sizing. A finished empty set goes on and is sized by its titles.
    if (resultTableRowCount() == 0 && !m_resultSetUpdatedAndFinished)
        return;
    m_isResizingColumns = true;
    MachTimer timer;
    m_columnsSized = true;
    const int columns = m_model->columnCount();
    QBLog(QStringLiteral("Resizing columns %1x%2.").arg(resultTableRowCount()).arg(columns));
    // Widths the user set come before calculated ones, even in a forced call.
    if (restoreUserColumnSizes()) {
        m_isResizingColumns = false;
        return;
    }
    QList<double> widths;
    if (mode == ResizeToContent && columns < kUniformColumnCount)
        widths = calculateColumnMaxRequiredWidths();
    else if (mode == ResizeToContent)
        QBLog(QStringLiteral("QBResultSetViewController resizeColumnsIfNeeded: uniform widths forced for %1 columns.")
                  .arg(columns));
    QHeaderView* header = m_table->horizontalHeader();
    for (int position = 0; position < columns; ++position) {
        double width = 0;
        // An empty list, from equal sizing or too many columns, gives every column kUniformWidth.
        // Otherwise the list goes by visual position, like the loop.
        if (!widths.isEmpty())
            width = position < widths.size() ? widths[position] : widths.last();
        if (width == 0)
            width = kUniformWidth;
        header->resizeSection(header->logicalIndex(position), int(std::lround(width)));
    }
    m_table->updateHeaderTheme(true);
    QBLog(QStringLiteral("ColumnResize took %1 seconds.").arg(timer.elapsedSeconds(), 0, 'f', 2));
    m_isResizingColumns = false;
}

bool QBResultSetViewController::restoreUserColumnSizes()
{
    const auto modifiers = m_resultSet ? m_resultSet->userSpecifiedQueryModifiers() : nullptr;
    if (!modifiers || !m_table)
        return false;
    const QList<double> widths = modifiers->userSpecifiedColumnWidths();
    QHeaderView* header = m_table->horizontalHeader();
    bool applied = false;
    // A list for another number of columns is ignored, since its widths could land on the wrong
    // ones. The scroll offset below is restored all the same, but only applied widths make this
    // return true.
    if (!widths.isEmpty() && widths.size() == header->count()) {
        for (int position = 0; position < widths.size(); ++position)
            header->resizeSection(header->logicalIndex(position), int(std::lround(widths[position])));
        applied = true;
    }
    if (modifiers->horizontalOffset() != 0) {
        // The inverse of horizontalOffset, which counts the ruler in.
        const double value = modifiers->horizontalOffset() - (m_ruler ? m_ruler->width() : 0);
        m_table->horizontalScrollBar()->setValue(int(std::max(0.0, value)));
    }
    return applied;
}

QList<double> QBResultSetViewController::calculateColumnMaxRequiredWidths()
{
    QList<double> widths;
    if (!m_model || m_model->columnCount() == 0)
        return widths;
    qint64 cap = widthCap();
    // A lone column (a query plan, a list of lines) may take the grid's whole
    // width: nothing beside it needs the room, and its lines then show whole.
    if (m_model->columnCount() == 1) {
        // The table may not be laid out yet: the grid's own width less its ruler.
        const int room = std::max(m_table->viewport()->width(), width() - (m_ruler ? m_ruler->width() : 0));
        cap = std::max<qint64>(cap, room);
    }
    const QHeaderView* header = m_table->horizontalHeader();
    // Walks the visual order, because resizeColumnsIfNeeded reads the result by position.
    for (int position = 0; position < m_model->columnCount(); ++position) {
        const int column = header->logicalIndex(position);
        widths.append(calculateMaxWidth(column, cap, longestRowsForColumnSizing(column)));
    }
    return widths;
}

// Picks rows worth measuring by text length, which is cheaper than measuring each with the font.
// Characters differ in width, so several long rows are kept rather than one. Texts of length 3, 5,
// 4 and 9 select rows 0, 1 and 3.
std::set<quint64> QBResultSetViewController::longestRowsForColumnSizing(int column) const
{
    std::set<quint64> rows;
    if (!m_model)
        return rows;
    // Only the first kSampledRows rows are looked at; a longer text further down does not widen
    // the column.
    const quint64 n = std::min<quint64>(quint64(m_model->rowCount()), kSampledRows);
    std::vector<quint64> candidates;
    qsizetype longest = -1;
    std::optional<quint64> nullRow;
    for (quint64 row = 0; row < n; ++row) {
        const qsizetype length = m_model->displayText(row, quint64(column)).size();
        if (length > longest) {
            longest = length;
            candidates.push_back(row);
            // The rows of the last 10 new maxima; the longest is always among them.
            if (candidates.size() == 11)
                candidates.erase(candidates.begin());
        }
        if (!nullRow && isQBNull(m_model->cellValue(row, quint64(column))))
            nullRow = row;
    }
    rows.insert(candidates.begin(), candidates.end());
    // The first NULL is added whatever its length, so the marker is measured too.
    if (nullRow)
        rows.insert(*nullRow);
    return rows;
}

double QBResultSetViewController::calculateMaxWidth(int column, qint64 cap, const std::set<quint64>& rows) const
{
    const QFontMetricsF metrics(m_font);
    double widest = 0;
    for (quint64 row : rows) {
        const QString text = QBDisclosureTextFieldCell::displayText(m_model->displayText(row, quint64(column)));
        // A text 123.4 wide becomes 124 and needs 158 with the 34 added. Once a row reaches the
        // cap the rest cannot change the result, so the loop ends.
        widest = std::max(widest, std::ceil(metrics.horizontalAdvance(text)) + 4 + 30);
        if (widest >= double(cap))
            break;
    }
    const QFontMetricsF headerMetrics(m_table->horizontalHeader()->font());
    const QString title = m_model->headerData(column, Qt::Horizontal).toString();
    const double header = std::ceil(headerMetrics.horizontalAdvance(title)) + 30;
    // The title counts as a minimum, but the cap beats both: with a cap of 350, a title needing
    // 110 and text needing 158 give 158, while text needing 500 gives 350.
    return std::min(double(cap), std::max(header, widest));
}

double QBResultSetViewController::resizeToFitContents(int column, qint64 cap, const std::set<quint64>& rows,
                                                      double minimum)
{
    // The minimum is applied after the cap and may exceed it: a cap of 350 with a minimum of 400
    // gives 400.
    const double width = std::max(calculateMaxWidth(column, cap, rows), minimum);
    m_table->horizontalHeader()->resizeSection(column, int(std::lround(width)));
    return m_table->columnWidth(column);
}

void QBResultSetViewController::onAutosizeColumns()
{
    // Equal mode measures nothing, so each column gets kUniformWidth unless the user's own widths
    // are restored.
    resizeColumnsIfNeeded(true, ResizeEqually);
}

void QBResultSetViewController::onAutosizeColumnsToFitData()
{
    resizeColumnsIfNeeded(true, ResizeToContent);
}

// Table delegate

void QBResultSetViewController::resultTableViewHandleSpacebarAction(QBResultsTableView*)
{
    // The focused cell's editor, as its disclosure button would open it.
    if (const std::optional<QBRowAndCol> cell = mainRowAndCol(); cell && cell->row() >= 0 && cell->col() >= 0)
        displayDisclosureForRow(quint64(cell->row()), int(cell->col()));
}

void QBResultSetViewController::resultTableViewToggleFilter(QBResultsTableView*)
{
    filterResults();
    // Read back after the call rather than flipped, so the signal reports whether the filter is in
    // fact visible.
    m_filterShown = filterVisible();
    Q_EMIT filterToggled(m_filterShown);
}

void QBResultSetViewController::resultTableViewDidMoveToWindow(QBResultsTableView*) {}

void QBResultSetViewController::showEvent(QShowEvent* event)
{
    loadViewIfNeeded();
    QWidget::showEvent(event);
    if (!m_inWindow) {
        // Must be set before the sizing, which returns at once without it. The table is shown
        // last, so it first appears at its final widths; later shows skip all this and keep them.
        m_inWindow = true;
        resizeColumnsIfNeeded(false);
        m_table->show();
    }
}

void QBResultSetViewController::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Before the view loads themeChanged returns at once; loadViewIfNeeded then takes the palette
    // of that moment.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        themeChanged();
}

// Made on first use and connected once. Callers that merely ask for the number of pending changes
// create it too, so it may exist before the view does.
QBResultSetEditController* QBResultSetViewController::editController()
{
    if (m_editController)
        return m_editController;
    m_editController = new QBResultSetEditController(this);
    connect(m_editController, &QBResultSetEditController::changesViewRequested, this, [this](bool shown) {
        if (shown)
            addChangesViewController();
        else
            hideChangesViewController();
    });
    connect(m_editController, &QBResultSetEditController::pendingChangesChanged, this, [this] {
        // A reset hides the bar while edits may still be pending; the next edit brings it back.
        QBResultsGridChangesViewController* bar = m_tools ? changesViewController() : nullptr;
        // The bar is made or shown again when it should be visible and is not; an existing bar
        // otherwise only gets its count updated. Without m_tools no bar can exist yet.
        if (m_editController->isChangesViewShown() && (!bar || bar->isHidden()))
            addChangesViewController();
        else if (bar)
            bar->updateChangesLabel();
    });
    // The store is made when the table's keys arrive, and again for each new target table.
    connect(m_editController, &QBResultSetEditController::editingEnabled, this,
            [this] { setPendingChangesHelper(m_editController->updateHelper()); });
    return m_editController;
}

void QBResultSetViewController::resultTableViewHandleApplyAction(QBResultsTableView*)
{
    editController()->resultTableViewHandleApplyAction();
}

bool QBResultSetViewController::resultTableViewHasPendingChanges(QBResultsTableView*)
{
    return editController()->pendingChangeCount() > 0;
}

bool QBResultSetViewController::resultTableViewShouldEditCell(QBResultsTableView*, qint64 row, qint64 column)
{
    // Tested before the casts below, which would turn -1 into a huge row or column number.
    if (row < 0 || column < 0)
        return false;
    if (editController()->shouldEditTableColumn(quint64(row), quint64(column)))
        return true;
    // Results no grid edit reaches say so where the user tries to edit.
    const QString reason = m_helper ? m_helper->readOnlyReason() : QString();
    // A refusal without a stated reason stays silent.
    if (!reason.isEmpty())
        ToastManager::sharedInstance().showToastInWindow(window(), QStringLiteral("Read-only"), reason);
    return false;
}

#include "moc_QBResultSetViewController.cpp"
