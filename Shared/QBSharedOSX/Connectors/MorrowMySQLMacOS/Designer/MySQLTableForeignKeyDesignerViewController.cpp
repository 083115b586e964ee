/*
 * Holds one table's foreign keys, shows them in a grid and records an action for each key added,
 * edited or removed. The first setFocus() chooses the loading logic, initialize() runs it on a
 * worker, and applyLoad() puts the result into m_foreignKeys, which the grid reads row by row.
 * Adding and editing go through a sheet, and their action is recorded only once the sheet is
 * accepted; removing acts at once. Server changes are left to the recorded actions.
 */
#include "MySQLTableForeignKeyDesignerViewController.h"

#include "Designer/MySQLTableDesignerDelegate.h"

#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include <MorrowMySQLCore/Designer/MySQLAlterTableAlterForeignKeyAction.h>
#include <MorrowMySQLCore/Designer/MySQLAlterTableDropForeignKeyAction.h>
#include <MorrowMySQLCore/Designer/MySQLDesignerLoaders.h>
#include <MorrowMySQLCore/Designer/MySQLAlterForeignKeysLogic.h>

#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>

#include <QTableView>

MySQLTableForeignKeyDesignerViewController::MySQLTableForeignKeyDesignerViewController(QWidget* parent)
    : MySQLDesignerListPage(parent)
{
    // Builds the grid at once, so that m_grid can be used before the page is first shown. Called
    // from a constructor, it reaches this class's loadView(), not one of a derived class.
    loadViewIfNeeded();
}

MySQLTableForeignKeyDesignerViewController::~MySQLTableForeignKeyDesignerViewController() = default;

void MySQLTableForeignKeyDesignerViewController::loadView()
{
    // The untranslated names are the identifiers objectValue() gets back, so they must not go
    // through tr(). Both lambdas read m_foreignKeys as it is at that moment: after a change to the
    // list the grid model has to be reloaded.
    makeGrid({{QStringLiteral("Name"), tr("Name"), MorrowDesignerCellKind::Text, 160},
              {QStringLiteral("TargetTable"), tr("Target table"), MorrowDesignerCellKind::Text, 160},
              {QStringLiteral("LocalFields"), tr("Local fields"), MorrowDesignerCellKind::Text, 160},
              {QStringLiteral("TargetFields"), tr("Target fields"), MorrowDesignerCellKind::Text, 160},
              {QStringLiteral("OnDelete"), tr("On delete"), MorrowDesignerCellKind::Text, 90},
              {QStringLiteral("OnUpdate"), tr("On update"), MorrowDesignerCellKind::Text, 90}},
             [this] { return int(m_foreignKeys.size()); },
             [this](int row, const QString& identifier, int role) {
                 return role == Qt::DisplayRole ? objectValue(row, identifier) : QVariant();
             },
             tr("foreign key"), tr("No foreign keys"));
}

QTableView* MySQLTableForeignKeyDesignerViewController::foreignKeyTableView() const
{
    return m_grid;
}

void MySQLTableForeignKeyDesignerViewController::setFocus()
{
    // Later showings must not load again, as a load replaces m_foreignKeys and with it keys added
    // or edited but not yet saved.
    if (m_initialized)
        return;
    m_initialized = true;
    // A table not created yet has no engine to ask: its keys go into the
    // CREATE TABLE script, so the list starts empty and usable.
    if (m_dbc && !isNewTable())
        m_fkLogic = std::make_shared<MySQLAlterForeignKeysLogic>(m_tablePath, m_dbc);
    // Has to follow the choice of the logic, which initialize() copies for its worker. Without a
    // logic the load still runs and ends with an empty list.
    initialize();
}

QList<MySQLTableForeignKeyDesignerViewController::Key> MySQLTableForeignKeyDesignerViewController::loadForeignKeys(
    QBError* error) const
{
    // Without a logic the list is empty and the error stays untouched, so a caller sees no
    // failure.
    if (!m_fkLogic)
        return {};
    return m_fkLogic->loadForeignKeys(error);
}

void MySQLTableForeignKeyDesignerViewController::initialize()
{
    ++m_loadCount;
    // Each way through applyLoad() ends this with either finishLoading() or failLoading(); a new
    // branch there must do the same.
    beginLoading();
    using Loaded = std::pair<QList<Key>, QBError>;
    loadOnWorker<Loaded>(
        [logic = m_fkLogic] {
            // The worker gets its own shared pointer to the logic and not the page, so the logic
            // stays alive if the page goes. Only the second lambda touches the page's members.
            QBError error;
            QList<Key> keys = logic ? logic->loadForeignKeys(&error) : QList<Key>();
            return Loaded(keys, error);
        },
        [this](const Loaded& loaded) { applyLoad(loaded.first, loaded.second); });
}

