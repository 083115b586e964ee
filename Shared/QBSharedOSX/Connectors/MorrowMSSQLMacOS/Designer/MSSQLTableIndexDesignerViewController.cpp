/*
 * Keeps the table's index models in m_indexes, from which the grid draws its row count and cell
 * values; a load on a worker replaces that list. Adding and editing go through openSheet, whose
 * callback updates the list or grid and records the action, while deleting does both directly. An
 * edit of a loaded index works on a modified copy held by its model, so the action is given one
 * model that carries both states.
 */
#include "Designer/MSSQLTableIndexDesignerViewController.h"

#include "Designer/MSSQLTableDesignerViewController.h"

#include <MorrowMSSQLCore/Designer/MSSQLAlterTableAlterIndexAction.h>
#include <MorrowMSSQLCore/Designer/MSSQLAlterTableDropIndexAction.h>
#include <MorrowMSSQLCore/Designer/MSSQLDesignerLoaders.h>
#include <MorrowMSSQLCore/Designer/MSSQLIndexModel.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

namespace {

const QString kMSSQLIndexGridName = QStringLiteral("Name");
const QString kMSSQLIndexGridFields = QStringLiteral("Fields");
const QString kMSSQLIndexGridType = QStringLiteral("Type");
const QString kMSSQLIndexGridUnique = QStringLiteral("Unique");

// The name alone decides, in any letter case: "primary" matches, "PRIMARY_1" does not.
bool isMSSQLPrimaryIndex(const MSSQLIndexModel& index)
{
    return index.indexName.compare(QStringLiteral("PRIMARY"), Qt::CaseInsensitive) == 0;
}

} // namespace

MSSQLTableIndexDesignerViewController::MSSQLTableIndexDesignerViewController(QWidget* parent)
    : MSSQLDesignerListPage(parent)
{
}

MSSQLTableIndexDesignerViewController::~MSSQLTableIndexDesignerViewController() = default;

void MSSQLTableIndexDesignerViewController::loadView()
{
    makeIndexGrid({{kMSSQLIndexGridName, tr("Name"), MorrowDesignerCellKind::Text, 220},
                   {kMSSQLIndexGridFields, tr("Fields"), MorrowDesignerCellKind::Text, 300},
                   {kMSSQLIndexGridType, tr("Type"), MorrowDesignerCellKind::Text, 120},
                   {kMSSQLIndexGridUnique, tr("Unique"), MorrowDesignerCellKind::Check, 60}},
                  [this] { return int(m_indexes.size()); },
                  [this](int row, const QString& identifier) { return objectValue(row, identifier); });
}

void MSSQLTableIndexDesignerViewController::initialize()
{
    beginLoading();
    using Indexes = decltype(m_indexes);
    // The worker gets its inputs by value, with isNewTable answered before it starts, so it reads
    // nothing from the page while it runs.
    loadOnWorker<Indexes>(
        [tablePath = m_tablePath, dbc = m_dbc, isNew = isNewTable()] {
            QBError error;
            // A table not yet created has nothing to ask the server about.
            return isNew ? Indexes() : MSSQLDesignerLoaders::loadIndexes(tablePath, dbc, &error);
        },
        [this](const Indexes& indexes) {
            // The list is replaced whole, so rows added and modified copies made since the last
            // load are no longer shown.
            m_indexes = indexes;
            QBLog(QStringLiteral("Loaded %1 indexes for table %2").arg(indexes.size()).arg(m_tablePath.join(u'.')));
            finishLoading();
        });
}

QVariant MSSQLTableIndexDesignerViewController::objectValue(int row, const QString& identifier) const
{
    // A row outside the list gives an invalid QVariant: with three indexes only rows 0 to 2 pass.
    // An unknown identifier gives an empty string instead.
    if (row < 0 || row >= m_indexes.size())
        return QVariant();
    const auto& base = m_indexes.at(row);
    // The modified copy wins, so the grid shows edits that are not yet saved.
    const auto index = base->modifiedIndex() ? base->modifiedIndex() : base;
    const auto is = [&](const QString& name) { return identifier.compare(name, Qt::CaseInsensitive) == 0; };
    if (is(kMSSQLIndexGridName))
        return index->indexName;
    if (is(kMSSQLIndexGridFields))
        return indexFieldsText(index->columns);
    if (is(kMSSQLIndexGridType))
        return index->isNonClustered ? QStringLiteral("Non-Clustered") : QStringLiteral("Clustered");
    if (is(kMSSQLIndexGridUnique))
        return index->isUnique;
    QBLog(QStringLiteral("Unknown identifier: %1").arg(identifier));
    return QString();
}

void MSSQLTableIndexDesignerViewController::openSheet(const std::shared_ptr<MSSQLIndexModel>& edited,
                                                      std::function<void()> accepted)
{
    auto* sheet = new MSSQLEditIndexWindowController(edited);
    if (m_tableDesignerViewController)
        sheet->setAllColumns(m_tableDesignerViewController->mssqlColumns());
    sheet->setTablePath(m_tablePath);
    // The columns and the path are set first, so they are in place when the sheet loads.
    sheet->windowDidLoad();
    m_editIndexWindowController = sheet;
    beginSheet(sheet, std::move(accepted));
}

void MSSQLTableIndexDesignerViewController::addNewIndex()
{
    auto index = std::make_shared<MSSQLIndexModel>();
    index->isNewIndex = true;
    // A new index is its own modified index, so the grid and a later edit work on this same object
    // and no copy is made.
    index->setModifiedIndex(index);
    openSheet(index, [this, index] {
        m_indexes.append(index);
        // The index is appended first, so its row is the size minus one: a fourth index gets row
        // 3.
        showAppendedRow(int(m_indexes.size()) - 1);
        recordAction(std::make_shared<MSSQLAlterTableAlterIndexAction>(m_tablePath, index, m_dbc));
    });
}

void MSSQLTableIndexDesignerViewController::indexTableViewDoubleClicked(int row)
{
    if (row < 0 || row >= m_indexes.size())
        return;
    const auto base = m_indexes.at(row);
    // The copy is made once, so a second edit carries on from the first.
    if (!base->modifiedIndex())
        base->setModifiedIndex(base->copy());
    if (isMSSQLPrimaryIndex(*base)) {
        warnPrimaryIndexCannotChange();
        return;
    }
    // Capturing the shared pointer by value keeps the model alive even if the list is replaced
    // while the sheet is open.
    openSheet(base->modifiedIndex(), [this, base] {
        recordAction(std::make_shared<MSSQLAlterTableAlterIndexAction>(m_tablePath, base, m_dbc));
        m_grid->gridModel()->reload();
    });
}

void MSSQLTableIndexDesignerViewController::handleDeleteIndex(int row)
{
    if (row < 0 || row >= m_indexes.size())
        return;
    const auto base = m_indexes.at(row);
    if (isMSSQLPrimaryIndex(*base)) {
        warnPrimaryIndexCannotGo();
        return;
    }
    recordAction(std::make_shared<MSSQLAlterTableDropIndexAction>(m_tablePath, base, m_dbc));
    m_indexes.removeAt(row);
    m_grid->gridModel()->reload();
    updateListState();
}

#include "moc_MSSQLTableIndexDesignerViewController.cpp"
