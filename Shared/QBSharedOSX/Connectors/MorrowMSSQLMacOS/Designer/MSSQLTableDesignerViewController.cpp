/*
 * Puts the column, index, foreign key, trigger and details pages together and stands between them
 * and the collector of their changes. The editing pages use this object as their designer
 * delegate, and addAction() passes each action on to m_designerDelegate. That is either a delegate
 * set from outside or, in a tab, the m_tabChanges that initialize() creates. In a tab, each
 * recorded change refreshes the save button, and a successful save runs initialize() again with an
 * empty set of changes.
 */
#include "Designer/MSSQLTableDesignerViewController.h"

#include "Designer/MSSQLTableColumnDesignerViewController.h"
#include "Designer/MSSQLTableDesignerChanges.h"
#include "Designer/MSSQLTableDetailsViewController.h"
#include "Designer/MSSQLTableIndexDesignerViewController.h"
#include "Designer/MSSQLTableListForeignKeysViewController.h"
#include "Designer/MSSQLTableTriggerDesignerViewController.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowMSSQLCore/Designer/MSSQLColumnModel.h>
#include <MorrowMSSQLCore/Designer/MSSQLForeignKeyModel.h>
#include <MorrowMSSQLCore/Designer/MSSQLIndexModel.h>
#include <MorrowMSSQLCore/Designer/MSSQLTriggerModel.h>
#include <QPushButton>
#include <QBSharedOSX/Designer/MorrowSegmentedControl.h>
#include <QBSharedOSX/Tabs/TabProtocol.h>

#include <QPointer>

#include <tuple>

// Lets columns() wrap the model pointers in QVariant.
Q_DECLARE_METATYPE(std::shared_ptr<MSSQLColumnModel>)

MSSQLTableDesignerViewController::MSSQLTableDesignerViewController(QWidget* parent)
    : MorrowTabbedTableDesignerViewController(parent)
{
}

// Left to QWidget, the child pages would be deleted only after this class's own members,
// m_tabChanges included, were gone.
MSSQLTableDesignerViewController::~MSSQLTableDesignerViewController()
{
    // The pages hold this as their delegate: they go first.
    delete m_tableColumnDesignerViewController;
    delete m_tableIndexDesignerViewController;
    delete m_tableForeignKeyDesignerViewController;
    delete m_tableTriggerDesignerViewController;
    delete m_tableDetailsViewController;
}

void MSSQLTableDesignerViewController::loadView()
{
    m_tableColumnDesignerViewController = new MSSQLTableColumnDesignerViewController(this);
    m_tableIndexDesignerViewController = new MSSQLTableIndexDesignerViewController(this);
    m_tableForeignKeyDesignerViewController = new MSSQLTableListForeignKeysViewController(this);
    m_tableTriggerDesignerViewController = new MSSQLTableTriggerDesignerViewController(this);
    QList<Page> entries;
    // The order here fixes the indexes that tabSelected() compares: 0 is Indexes, 1 Foreign Keys,
    // 2 Triggers.
    for (const auto& [image, title, page] : std::initializer_list<std::tuple<const char*, QString, MorrowDesignerListPane*>>{
             {"TableDesigner-Indexes", tr("Indexes"), m_tableIndexDesignerViewController},
             {"TableDesigner-ForeignKeys", tr("Foreign Keys"), m_tableForeignKeyDesignerViewController},
             {"TableDesigner-Triggers", tr("Triggers"), m_tableTriggerDesignerViewController}}) {
        page->loadViewIfNeeded();
        // Each page's buttons stand at the right of the tab bar while it shows.
        entries.append({QString::fromLatin1(image), title, page, page->listButtons()});
    }
    buildDesignerLayout(m_tableColumnDesignerViewController, entries);
    m_tableDetailsViewController = new MSSQLTableDetailsViewController(this);
    addPageWithoutTab(m_tableDetailsViewController);
}

// Passes the focus to the page that is now showing; the index page needs no step here.
void MSSQLTableDesignerViewController::tabSelected(int index)
{
    if (index == 1)
        m_tableForeignKeyDesignerViewController->setFocus();
    else if (index == 2)
        m_tableTriggerDesignerViewController->setFocus();
}

