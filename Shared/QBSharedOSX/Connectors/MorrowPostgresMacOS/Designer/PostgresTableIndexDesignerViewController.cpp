/*
 * Lists a table's indexes in a grid and turns adding, editing, commenting and dropping into
 * actions for the designer. A worker reads the indexes, the finished list replaces m_indexes, and
 * objectValue() supplies the cells from it. Changes are kept in a modified copy beside the loaded
 * index. Editing and dropping first ask isPrimaryIndex(), which needs the designer view to
 * recognise a primary key by its constraint name.
 */
#include "Designer/PostgresTableIndexDesignerViewController.h"

#include "Designer/PostgresTableDesignerViewController.h"

#include <MorrowPostgresCore/Designer/PostgresAlterTableAlterIndexAction.h>
#include <MorrowPostgresCore/Designer/PostgresAlterTableDropIndexAction.h>
#include <MorrowPostgresCore/Designer/PostgresAlterIndexLogic.h>
#include <MorrowPostgresCore/Designer/PostgresColumnModel.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

namespace {

const QString kIndexGridName = QStringLiteral("Name");
const QString kIndexGridFields = QStringLiteral("Fields");
const QString kIndexGridType = QStringLiteral("Type");
const QString kIndexGridUnique = QStringLiteral("Unique");
// Has no column in the list given by loadView(), though objectValue() answers to it.
const QString kIndexGridComment = QStringLiteral("Comment");

} // namespace

PostgresTableIndexDesignerViewController::PostgresTableIndexDesignerViewController(QWidget* parent)
    : PostgresDesignerListPage(parent)
{
}

PostgresTableIndexDesignerViewController::~PostgresTableIndexDesignerViewController() = default;

void PostgresTableIndexDesignerViewController::loadView()
{
    makeIndexGrid({{kIndexGridName, tr("Name"), MorrowDesignerCellKind::Text, 200},
                   {kIndexGridFields, tr("Fields"), MorrowDesignerCellKind::Text, 260},
                   {kIndexGridType, tr("Type"), MorrowDesignerCellKind::Text, 90},
                   {kIndexGridUnique, tr("Unique"), MorrowDesignerCellKind::Check, 60}},
                  [this] { return int(m_indexes.size()); },
                  [this](int row, const QString& identifier) { return objectValue(row, identifier); });
}

void PostgresTableIndexDesignerViewController::initialize()
{
    beginLoading();
    using Indexes = decltype(m_indexes);
    // The worker gets its own copies of the path and the connection pointer and does not use the
    // page; m_indexes is assigned in the second function.
    loadOnWorker<Indexes>(
        [tablePath = m_tablePath, dbc = m_dbc] {
            QBError error;
            return PostgresAlterIndexLogic(tablePath, dbc).loadIndexes(&error);
        },
        [this](const Indexes& indexes) {
            m_indexes = indexes;
            QBLog(QStringLiteral("Loaded %1 indexes for table %2").arg(indexes.size()).arg(m_tablePath.join(u'.')));
            finishLoading();
        });
}

QVariant PostgresTableIndexDesignerViewController::objectValue(int row, const QString& identifier) const
{
    if (row < 0 || row >= m_indexes.size())
        return QVariant();
    const auto& base = m_indexes.at(row);
    // The modified copy wins over the loaded index, so unsaved edits are visible.
    const auto index = base->modifiedIndex() ? base->modifiedIndex() : base;
    const auto is = [&](const QString& name) { return identifier.compare(name, Qt::CaseInsensitive) == 0; };
    if (is(kIndexGridName))
        return index->indexName;
    if (is(kIndexGridFields))
        return indexFieldsText(index->columns);
    if (is(kIndexGridType))
        return displayForIndexType(index->indexType);
    // Returned as a bool because this column is a check cell, not text.
    if (is(kIndexGridUnique))
        return index->isUnique;
    if (is(kIndexGridComment))
        return index->comment;
    QBLog(QStringLiteral("Unknown identifier: %1").arg(identifier));
    return QString();
}

QString PostgresTableIndexDesignerViewController::displayForIndexType(const QString& method)
{
    // An empty method shows as "INDEX"; a given one such as "btree" is shown unchanged.
    return method.isEmpty() ? QStringLiteral("INDEX") : method;
}