void MySQLTableForeignKeyDesignerViewController::applyLoad(const QList<Key>& keys, const QBError& error)
{
    // Has to come before the general error test, which would report an unsupported engine as a
    // failed load. The domain is compared too, since the same code may mean something else in
    // another domain.
    if (error.domain() == mySQLForeignKeysErrorDomain() && error.code() == MySQLForeignKeysUnsupportedCode) {
        finishLoading();
        showTextInPlaceOfList(tr("This table's storage engine does not support foreign keys.\n"
                                 "Only InnoDB tables can hold foreign keys."));
        return;
    }
    if (error) {
        // Keys of an earlier load must not stay in the list behind the error text.
        m_foreignKeys.clear();
        failLoading(tr("The foreign keys could not be loaded: %1").arg(error.localizedDescription()));
        return;
    }
    // Set before finishLoading(), so that anything drawn from then on reads the new keys.
    m_foreignKeys = keys;
    finishLoading();
}

int MySQLTableForeignKeyDesignerViewController::selectedRow() const
{
    return m_grid->selectedRow();
}

void MySQLTableForeignKeyDesignerViewController::selectRow(int row)
{
    m_grid->selectRow(row);
}

MySQLTableForeignKeyDesignerViewController::Key MySQLTableForeignKeyDesignerViewController::currentKey(int row) const
{
    return currentOf(m_foreignKeys, row, &MySQLForeignKeyModel::modifiedKey);
}

QVariant MySQLTableForeignKeyDesignerViewController::objectValue(int row, const QString& identifier) const
{
    const Key key = currentKey(row);
    // A row without a key gives an empty cell.
    if (!key)
        return QVariant();
    // onUpdate is passed before onDelete, the reverse of the grid's column order.
    return foreignKeyGridText(*key, key->keyName, key->onUpdate, key->onDelete, identifier);
}

void MySQLTableForeignKeyDesignerViewController::openSheet(const Key& edited, const std::function<void()>& accepted)
{
    // Only one sheet is kept; the one before it goes once control is back in the event loop.
    if (m_editForeignKeyWindowController)
        m_editForeignKeyWindowController->deleteLater();
    m_editForeignKeyWindowController = new MySQLEditForeignKeyWindowController(edited, m_tablePath, window());
    m_editForeignKeyWindowController->setDbc(m_dbc);
    giveDesignColumns(m_editForeignKeyWindowController);
    m_editForeignKeyWindowController->beginSheetModalForWindow(window(), [accepted](int code) {
        // Cancel ends here: accepted() is not called, so no action is recorded.
        if (code == QBModalResponseOK)
            accepted();
    });
    // Comes after the connection and the design's columns have been handed over.
    m_editForeignKeyWindowController->windowDidLoad();
}

void MySQLTableForeignKeyDesignerViewController::onAddForeignKey()
{
    auto model = std::make_shared<MySQLForeignKeyModel>();
    model->isNewKey = true;
    // A new key is its own modified key: the sheet, the grid and the action share one object, and
    // a later edit finds a modified key and makes no copy.
    model->setModifiedKey(model);
    const QPointer<MySQLTableForeignKeyDesignerViewController> self(this);
    openSheet(model, [self, model] {
        if (!self)
            return;
        // The key joins the list only now, so a cancelled sheet leaves no row behind. With two
        // keys before, the new row is 2.
        self->m_foreignKeys.append(model);
        self->showAppendedRow(int(self->m_foreignKeys.size()) - 1);
        self->recordAction(std::make_shared<MySQLAlterTableAlterForeignKeyAction>(self->m_tablePath, model, self->m_dbc));
    });
}

void MySQLTableForeignKeyDesignerViewController::editListItemAtRow(int row)
{
    // Callers pass selectedRow() unchecked, so a row outside the list has to be harmless here.
    if (row < 0 || row >= m_foreignKeys.size())
        return;
    const Key model = m_foreignKeys.at(row);
    // The copy is made on the first edit only and later edits go on with it. The loaded key stays
    // beside it, so the action gets both the old and the new definition through the one model.
    if (!model->modifiedKey())
        model->setModifiedKey(model->copy());
    const QPointer<MySQLTableForeignKeyDesignerViewController> self(this);
    // Holds the key rather than the row number, which could point to another key by the time the
    // sheet is accepted.
    openSheet(model->modifiedKey(), [self, model] {
        if (!self)
            return;
        self->m_grid->gridModel()->reload();
        self->recordAction(std::make_shared<MySQLAlterTableAlterForeignKeyAction>(self->m_tablePath, model, self->m_dbc));
    });
}

void MySQLTableForeignKeyDesignerViewController::foreignKeyTableViewDoubleClicked()
{
    editListItemAtRow(selectedRow());
}

void MySQLTableForeignKeyDesignerViewController::removeListItemAtRow(int row)
{
    if (row < 0 || row >= m_foreignKeys.size())
        return;
    // Made before the key leaves the list: with keys a, b and c, removing row 1 records b, and
    // after removeAt() row 1 is c.
    recordAction(std::make_shared<MySQLAlterTableDropForeignKeyAction>(m_tablePath, m_foreignKeys.at(row), m_dbc));
    m_foreignKeys.removeAt(row);
    m_grid->gridModel()->reload();
    updateListState();
}

void MySQLTableForeignKeyDesignerViewController::handleDropForeignKey()
{
    removeListItemAtRow(selectedRow());
}

#include "moc_MySQLTableForeignKeyDesignerViewController.cpp"
