/*
 * Lists a table's indexes in a grid and turns accepted additions, edits and removals into actions
 * for the designer's delegate. The list is fetched on a worker into m_indexes, and the grid reads
 * its cells back from there by row, so code that changes the list has to refresh the grid as well.
 * An edit of a loaded index works on a copy kept in modifiedIndex, which leaves the loaded values
 * beside the new ones. The path and the connection have to be set before initialize, which copies
 * both.
 */
#include "Designer/SnowflakeTableIndexDesignerViewController.h"

#include "Designer/SnowflakeTableDesignerDelegate.h"
#include "Designer/SnowflakeTableDesignerViewController.h"

#include <MorrowSnowflakeCore/Designer/SnowflakeAlterTableAlterIndexAction.h>
#include <MorrowSnowflakeCore/Designer/SnowflakeAlterTableDropIndexAction.h>
#include <MorrowSnowflakeCore/Designer/SnowflakeAlterTableLogic.h>
#include <QBCore/Logging/QBLogHelper.h>

namespace {

// These names are the column identifiers given to the grid and also the keys that objectValue
// compares, so both sides must use the same constants. The visible titles are translated
// separately.
const QString kSnowflakeIndexGridName = QStringLiteral("Name");
const QString kSnowflakeIndexGridFields = QStringLiteral("Fields");
const QString kSnowflakeIndexGridUnique = QStringLiteral("Unique");

// Case is ignored, so "primary" and "Primary" count as well.
bool isSnowflakePrimaryIndex(const SnowflakeIndexModel& index)
{
    return index.indexName.compare(QStringLiteral("PRIMARY"), Qt::CaseInsensitive) == 0;
}

} // namespace

SnowflakeTableIndexDesignerViewController::SnowflakeTableIndexDesignerViewController(QWidget* parent)
    : MorrowDesignerListPage(parent)
{
}

SnowflakeTableIndexDesignerViewController::~SnowflakeTableIndexDesignerViewController() = default;

void SnowflakeTableIndexDesignerViewController::setTableDesignerViewController(SnowflakeTableDesignerViewController* designer)
{
    // The same designer is kept twice: the QPointer becomes null when the designer is destroyed,
    // while the typed pointer gives access to its columns. openSheet tests both before it uses the
    // second.
    m_designer = designer;
    m_tableDesignerViewController = designer;
}

void SnowflakeTableIndexDesignerViewController::loadView()
{
    makeIndexGrid({{kSnowflakeIndexGridName, tr("Name"), MorrowDesignerCellKind::Text, 240},
                   {kSnowflakeIndexGridFields, tr("Fields"), MorrowDesignerCellKind::Text, 360},
                   {kSnowflakeIndexGridUnique, tr("Unique"), MorrowDesignerCellKind::Check, 60}},
                  [this] { return int(m_indexes.size()); },
                  [this](int row, const QString& identifier) { return objectValue(row, identifier); });
}

bool SnowflakeTableIndexDesignerViewController::shouldEditRow(int row) const
{
    // The range is tested first because at() needs a valid row: -1, or 3 in a list of three,
    // answers false.
    return row >= 0 && row < m_indexes.size() && m_indexes.at(row)->indexName != QLatin1String("PRIMARY");
}

void SnowflakeTableIndexDesignerViewController::initialize()
{
    beginLoading();
    using Indexes = decltype(m_indexes);
    // The first lambda holds copies of the path and the connection and does not capture the page,
    // so the load reads none of its members. Without a connection it yields an empty list.
    loadOnWorker<Indexes>(
        [tablePath = m_tablePath, dbc = m_dbc] {
            // A failed load shows what came back.
            return dbc ? SnowflakeAlterTableLogic::loadIndexes(tablePath, dbc) : Indexes();
        },
        [this](const Indexes& indexes) {
            // Replaces the whole list, including rows added on this page and the modifiedIndex
            // copies of the old entries.
            m_indexes = indexes;
            QBLog(QStringLiteral("Loaded %1 indexes for table %2").arg(indexes.size()).arg(m_tablePath.join(u'.')));
            finishLoading();
        });
}