// Can run more than once: onSaveTabChanges() calls it again after a save. The pages get their
// connection, path and delegates before any of them starts to load.
void MSSQLTableDesignerViewController::initialize()
{
    loadViewIfNeeded();
    const QStringList path = table();
    const std::shared_ptr<MorrowDBC> details = dbc();
    // True on the first run in a tab and, through m_tabChanges, on each later one, when fresh
    // changes replace those already applied. A delegate set from outside is kept.
    if (!m_designerDelegate || m_tabChanges) {
        // Hosted in a tab: nobody else collects the changes. Tabs design
        // existing tables only.
        m_tabChanges = std::make_unique<MSSQLTableDesignerChanges>(path, false, details);
        m_tabChanges->setColumnsFunction([this] { return mssqlColumns(); });
        m_tabChanges->setChangedCallback([this] { updateTabSaveButton(); });
        m_tabChanges->startPopulatedCheck();
        // Set again on each run, since the assignment to m_tabChanges destroyed the object it
        // pointed to before.
        m_designerDelegate = m_tabChanges.get();
        showTabSaveBar([this] { onSaveTabChanges(); });
        updateTabSaveButton();
    }
    m_tableColumnDesignerViewController->setDbc(details);
    m_tableColumnDesignerViewController->setTablePath(path);
    // The same object serves both roles: setDelegate() and setDesignerDelegate(), the latter being
    // where the page sends its actions.
    m_tableColumnDesignerViewController->setDelegate(this);
    m_tableColumnDesignerViewController->setDesignerDelegate(this);
    m_tableIndexDesignerViewController->setDbc(details);
    m_tableIndexDesignerViewController->setTableDesignerViewController(this);
    m_tableIndexDesignerViewController->setTablePath(path);
    m_tableIndexDesignerViewController->setDelegate(this);
    m_tableIndexDesignerViewController->setDesignerDelegate(this);
    m_tableForeignKeyDesignerViewController->setDbc(details);
    m_tableForeignKeyDesignerViewController->setTablePath(path);
    m_tableForeignKeyDesignerViewController->setDelegate(this);
    m_tableForeignKeyDesignerViewController->setDesignerDelegate(this);
    // A function rather than a list, so the names come from the column page's design at the time
    // they are asked for.
    m_tableForeignKeyDesignerViewController->setColumnNamesFunction(
        [this] { return MorrowDesignerListPage::designColumnNames(mssqlColumns()); });
    m_tableTriggerDesignerViewController->setDbc(details);
    m_tableTriggerDesignerViewController->setTablePath(path);
    m_tableTriggerDesignerViewController->setDelegate(this);
    m_tableTriggerDesignerViewController->setDesignerDelegate(this);
    m_tableDetailsViewController->setDbc(details);
    m_tableDetailsViewController->setTablePath(path);
    m_tableDetailsViewController->setDelegate(this);
    // Only the column and index pages load here. The foreign key and trigger pages are prepared
    // but not loaded, and the reloads further down first check isInitialized().
    m_tableColumnDesignerViewController->initialize();
    m_tableIndexDesignerViewController->initialize();
}

// Empty until loadView() has created the column page.
QList<std::shared_ptr<MSSQLColumnModel>> MSSQLTableDesignerViewController::mssqlColumns() const
{
    return m_tableColumnDesignerViewController ? m_tableColumnDesignerViewController->columns()
                                               : QList<std::shared_ptr<MSSQLColumnModel>>();
}

// Also true while the columns are loading or before their page exists, so it really means that the
// columns cannot be saved yet. The save button, hasUnsavedChanges() and onSaveTabChanges() all
// depend on it.
bool MSSQLTableDesignerViewController::columnsLoadFailed() const
{
    return !m_tableColumnDesignerViewController || m_tableColumnDesignerViewController->isLoading()
           || m_tableColumnDesignerViewController->loadFailed();
}

QVariantList MSSQLTableDesignerViewController::columns()
{
    QVariantList list;
    for (const auto& column : mssqlColumns())
        list.append(QVariant::fromValue(column));
    return list;
}

// Pages know only this object, so the collector behind it can be replaced without telling them.
// With no collector the action is dropped.
void MSSQLTableDesignerViewController::addAction(const std::shared_ptr<MSSQLAlterTableAction>& action)
{
    if (m_designerDelegate)
        m_designerDelegate->addAction(action);
}

