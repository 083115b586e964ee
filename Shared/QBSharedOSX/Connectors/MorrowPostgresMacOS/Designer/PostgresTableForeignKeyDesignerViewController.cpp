/*
 * Lists a table's foreign keys in a grid and turns adding, editing, commenting and dropping into
 * actions for the designer. The keys are read on a worker and replace m_foreignKeys as a whole;
 * the grid then draws its cells from objectValue(). Edits go to a modified copy attached to the
 * loaded key, so an action made from the loaded key can reach both states. The first setFocus()
 * starts the page, and initialize() can be called again to reload it.
 */
#include "Designer/PostgresTableForeignKeyDesignerViewController.h"

#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowPostgresCore/Designer/PostgresAlterTableAlterForeignKeyAction.h>
#include <MorrowPostgresCore/Designer/PostgresAlterTableDropForeignKeyAction.h>
#include <MorrowPostgresCore/Designer/PostgresAlterForeignKeysLogic.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

namespace {

const QString kKeyGridName = QStringLiteral("Name");
const QString kKeyGridTargetTable = QStringLiteral("TargetTable");
const QString kKeyGridLocalFields = QStringLiteral("LocalFields");
const QString kKeyGridTargetFields = QStringLiteral("TargetFields");
const QString kKeyGridOnDelete = QStringLiteral("OnDelete");
const QString kKeyGridOnUpdate = QStringLiteral("OnUpdate");
// Not among the columns listed in loadView(), though objectValue() answers to it.
const QString kKeyGridComment = QStringLiteral("Comment");

} // namespace

PostgresTableForeignKeyDesignerViewController::PostgresTableForeignKeyDesignerViewController(QWidget* parent)
    : PostgresDesignerListPage(parent)
{
}

PostgresTableForeignKeyDesignerViewController::~PostgresTableForeignKeyDesignerViewController() = default;

void PostgresTableForeignKeyDesignerViewController::loadView()
{
    makeGrid({{kKeyGridName, tr("Name"), MorrowDesignerCellKind::Text, 180},
              {kKeyGridTargetTable, tr("Target Table"), MorrowDesignerCellKind::Text, 160},
              {kKeyGridLocalFields, tr("Local Fields"), MorrowDesignerCellKind::Text, 140},
              {kKeyGridTargetFields, tr("Target Fields"), MorrowDesignerCellKind::Text, 140},
              {kKeyGridOnDelete, tr("On Delete"), MorrowDesignerCellKind::Text, 90},
              {kKeyGridOnUpdate, tr("On Update"), MorrowDesignerCellKind::Text, 90}},
             [this] { return int(m_foreignKeys.size()); },
             [this](int row, const QString& identifier, int role) {
                 // Roles other than display get an empty value, so the text cells carry no further
                 // data from here.
                 return role == Qt::DisplayRole ? objectValue(row, identifier) : QVariant();
             },
             tr("foreign key"), tr("No foreign keys"));
    m_grid->setObjectName(QStringLiteral("foreignKeyTableView"));
}

void PostgresTableForeignKeyDesignerViewController::setFocus()
{
    if (m_initialized)
        return;
    // Set before loading starts, so a second showing during the load does not start another one.
    m_initialized = true;
    // Made here and not in the constructor, because the table path and connection arrive later
    // through setters.
    m_fkLogic = std::make_shared<PostgresAlterForeignKeysLogic>(m_tablePath, m_dbc);
    initialize();
}

QList<std::shared_ptr<PostgresForeignKeyModel>> PostgresTableForeignKeyDesignerViewController::loadForeignKeys(QBError* error) const
{
    // Before the first setFocus() there is no logic object: the list is empty and error is left
    // untouched.
    return m_fkLogic ? m_fkLogic->loadForeignKeys(error) : QList<std::shared_ptr<PostgresForeignKeyModel>>();
}

void PostgresTableForeignKeyDesignerViewController::initialize()
{
    beginLoading();
    // The worker holds the logic object by shared pointer and reads no member of the page. If the
    // tab was never shown, a temporary object serves for this one load and m_fkLogic stays null.
    const auto logic = m_fkLogic ? m_fkLogic : std::make_shared<PostgresAlterForeignKeysLogic>(m_tablePath, m_dbc);
    using Keys = decltype(m_foreignKeys);
    loadOnWorker<Keys>(
        [logic] {
            QBError error;
            return logic->loadForeignKeys(&error);
        },
        [this](const Keys& keys) {
            m_foreignKeys = keys;
            finishLoading();
        });
}

