/*
 * Edits a list of filter conditions, one row widget each, between a header row and a button row.
 * The list m_filterRows leads: adding, removing, clearing and restoring change it first, then
 * reloadTable rebuilds the layout from it and the delegate is told the new height. Change reports
 * go through a single-shot timer that merges bursts, while apply, clear and done reach the
 * delegate at once. Rows are held by shared pointers, so the widget tree must let go of them
 * before it is destroyed.
 */
#include "Grid/MorrowFilterEditorViewController.h"

#include "Grid/QBFilterTableViewLogic.h"
#include "Grid/MorrowFilterActionsRow.h"
#include "Grid/MorrowFilterHeaderRow.h"
#include "Grid/MorrowFilterRow.h"
#include "Grid/MorrowFilterRow.h"
#include "Grid/QBFilterTableViewFilterModel.h"

#include <QCheckBox>
#include <algorithm>
#include <functional>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

MorrowFilterEditorViewController::MorrowFilterEditorViewController(MorrowFilterEditorDelegate* delegate,
                                                                   const QList<std::shared_ptr<MorrowFilterRow>>& rows,
                                                                   QWidget* parent)
    : QWidget(parent), m_filterRows(rows), m_delegate(delegate)
{
    m_changeTimer.setSingleShot(true);
    connect(&m_changeTimer, &QTimer::timeout, this, [this] {
        if (m_delegate)
            m_delegate->filterEditorChanged(this);
    });
    if (m_filterRows.isEmpty())
        m_filterRows.append(makeRow());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scrollView = new QScrollArea(this);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollView->setWidgetResizable(true);
    outer->addWidget(m_scrollView);
    m_filterRowsTableView = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_filterRowsTableView);
    // The table's insets of 5 points above and below.
    m_rowsLayout->setContentsMargins(0, 5, 0, 5);
    m_rowsLayout->setSpacing(int(verticalCellSpacing));
    m_scrollView->setWidget(m_filterRowsTableView);
    // Made once and reused by each reloadTable, so both must exist before its first call below.
    m_filterHeaderRow = new MorrowFilterHeaderRow(this);
    m_filterActionsRow = new MorrowFilterActionsRow(this);
    reloadTable();
}

MorrowFilterEditorViewController::~MorrowFilterEditorViewController()
{
    // The rows are shared with filter models; the view only borrows them.
    for (const auto& row : m_filterRows) {
        // A widget deletes its children when it is destroyed, so a row still parented here would
        // be deleted by Qt while shared pointers elsewhere still count it.
        if (row && row->parent())
            row->setParent(nullptr);
    }
}

QPushButton* MorrowFilterEditorViewController::createAddRowButton()
{
    auto* button = new QPushButton(QStringLiteral("+"));
    button->setFixedSize(22, 20);
    button->setAutoDefault(false);
    return button;
}

QPushButton* MorrowFilterEditorViewController::createRemoveRowButton()
{
    auto* button = new QPushButton(QStringLiteral("\u2212"));
    button->setFixedSize(22, 20);
    button->setAutoDefault(false);
    return button;
}

QLabel* MorrowFilterEditorViewController::createLabelTextField()
{
    auto* label = new QLabel;
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

std::shared_ptr<MorrowFilterRow> MorrowFilterEditorViewController::makeRow()
{
    auto row = std::make_shared<MorrowFilterRow>();
    // Copies made in restoreFilter get the same delegate, so their events come back to this editor
    // as well.
    row->setDelegate(this);
    return row;
}

void MorrowFilterEditorViewController::reloadTable()
{
    // takeAt hands over the layout item, not the widget; deleting the item leaves the widget
    // alive.
    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Header and button row go straight back in and keep their parent. Filter rows are
            // detached, as one no longer in the list must not stay a child that Qt would delete.
            if (widget != m_filterHeaderRow && widget != m_filterActionsRow) {
                widget->hide();
                widget->setParent(nullptr);
            }
        }
        delete item;
    }
    m_rowsLayout->addWidget(m_filterHeaderRow);
    for (const auto& row : m_filterRows) {
        row->setParent(m_filterRowsTableView);
        m_rowsLayout->addWidget(row.get());
        // Changing a widget's parent hides it, so each row has to be shown again.
        row->show();
    }
    m_rowsLayout->addWidget(m_filterActionsRow);
    // Takes up the spare height, so the rows stay together at the top.
    m_rowsLayout->addStretch(1);
}

void MorrowFilterEditorViewController::activate()
{
    if (!m_filterRows.isEmpty())
        m_filterRows.first()->activate();
}

bool MorrowFilterEditorViewController::isFilterAny() const
{
    return m_filterHeaderRow->isFilterAny();
}

double MorrowFilterEditorViewController::requiredHeight() const
{
    double height = m_filterHeaderRow->requiredHeight() + m_filterActionsRow->requiredHeight();
    for (const auto& row : m_filterRows)
        height += row->requiredHeight();
    // The 2 stands for the header and the button row: two filter rows add four spacings and the
    // fixed 20 to the heights of the rows themselves.
    const double rows = double(m_filterRows.size() + 2);
    return height + rows * verticalCellSpacing + 20;
}