bool MSSQLTableDesignerViewController::isNewTable() const
{
    return m_designerDelegate && m_designerDelegate->isNewTable();
}

// Counts the pages that are busy. If two overlap, the counter goes 1, 2, 1, 0 and the host hears
// one start and one finish.
void MSSQLTableDesignerViewController::tabBeganProcessing()
{
    // Pages report from the main thread; the host hears one start per busy period.
    if (++m_actionCounter == 1 && delegate())
        delegate()->tabStartedProcess(tabModel());
}

void MSSQLTableDesignerViewController::tabFinishedProcessing()
{
    // The test for a positive counter keeps a finish without a start from taking it below zero,
    // which would swallow the next start.
    if (m_actionCounter > 0 && --m_actionCounter == 0) {
        if (delegate())
            delegate()->tabFinishedProcess(tabModel());
        // Checked again when work ends, because columnsLoadFailed() holds the button back during
        // the load.
        updateTabSaveButton();
    }
}

// The index page is always loaded again.
void MSSQLTableDesignerViewController::tableColumnsWereUpdated()
{
    m_tableIndexDesignerViewController->initialize();
    // Only a page that has shown reloads.
    if (m_tableForeignKeyDesignerViewController->isInitialized())
        m_tableForeignKeyDesignerViewController->initialize();
}

// Gives an empty list until the page has loaded.
QList<std::shared_ptr<MSSQLForeignKeyModel>> MSSQLTableDesignerViewController::foreignKeys() const
{
    return m_tableForeignKeyDesignerViewController && m_tableForeignKeyDesignerViewController->isLoaded()
               ? m_tableForeignKeyDesignerViewController->foreignKeys()
               : QList<std::shared_ptr<MSSQLForeignKeyModel>>();
}

QList<std::shared_ptr<MSSQLIndexModel>> MSSQLTableDesignerViewController::indexes() const
{
    return m_tableIndexDesignerViewController ? m_tableIndexDesignerViewController->indexes()
                                              : QList<std::shared_ptr<MSSQLIndexModel>>();
}

QList<std::shared_ptr<MSSQLTriggerModel>> MSSQLTableDesignerViewController::triggers() const
{
    // A page that never loaded answers no list.
    return m_tableTriggerDesignerViewController && m_tableTriggerDesignerViewController->isLoaded()
               ? m_tableTriggerDesignerViewController->triggers()
               : QList<std::shared_ptr<MSSQLTriggerModel>>();
}

// Does nothing when an outside delegate collects the changes, as m_tabChanges is then null.
void MSSQLTableDesignerViewController::updateTabSaveButton()
{
    if (tabSaveButton() && m_tabChanges)
        tabSaveButton()->setEnabled(!columnsLoadFailed() && m_tabChanges->hasChanges());
}

// Follows the same conditions as the save button. With an outside delegate the answer is false,
// since the changes are not kept here.
bool MSSQLTableDesignerViewController::hasUnsavedChanges() const
{
    return m_tabChanges && !columnsLoadFailed() && m_tabChanges->hasChanges();
}

void MSSQLTableDesignerViewController::onSaveTabChanges()
{
    if (!m_tabChanges || columnsLoadFailed())
        return;
    // The sheet ends long after this method has returned, and the tab may have been closed by
    // then.
    QPointer<MSSQLTableDesignerViewController> self(this);
    m_tabChanges->save(window(), [self] {
        // Applied: the designer starts again from what the server has now.
        if (!self)
            return;
        // Remembers which of the two pages were already in use, so that only those are loaded
        // again below.
        const bool keys = self->m_tableForeignKeyDesignerViewController->isInitialized();
        const bool triggers = self->m_tableTriggerDesignerViewController->isInitialized();
        // Replaces the m_tabChanges whose save() led here. That works because the sheet's
        // completion holds its own copies of what it needs.
        self->initialize();
        if (keys)
            self->m_tableForeignKeyDesignerViewController->initialize();
        if (triggers)
            self->m_tableTriggerDesignerViewController->initialize();
    });
}

#include "moc_MSSQLTableDesignerViewController.cpp"