QString PostgresTableForeignKeyDesignerViewController::actionDisplayForAction(const QString& action)
{
    // An empty action and any casing of "No action" read the same in the grid.
    if (action.isEmpty() || action.compare(QStringLiteral("No action"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("No Action");
    // Brings known actions to one spelling, so "SET NULL" becomes "Set NULL"; text that matches
    // none of them is returned as it came.
    for (const QString& form : {QStringLiteral("Cascade"), QStringLiteral("Restrict"), QStringLiteral("Set NULL"),
                                QStringLiteral("Set Default")})
        if (action.compare(form, Qt::CaseInsensitive) == 0)
            return form;
    return action;
}

QVariant PostgresTableForeignKeyDesignerViewController::objectValue(int row, const QString& identifier) const
{
    if (row < 0 || row >= m_foreignKeys.size())
        return QVariant();
    const auto& base = m_foreignKeys.at(row);
    // An edited key shows its modified copy, so the grid reflects changes that are not yet saved.
    const auto key = base->modifiedKey() ? base->modifiedKey() : base;
    const auto is = [&](const QString& name) { return identifier.compare(name, Qt::CaseInsensitive) == 0; };
    if (is(kKeyGridName))
        return key->keyName;
    if (is(kKeyGridTargetTable))
        return key->targetTablePath().join(u'.');
    // One loop serves both columns. A mapping of a to x and b to y gives "a, b" for the local
    // fields and "x, y" for the target fields, so positions in the two cells correspond.
    if (is(kKeyGridLocalFields) || is(kKeyGridTargetFields)) {
        QStringList names;
        for (const auto& pair : key->columnMapping())
            names.append(is(kKeyGridLocalFields) ? pair->localColumn() : pair->targetColumn());
        return names.join(QStringLiteral(", "));
    }
    if (is(kKeyGridOnDelete))
        return actionDisplayForAction(key->onDelete);
    if (is(kKeyGridOnUpdate))
        return actionDisplayForAction(key->onUpdate);
    if (is(kKeyGridComment))
        return key->comment;
    // An unknown identifier is logged and gives an empty string, whereas a row out of range gives
    // an invalid QVariant without a log entry.
    QBLog(QStringLiteral("Unknown identifier: %1").arg(identifier));
    return QString();
}

// Takes the loaded key, not the copy, as the copy can be reached from it through modifiedKey().
void PostgresTableForeignKeyDesignerViewController::recordAlter(const std::shared_ptr<PostgresForeignKeyModel>& base)
{
    recordAction(std::make_shared<PostgresAlterTableAlterForeignKeyAction>(m_tablePath, base, m_dbc));
}

void PostgresTableForeignKeyDesignerViewController::openSheet(const std::shared_ptr<PostgresForeignKeyModel>& edited,
                                                              std::function<void()> accepted)
{
    // The connection and design columns are given to the sheet before windowDidLoad(), so they are
    // in place when it sets itself up.
    auto* sheet = new PostgresEditForeignKeyWindowController(edited, m_tablePath);
    sheet->setDbc(m_dbc);
    giveDesignColumns(sheet);
    sheet->windowDidLoad();
    m_editForeignKeyWindowController = sheet;
    beginSheet(sheet, std::move(accepted));
}

void PostgresTableForeignKeyDesignerViewController::onAddForeignKey()
{
    auto key = std::make_shared<PostgresForeignKeyModel>();
    key->isNewKey = true;
    // A new key has no loaded state, so it is its own modified key and objectValue() and
    // recordAlter() need no special case for it.
    key->setModifiedKey(key);
    key->setParentTablePath(m_tablePath);
    // The key joins the list and is recorded in the accepted callback, so until then the grid and
    // the changes know nothing of it.
    openSheet(key, [this, key] {
        m_foreignKeys.append(key);
        showAppendedRow(int(m_foreignKeys.size()) - 1);
        recordAlter(key);
    });
}

void PostgresTableForeignKeyDesignerViewController::foreignKeyTableViewDoubleClicked(int row)
{
    if (row < 0 || row >= m_foreignKeys.size())
        return;
    // Holds the key itself, not the row number, because the list may change while the sheet is
    // open.
    const auto base = m_foreignKeys.at(row);
    // The copy is made once; a second edit of the same key continues from the first instead of
    // starting over.
    if (!base->modifiedKey())
        base->setModifiedKey(base->copy());
    openSheet(base->modifiedKey(), [this, base] {
        recordAlter(base);
        m_grid->gridModel()->reload();
    });
}

void PostgresTableForeignKeyDesignerViewController::handleDropForeignKey(int row)
{
    if (row < 0 || row >= m_foreignKeys.size())
        return;
    // The key must be read before the row is removed: with keys A, B and C, at(1) is B now but
    // would be C afterwards.
    recordAction(std::make_shared<PostgresAlterTableDropForeignKeyAction>(m_tablePath, m_foreignKeys.at(row), m_dbc));
    m_foreignKeys.removeAt(row);
    m_grid->gridModel()->reload();
}

void PostgresTableForeignKeyDesignerViewController::onEditComment(int row, int column)
{
    // A row out of range is passed on as -1 with an empty callback, so no key is changed and
    // nothing is recorded.
    if (row < 0 || row >= m_foreignKeys.size())
        return editComment(-1, column, QString(), {});
    const auto base = m_foreignKeys.at(row);
    if (!base->modifiedKey())
        base->setModifiedKey(base->copy());
    const auto copy = base->modifiedKey();
    // The new text is written to the copy before the action is recorded, and the loaded key keeps
    // its old comment.
    editComment(row, column, copy->comment, [this, base, copy](const QString& comment) {
        copy->comment = comment;
        recordAlter(base);
    });
}

#include "moc_PostgresTableForeignKeyDesignerViewController.cpp"
