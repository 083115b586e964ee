/*
 * Hosts the rule editor of a filter bar and carries its events to the delegate. Applying turns the
 * editor's rows into rules, compiles them in m_filterLogic and then calls the delegate, which can
 * ask doesRowMatchFilter about its rows. Clearing and finishing drop the compiled rules before the
 * delegate hears of it. The editor exists only after initializeWithColumnNames; until then the
 * methods that need it do nothing or return empty results.
 */
#include "Grid/QBFilterTableViewController.h"

#include <QBCore/Logging/QBLogHelper.h>

#include <QVBoxLayout>

QBFilterTableViewController::QBFilterTableViewController(QBFilterTableViewControllerDelegate* delegate, QWidget* parent)
    : QWidget(parent), m_delegate(delegate)
{
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

QBFilterTableViewController::~QBFilterTableViewController() = default;

void QBFilterTableViewController::initializeWithColumnNames(const QStringList& columnNames,
                                                            const QList<qint64>& columnTypes)
{
    // The first call decides the columns; later ones are ignored, even with other names.
    if (m_initialized)
        return;
    m_initialized = true;
    m_columnNames = columnNames;
    m_columnTypes = columnTypes;
    // The names are set before this, since the editor gets the bar as its delegate and may ask it
    // for the possible columns.
    m_filterViewController = new MorrowFilterEditorViewController(this, {}, this);
    // The cast holds because the constructor installs a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->addWidget(m_filterViewController, 0, Qt::AlignTop);
    m_heightLayoutConstraint = requiredHeight();
    m_filterViewController->setFixedHeight(int(m_heightLayoutConstraint));
}

void QBFilterTableViewController::activate()
{
    if (m_filterViewController)
        m_filterViewController->activate();
}

bool QBFilterTableViewController::isFilterAny() const
{
    return m_filterViewController && m_filterViewController->isFilterAny();
}

bool QBFilterTableViewController::isHidden() const
{
    // A bar without a parent, or in a hidden parent, counts as hidden too. Only the direct parent
    // is looked at.
    return QWidget::isHidden() || !parentWidget() || parentWidget()->isHidden();
}

bool QBFilterTableViewController::hasActiveFilter() const
{
    // Visibility matters here but not in doesRowMatchFilter, which goes by the rules alone.
    if (isHidden() || !m_validFilter)
        return false;
    return m_filterLogic.hasActiveFilter();
}

bool QBFilterTableViewController::doesRowMatchFilter(const QVariantList& row)
{
    if (!m_validFilter)
        return true;
    return m_filterLogic.doesRowMatchFilter(row);
}

std::shared_ptr<QBFilterTableViewFilterModel> QBFilterTableViewController::currentFilter() const
{
    auto model = std::make_shared<QBFilterTableViewFilterModel>();
    model->isFilterAny = isFilterAny();
    if (m_filterViewController)
        model->filters = m_filterViewController->activeFilters();
    return model;
}

void QBFilterTableViewController::restoreFilter(const QBFilterTableViewFilterModel& filter)
{
    // The old tests are dropped because they no longer fit the rows shown. The restored rows reach
    // the logic through updateFilters.
    m_filterLogic.setPredicateValues(std::nullopt);
    if (m_filterViewController)
        m_filterViewController->restoreFilter(filter);
}

double QBFilterTableViewController::requiredHeight() const
{
    return m_filterViewController ? m_filterViewController->requiredHeight() : 0;
}

void QBFilterTableViewController::onApply()
{
    updateFilters(false);
}

void QBFilterTableViewController::onClear()
{
    m_filterLogic.setPredicateValues(std::nullopt);
    updateFilters(true);
}

void QBFilterTableViewController::onDone()
{
    m_filterLogic.setPredicateValues(std::nullopt);
    if (m_delegate) {
        // Clearing comes first, so the delegate has dropped the filter by the time it hears that
        // the bar is finished.
        m_delegate->filterTableViewControllerClearFilters(this);
        m_delegate->filterTableViewControllerFinished(this);
    }
}

void QBFilterTableViewController::updateFilters(bool clear)
{
    if (!m_delegate) {
        QBLog(QStringLiteral("updateFilters - No filter delegate. Not filtering."));
        return;
    }
    if (clear) {
        m_filterLogic.setPredicateValues(std::nullopt);
        m_delegate->filterTableViewControllerClearFilters(this);
        return;
    }
    // Mode, names and types go in before the rules, since setPredicateValues resolves names and
    // types as it compiles.
    m_filterLogic.setMatchAnyFilters(isFilterAny());
    m_filterLogic.setColumnNames(m_columnNames);
    m_filterLogic.setColumnTypes(m_columnTypes);
    QList<QBFilterTableViewLogic::Rule> rules;
    if (m_filterViewController) {
        for (const auto& row : m_filterViewController->activeFilters()) {
            // This label works by not being found among the column names: the logic tries such a
            // rule on the whole row.
            const QString column = row->columnName().isEmpty() ? QStringLiteral("Any Column") : row->columnName();
            // The logic reads a rule by position: column, operator, value.
            rules.append(QStringList{column, row->filterAction(), row->filterValue().isNull() ? QStringLiteral("") : row->filterValue()});
        }
    }
    m_filterLogic.setPredicateValues(rules);
    // Set before the delegate is called, because doesRowMatchFilter lets all rows through while it
    // is false.
    m_validFilter = true;
    m_delegate->filterTableViewControllerApplyFilter(this);
}

void QBFilterTableViewController::filterEditorRequiredHeightDidChange(MorrowFilterEditorViewController*, double)
{
    // The height is asked for again instead of taken from the argument, and the editor is resized
    // before the delegate is told.
    m_heightLayoutConstraint = requiredHeight();
    if (m_filterViewController)
        m_filterViewController->setFixedHeight(int(m_heightLayoutConstraint));
    updateGeometry();
    if (m_delegate)
        m_delegate->filterTableViewControllerNumberOfRowsChanged(this);
}

void QBFilterTableViewController::filterEditorDone(MorrowFilterEditorViewController*)
{
    onDone();
}

void QBFilterTableViewController::filterEditorClear(MorrowFilterEditorViewController*)
{
    onClear();
}

void QBFilterTableViewController::filterEditorApply(MorrowFilterEditorViewController*)
{
    onApply();
}

void QBFilterTableViewController::filterEditorChanged(MorrowFilterEditorViewController*)
{
    if (m_delegate)
        m_delegate->filterTableViewControllerChanged(this);
}

QStringList QBFilterTableViewController::possibleColumnsForFilterEditor(MorrowFilterEditorViewController*)
{
    return m_columnNames;
}

#include "moc_QBFilterTableViewController.cpp"