QList<std::shared_ptr<MorrowFilterRow>> MorrowFilterEditorViewController::activeFilters() const
{
    QList<std::shared_ptr<MorrowFilterRow>> active;
    for (const auto& row : m_filterRows) {
        if (row->isActive())
            active.append(row);
    }
    return active;
}

void MorrowFilterEditorViewController::restoreFilter(const QBFilterTableViewFilterModel& filter)
{
    m_filterHeaderRow->restoreFilter(filter);
    QList<std::shared_ptr<MorrowFilterRow>> rows;
    for (const auto& row : filter.filters) {
        if (!row)
            continue;
        // The editor works on copies, so typing here doesn't alter the rows held by the stored
        // model. A model without usable filters leaves the list empty, which activate allows for.
        auto copy = row->copy();
        copy->setDelegate(this);
        rows.append(copy);
    }
    m_filterRows = rows;
    reloadTable();
    // Called after reloadTable, when the rows already have their parent and place in the layout.
    for (const auto& row : m_filterRows)
        row->handleWasRestored();
    if (m_delegate) {
        m_delegate->filterEditorRequiredHeightDidChange(this, requiredHeight());
        m_delegate->filterEditorApply(this);
    }
}

void MorrowFilterEditorViewController::clearFilters()
{
    // One blank row takes the place of the old ones, so there is still something to type into.
    m_filterRows = {makeRow()};
    reloadTable();
    if (m_delegate)
        m_delegate->filterEditorRequiredHeightDidChange(this, requiredHeight());
    reportChange(false);
}

void MorrowFilterEditorViewController::addFilterRowAtIndex(qsizetype index)
{
    // An index out of range is pulled to the nearest end: 9 with three rows becomes 3, which
    // appends.
    index = std::clamp<qsizetype>(index, 0, m_filterRows.size());
    auto row = makeRow();
    m_filterRows.insert(index, row);
    reloadTable();
    if (m_delegate)
        m_delegate->filterEditorRequiredHeightDidChange(this, requiredHeight());
    // Works only after reloadTable, since the row must already be inside the scroll area's
    // content.
    m_scrollView->ensureWidgetVisible(row.get());
    reportChange(false);
}

void MorrowFilterEditorViewController::addFilterRow(MorrowFilterRow* row)
{
    // Rows are matched by address and the new one goes directly below the match; a row not in the
    // list adds nothing.
    for (qsizetype i = 0; i < m_filterRows.size(); ++i) {
        if (m_filterRows[i].get() == row) {
            addFilterRowAtIndex(i + 1);
            return;
        }
    }
}

void MorrowFilterEditorViewController::filterHeaderRowAddRow()
{
    addFilterRowAtIndex(0);
}

// Removing the last row leaves the list empty, unlike clearFilters, which puts a blank one in.
void MorrowFilterEditorViewController::removeFilterRow(MorrowFilterRow* row)
{
    for (qsizetype i = 0; i < m_filterRows.size(); ++i) {
        if (m_filterRows[i].get() != row)
            continue;
        // Kept alive until this turn of the loop ends: the row's own button called us.
        auto removed = m_filterRows.takeAt(i);
        removed->hide();
        removed->setParent(nullptr);
        QMetaObject::invokeMethod(this, [removed] {}, Qt::QueuedConnection);
        reloadTable();
        if (m_delegate)
            m_delegate->filterEditorRequiredHeightDidChange(this, requiredHeight());
        reportChange(false);
        return;
    }
}

QStringList MorrowFilterEditorViewController::possibleColumnsForFilterRow(MorrowFilterRow*)
{
    return m_delegate ? m_delegate->possibleColumnsForFilterEditor(this) : QStringList();
}

void MorrowFilterEditorViewController::filterRowUserHitReturnKey(MorrowFilterRow*)
{
    if (m_delegate)
        m_delegate->filterEditorApply(this);
    // The delegate has already applied the filter by now; this change report follows on a later
    // turn of the event loop.
    reportChange(false);
}

void MorrowFilterEditorViewController::filterRowChanged(MorrowFilterRow*)
{
    reportChange(true);
}

void MorrowFilterEditorViewController::reportChange(bool afterQuiet)
{
    // Starting a running timer restarts it: edits at 0, 100 and 200 ms give one report at about
    // 450 ms. Even a delay of 0 waits for the event loop, so the delegate isn't called from inside
    // the change itself.
    m_changeTimer.start(afterQuiet ? 250 : 0);
}

void MorrowFilterEditorViewController::filterActionDoneButton()
{
    if (m_delegate)
        m_delegate->filterEditorDone(this);
}

void MorrowFilterEditorViewController::filterActionClearButton()
{
    // The delegate hears the new height first, then the clear below, and last the change report
    // that clearFilters left in the timer.
    clearFilters();
    if (m_delegate)
        m_delegate->filterEditorClear(this);
}

void MorrowFilterEditorViewController::filterActionApplyButton()
{
    // A report waiting in the timer isn't cancelled, so filterEditorChanged may still follow the
    // apply.
    if (m_delegate)
        m_delegate->filterEditorApply(this);
}

#include "moc_MorrowFilterEditorViewController.cpp"