// An index counts as primary if it is named PRIMARY in any casing, or if a designed column carries
// its name as primary key constraint. With a constraint "orders_pkey" on a column, the index
// "orders_pkey" is primary. Without a designer view, the name PRIMARY alone decides.
bool PostgresTableIndexDesignerViewController::isPrimaryIndex(const PostgresIndexModel& index) const
{
    if (index.indexName.compare(QStringLiteral("PRIMARY"), Qt::CaseInsensitive) == 0)
        return true;
    if (!m_tableDesignerViewController)
        return false;
    // Columns with an empty constraint name are skipped; otherwise an index that has no name would
    // match them and count as primary.
    for (const auto& column : m_tableDesignerViewController->postgresColumns())
        if (!column->primaryKeyConstraintName().isEmpty() && column->primaryKeyConstraintName() == index.indexName)
            return true;
    return false;
}

void PostgresTableIndexDesignerViewController::recordAlter(const std::shared_ptr<PostgresIndexModel>& base)
{
    recordAction(std::make_shared<PostgresAlterTableAlterIndexAction>(m_tablePath, base, m_dbc));
}

void PostgresTableIndexDesignerViewController::openSheet(const std::shared_ptr<PostgresIndexModel>& edited,
                                                         std::function<void()> accepted)
{
    auto* sheet = new PostgresEditIndexWindowController(edited);
    // The sheet gets the columns as designed now, including unsaved ones, and gets them before
    // windowDidLoad().
    if (m_tableDesignerViewController)
        sheet->setAllColumns(m_tableDesignerViewController->postgresColumns());
    sheet->setTablePath(m_tablePath);
    sheet->windowDidLoad();
    m_editIndexWindowController = sheet;
    beginSheet(sheet, std::move(accepted));
}

void PostgresTableIndexDesignerViewController::addNewIndex()
{
    auto index = std::make_shared<PostgresIndexModel>();
    index->isNewIndex = true;
    // With no loaded state behind it, a new index is its own modified copy, so later edits and
    // comments work on the same object.
    index->setModifiedIndex(index);
    // Cancelling leaves no trace in the list, since the index is appended and recorded in the
    // accepted callback.
    openSheet(index, [this, index] {
        m_indexes.append(index);
        showAppendedRow(int(m_indexes.size()) - 1);
        recordAlter(index);
    });
}

void PostgresTableIndexDesignerViewController::indexTableViewDoubleClicked(int row)
{
    if (row < 0 || row >= m_indexes.size())
        return;
    const auto base = m_indexes.at(row);
    // The test uses the loaded index, so a name changed in the copy does not affect the answer.
    if (isPrimaryIndex(*base)) {
        warnPrimaryIndexCannotChange();
        return;
    }
    // Made at the first edit and reused later, so earlier unsaved edits are kept.
    if (!base->modifiedIndex())
        base->setModifiedIndex(base->copy());
    openSheet(base->modifiedIndex(), [this, base] {
        recordAlter(base);
        m_grid->gridModel()->reload();
    });
}

void PostgresTableIndexDesignerViewController::handleDeleteIndex(int row)
{
    if (row < 0 || row >= m_indexes.size())
        return;
    const auto base = m_indexes.at(row);
    // Checked before anything is recorded or removed, so a refused drop leaves the list and the
    // changes as they were.
    if (isPrimaryIndex(*base)) {
        warnPrimaryIndexCannotGo();
        return;
    }
    // Recorded while the row still exists; base also keeps the index alive after removeAt().
    recordAction(std::make_shared<PostgresAlterTableDropIndexAction>(m_tablePath, base, m_dbc));
    m_indexes.removeAt(row);
    m_grid->gridModel()->reload();
}

// Unlike editing and dropping, this has no primary index check, so a primary index can be given a
// comment.
void PostgresTableIndexDesignerViewController::onEditComment(int row, int column)
{
    if (row < 0 || row >= m_indexes.size())
        return editComment(-1, column, QString(), {});
    const auto base = m_indexes.at(row);
    if (!base->modifiedIndex())
        base->setModifiedIndex(base->copy());
    const auto copy = base->modifiedIndex();
    // The callback holds both objects: the text goes into the copy, and the action is made from
    // the loaded index that owns it.
    editComment(row, column, copy->comment, [this, base, copy](const QString& comment) {
        copy->comment = comment;
        recordAlter(base);
    });
}

#include "moc_PostgresTableIndexDesignerViewController.cpp"