QVariant SnowflakeTableIndexDesignerViewController::objectValue(int row, const QString& identifier) const
{
    if (row < 0 || row >= m_indexes.size())
        return QVariant();
    const auto& base = m_indexes.at(row);
    // A pending edit wins over the loaded values: an index loaded as IX_A whose copy is named IX_B
    // shows IX_B, while base still holds IX_A.
    const auto index = base->modifiedIndex ? base->modifiedIndex : base;
    const auto is = [&](const QString& name) { return identifier.compare(name, Qt::CaseInsensitive) == 0; };
    if (is(kSnowflakeIndexGridName))
        return index->indexName;
    if (is(kSnowflakeIndexGridFields))
        return indexFieldsText(index->columns);
    if (is(kSnowflakeIndexGridUnique))
        return index->isUnique;
    QBLog(QStringLiteral("Unknown identifier: %1").arg(identifier));
    // An unknown column gives an empty string, whereas a row out of range gives an invalid
    // QVariant.
    return QString();
}

// An edit passes the base index, not its copy; the new values are reached through
// base->modifiedIndex. Without a delegate nothing is recorded.
void SnowflakeTableIndexDesignerViewController::recordAction(const std::shared_ptr<SnowflakeIndexModel>& index, bool drop)
{
    if (!m_designerDelegate)
        return;
    if (drop)
        m_designerDelegate->addAction(std::make_shared<SnowflakeAlterTableDropIndexAction>(m_tablePath, index, m_dbc));
    else
        m_designerDelegate->addAction(std::make_shared<SnowflakeAlterTableAlterIndexAction>(m_tablePath, index, m_dbc));
}

void SnowflakeTableIndexDesignerViewController::openSheet(const std::shared_ptr<SnowflakeIndexModel>& edited,
                                                          std::function<void()> accepted)
{
    auto* sheet = new SnowflakeEditIndexWindowController(edited);
    if (m_tableDesignerViewController && m_designer)
        sheet->setAllColumns(m_designer->snowflakeColumns());
    sheet->setTablePath(m_tablePath);
    // Comes after the columns and the path are set, so that the sheet has them when it loads.
    sheet->windowDidLoad();
    m_editIndexWindowController = sheet;
    beginSheet(sheet, std::move(accepted));
}

void SnowflakeTableIndexDesignerViewController::addNewIndex()
{
    auto index = std::make_shared<SnowflakeIndexModel>();
    // The flag makes a later double click edit this object itself, since there are no loaded
    // values to preserve.
    index->isNewIndex = true;
    // The index joins the list in this callback, so until it runs neither the grid nor the script
    // knows of it.
    openSheet(index, [this, index] {
        m_indexes.append(index);
        showAppendedRow(int(m_indexes.size()) - 1);
        recordAction(index, false);
        updateListState();
    });
}

void SnowflakeTableIndexDesignerViewController::indexTableViewDoubleClicked(int row)
{
    if (row < 0 || row >= m_indexes.size())
        return;
    const auto base = m_indexes.at(row);
    // The copy is made once: a second edit goes on from the first one's values, and base keeps
    // what was loaded.
    if (!base->isNewIndex && !base->modifiedIndex)
        base->modifiedIndex = std::make_shared<SnowflakeIndexModel>(*base);
    if (isSnowflakePrimaryIndex(*base)) {
        warnPrimaryIndexCannotChange();
        return;
    }
    // The lambda shares ownership of base, so the index survives a reload that replaces the list
    // while the sheet is open.
    openSheet(base->isNewIndex ? base : base->modifiedIndex, [this, base] {
        recordAction(base, false);
        m_grid->gridModel()->reload();
    });
}

void SnowflakeTableIndexDesignerViewController::handleDeleteIndex(int row)
{
    if (row < 0 || row >= m_indexes.size())
        return;
    const auto base = m_indexes.at(row);
    if (isSnowflakePrimaryIndex(*base)) {
        warnPrimaryIndexCannotGo();
        return;
    }
    // Recorded while the index is still in the list; the removal then moves the later rows up by
    // one, which the reload shows.
    recordAction(base, true);
    m_indexes.removeAt(row);
    m_grid->gridModel()->reload();
    updateListState();
}

#include "moc_SnowflakeTableIndexDesignerViewController.cpp"
