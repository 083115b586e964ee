// The grid's menus, sorting commands, copy commands and export.
#include "Grid/QBResultGridToolsState.h"

#include "Grid/Editing/QBResultSetEditController.h"
#include "Export/QBExportCSVViewController.h"
#include "Dialogs/QBGridFileServices.h"
#include "Grid/QBResultGridTools.h"
#include "Export/MorrowTransferNotice.h"
#include "Export/QBResultSetExportHelper.h"
#include "Grid/QBResultSetTableModel.h"
#include "Grid/QBResultSetViewControllerDelegate.h"
#include "Grid/QBResultsTableView.h"
#include "Grid/QBTableLineNumberRulerView.h"
#include "Controls/MenuMakeSmall.h"
#include "Dialogs/QBDialogProvider.h"
#include "Sheets/QBProgressWindowController.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Export/CSVExporter.h>
#include <MorrowCore/Export/JSONExporter.h>
#include <MorrowCore/Export/XMLExporter.h>
#include <MorrowCore/Grid/MorrowResultSetViewControllerHelper.h>
#include <MorrowCore/Grid/QBEditRowHelper.h>
#include <MorrowCore/Grid/QBResultSetUpdateValueHelper.h>
#include <MorrowCore/Grid/SQLCopyAsInsertHelper.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/Schema/QBDefaultValue.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/Controls/Toasts/ToastManager.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Grid/QBDataTypeDetector.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBNull.h>

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QPointer>
#include <QSaveFile>

namespace {

// The menu is the context of the connection, so the action can no longer run once the menu is
// destroyed. That matters for handlers that capture the menu itself, as those of the header menu
// do.
QAction* addItem(QMenu* menu, const QString& title, std::function<void()> action,
                 const QKeySequence& key = QKeySequence())
{
    QAction* item = menu->addAction(title);
    item->setShortcut(key);
    // The key is the menu's hint: the grid's keys and the main menu's items
    // answer it. Live in the window, it would make the main menu's Ctrl+F
    // ambiguous, and neither would fire.
    item->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(item, &QAction::triggered, menu, [action] { action(); });
    return item;
}

// The user's shortcut, when one is set.
void applyShortcut(QAction* item, const QBKeyboardShortcut& shortcut)
{
    // With no shortcut set by the user the item keeps the key it was made with, or none.
    if (!shortcut.menuItemKeyEquivalent().isEmpty())
        item->setShortcut(shortcut.keySequence());
    item->setShortcutContext(Qt::WidgetShortcut);
}

// A disabled item also loses its action, so nothing enables it again.
void setItemEnabled(QAction* item, bool enabled)
{
    // contextMenuItem answers null for a name it does not know, so a null item is passed over.
    if (item)
        item->setEnabled(enabled);
}

} // namespace

// The state is made on the first call, whichever method makes it. Getters such as contextMenuItem
// therefore work before setUpTools has run; they just find an empty map.
QBResultGridToolsState& QBResultSetViewController::tools() const
{
    if (!m_tools)
        m_tools = std::make_shared<QBResultGridToolsState>();
    return *m_tools;
}

// Needs m_table in place and is meant to run once per grid. A second call would build new menus,
// connect the signals again, so that one double-click opened two viewers, and wrap the cell's
// state provider a second time.
void QBResultSetViewController::setUpTools()
{
    QBResultGridToolsState& state = tools();
    m_table->setTableCopyPasteDelegate(this);
    m_table->setContextMenu(createMenu());
    state.headerMenu = createTableHeaderMenu();
    QHeaderView* header = m_table->horizontalHeader();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this, [this, header](const QPoint& point) {
        // The header menu does not know where it was opened, so the column is stored in its items
        // before it pops up. A point past the last column gives -1, which clears the stored column
        // and leaves the copy and sort items without effect.
        const int logical = header->logicalIndexAt(point);
        validateMenu(tools().headerMenu, logical >= 0 ? std::optional<int>(logical) : std::nullopt);
        tools().headerMenu->popup(header->mapToGlobal(point));
    });
    connect(m_table, &QBCopyPasteTableView::copiedToClipboard, this,
            &QBResultSetViewController::displayCopyToClipboardNotification);
    // showCellBytes opens its viewer through this hook, and opens nothing while the hook is unset.
    state.disclosureOpener = [this](const DisclosureRequest& request) { openCellEditor(request); };
    setUpCellButtons();
    // A double-click on a binary cell (which takes no typing) shows it, as its disclosure does.
    connect(m_table, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        const QBRowAndCol cell(index.row(), index.column());
        if (index.isValid() && holdsBytes(cell))
            showCellBytes(cell);
    });
    // Starting a running timer begins its interval again, so copies in quick succession share one
    // toast: signals at 0, 200 and 400 ms show it once, at about 900 ms.
    state.copiedToastTimer.setSingleShot(true);
    state.copiedToastTimer.setInterval(500);
    connect(&state.copiedToastTimer, &QTimer::timeout, this, &QBResultSetViewController::showCopiedToast);
    // The filter key works wherever the focus is inside the grid. The find
    // key (Ctrl+F) is the main menu's Find, which reaches the grid's table
    // (and the table's own keys without a main menu): a second live Ctrl+F
    // here made the key ambiguous in the window, and neither fired.
    if (QAction* item = contextMenuItem(QStringLiteral("filterMenuItem"))) {
        // addItem gave the item a context that covers only the widget holding it. The wider one,
        // together with adding the action to the grid, lets the key work from the grid's children,
        // such as the table.
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(item);
    }
}

// Finds an item under the name createMenu registered it with. The answer is null for an unknown
// name, and for every name before the menu is built.
QAction* QBResultSetViewController::contextMenuItem(const QString& field) const
{
    return tools().items.value(field);
}

QMenu* QBResultSetViewController::tableHeaderMenu() const
{
    return tools().headerMenu;
}

// The submenu is returned as its menu action, which createMenu both inserts and registers. Its
// title is replaced here at once, and resultTableViewWillShowMenu rewrites it at each opening to
// say "selected" or "all".
QAction* QBResultSetViewController::copyAsMenu()
{
    auto* submenu = new QMenu(QStringLiteral("Copy as"), this);
    addItem(submenu, QStringLiteral("Comma separated"), [this] { onCopyRowsAsCSV(); }, QKeySequence::Copy);
    addItem(submenu, QStringLiteral("Tab separated"), [this] { onCopyRowsAsTSV(); });
    QAction* item = submenu->menuAction();
    item->setText(QStringLiteral("Copy selected as"));
    return item;
}

QAction* QBResultSetViewController::copyWithHeadersAsMenu()
{
    auto* submenu = new QMenu(QStringLiteral("Copy as"), this);
    QAction* csv = addItem(submenu, QStringLiteral("Comma separated"), [this] { onCopyRowsWithHeadersAsCSV(); });
    // The user's key is read from the preferences while the menu is being built; of these four
    // items only this one takes one.
    applyShortcut(csv, MorrowApplicationPreferences::sharedInstance().shortcutPreferences().resultsCopySelectedWithHeadersAsCSVShortcut());
    addItem(submenu, QStringLiteral("Tab separated"), [this] { onCopyRowsWithHeadersAsTSV(); });
    submenu->addSeparator();
    addItem(submenu, QStringLiteral("Formatted text (Monospace)"), [this] { onCopyRowsAsFormattedText(); });
    addItem(submenu, QStringLiteral("Formatted text (Markdown)"), [this] { onCopyRowsAsFormattedTextMarkdown(); });
    QAction* item = submenu->menuAction();
    item->setText(QStringLiteral("Copy selected with headers as"));
    return item;
}

QAction* QBResultSetViewController::copyAsInsertMenu()
{
    auto* submenu = new QMenu(QStringLiteral("Copy as insert"), this);
    addItem(submenu, QStringLiteral("Individual"), [this] { onCopyAsSQLInserts(); });
    addItem(submenu, QStringLiteral("Batch"), [this] { onCopyAsSQLInsertsBatch(); });
    QAction* item = submenu->menuAction();
    item->setText(QStringLiteral("Copy selected as insert"));
    return item;
}

// Builds both export submenus. The user's export keys go on the one for all rows only, so that one
// key does not stand beside two different commands.
QAction* QBResultSetViewController::exportResultSetAsMenu(bool allRows)
{
    auto* submenu = new QMenu(QStringLiteral("Export as"), this);
    const MorrowShortcutPreferences& shortcuts = MorrowApplicationPreferences::sharedInstance().shortcutPreferences();
    if (allRows) {
        applyShortcut(addItem(submenu, QStringLiteral("CSV..."), [this] { onExportFullResultSetAsCSV(); }),
                      shortcuts.exportResultSetAsCSVShortcut());
        applyShortcut(addItem(submenu, QStringLiteral("Json..."), [this] { onExportFullResultSetAsJson(); }),
                      shortcuts.exportResultSetAsJSONShortcut());
        applyShortcut(addItem(submenu, QStringLiteral("XML..."), [this] { onExportFullResultSetAsXML(); }),
                      shortcuts.exportResultSetAsXMLShortcut());
    } else {
        addItem(submenu, QStringLiteral("CSV..."), [this] { onExportSelectedRowsAsCSV(); });
        addItem(submenu, QStringLiteral("Json..."), [this] { onExportSelectedRowsAsJson(); });
        addItem(submenu, QStringLiteral("XML..."), [this] { onExportSelectedRowsAsXML(); });
    }
    QAction* item = submenu->menuAction();
    item->setText(QStringLiteral("Export %1 as").arg(allRows ? QStringLiteral("results") : QStringLiteral("selected rows")));
    return item;
}

QAction* QBResultSetViewController::createAutosizeColumnsMenu()
{
    auto* submenu = new QMenu(QStringLiteral("Autosize columns"), this);
    addItem(submenu, QStringLiteral("To content"), [this] { onAutosizeColumnsToFitData(); });
    addItem(submenu, QStringLiteral("Equally"), [this] { onAutosizeColumns(); });
    return submenu->menuAction();
}

// Builds the context menu and registers the items that change under fixed names in state.items.
// resultTableViewWillShowMenu looks them up by these names and relies on finding them, so a name
// must be changed in both places.
QMenu* QBResultSetViewController::createMenu()
{
    QBResultGridToolsState& state = tools();
    auto* menu = new QMenu(QStringLiteral("Menu"), this);
    const MorrowShortcutPreferences& shortcuts = MorrowApplicationPreferences::sharedInstance().shortcutPreferences();
    state.items[QStringLiteral("searchResultsMenuItem")] =
        addItem(menu, QStringLiteral("Search results"), [this] { onFind(); }, QKeySequence(Qt::CTRL | Qt::Key_F));
    QAction* findColumn = addItem(menu, QStringLiteral("Find column"), [this] { onFindColumnContextMenu(); });
    applyShortcut(findColumn, shortcuts.findColumnShortcut());
    state.items[QStringLiteral("findColumnMenuItem")] = findColumn;
    state.items[QStringLiteral("filterMenuItem")] = addItem(menu, QStringLiteral("Filter"),
                                                            [this] { onFilterResultsContextMenuItem(); },
                                                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    menu->addSeparator();
    QAction* copy = copyAsMenu();
    QAction* copyWithHeaders = copyWithHeadersAsMenu();
    QAction* copyInsert = copyAsInsertMenu();
    menu->addAction(copy);
    menu->addAction(copyWithHeaders);
    menu->addAction(copyInsert);
    QAction* copyUpdate = addItem(menu, QStringLiteral("Copy selected as update"), [this] { onCopyAsSQLUpdates(); });
    state.items[QStringLiteral("copyMenuItem")] = copy;
    state.items[QStringLiteral("copyWithHeadersMenuItem")] = copyWithHeaders;
    state.items[QStringLiteral("copyAsInsertMenuItem")] = copyInsert;
    state.items[QStringLiteral("copyAsUpdateMenuItem")] = copyUpdate;
    menu->addSeparator();

    // Made in either case; shown only when the connection may write.
    auto* rowItems = new QMenu(this);
    // rowItems serves as the owner of these four actions. Adding an existing action to the visible
    // menu does not transfer ownership, so they live on and stay registered even when that menu
    // leaves them out.
    QAction* edit = rowItems->addAction(QStringLiteral("Edit selected row..."));
    QAction* remove = rowItems->addAction(QStringLiteral("Delete row"));
    QAction* duplicate = rowItems->addAction(QStringLiteral("Duplicate row"));
    QAction* insert = rowItems->addAction(QStringLiteral("Insert row"));
    // They stay disabled until resultTableViewWillShowMenu finds a target table, a finished result
    // and no read-only reason.
    for (QAction* item : {edit, remove, duplicate, insert})
        item->setEnabled(false);
    edit->setObjectName(QStringLiteral("onEditRow"));
    remove->setObjectName(QStringLiteral("onDeleteRowContextMenuItem"));
    duplicate->setObjectName(QStringLiteral("onDuplicateRow"));
    insert->setObjectName(QStringLiteral("onInsertRow"));
    state.items[QStringLiteral("editRowMenuItem")] = edit;
    state.items[QStringLiteral("deleteRowMenuItem")] = remove;
    state.items[QStringLiteral("duplicateRowMenuItem")] = duplicate;
    state.items[QStringLiteral("insertRowMenuItem")] = insert;
    // These handlers fetch the edit controller when the item fires, not while the menu is built,
    // so the menu does not depend on which controller existed at that time.
    connect(edit, &QAction::triggered, this, [this] { editController()->onEditRow(); });
    connect(remove, &QAction::triggered, this, [this] { editController()->onDeleteRowContextMenuItem(); });
    connect(duplicate, &QAction::triggered, this, [this] { editController()->onDuplicateRow(); });
    connect(insert, &QAction::triggered, this, [this] { editController()->onInsertRow(); });
    // Decided once, at build time. Only a connection that reports itself read-only leaves the
    // items out; a grid without any connection gets them too, disabled as they start.
    if (!(m_dbc && m_dbc->readOnly())) {
        for (QAction* item : {edit, remove, duplicate, insert})
            menu->addAction(item);
        menu->addSeparator();
    }
    QAction* exportAll = exportResultSetAsMenu(true);
    QAction* exportSelected = exportResultSetAsMenu(false);
    menu->addAction(exportAll);
    menu->addAction(exportSelected);
    state.items[QStringLiteral("exportFullResultSetMenuItem")] = exportAll;
    state.items[QStringLiteral("exportSelectedRowsMenuItem")] = exportSelected;
    // A binary cell's own: shown only when the menu opens on one.
    QAction* bytesSeparator = menu->addSeparator();
    // The three binary items act on the cell remembered when the menu opened, which need not be
    // the focused one.
    QAction* showBytes = addItem(menu, QStringLiteral("Show image..."), [this] {
        if (const std::optional<QBRowAndCol> cell = tools().menuBytesCell)
            showCellBytes(*cell);
    });
    QAction* exportBytes = addItem(menu, QStringLiteral("Export value to file..."), [this] {
        if (const std::optional<QBRowAndCol> cell = tools().menuBytesCell)
            exportCellBytes(*cell);
    });
    QAction* importBytes = addItem(menu, QStringLiteral("Import value from file..."), [this] {
        if (const std::optional<QBRowAndCol> cell = tools().menuBytesCell)
            importCellBytes(*cell);
    });
    state.items[QStringLiteral("bytesSeparatorMenuItem")] = bytesSeparator;
    state.items[QStringLiteral("showCellBytesMenuItem")] = showBytes;
    state.items[QStringLiteral("exportCellBytesMenuItem")] = exportBytes;
    state.items[QStringLiteral("importCellBytesMenuItem")] = importBytes;
    state.menu = menu;
    return menu;
}

// Negative positions are turned away first, because the cast to quint64 would make a very large
// number of -1. The stored type must be QByteArray itself: a text does not count although QVariant
// could convert it, while an empty byte array does.
bool QBResultSetViewController::holdsBytes(const QBRowAndCol& cell) const
{
    if (cell.row() < 0 || cell.col() < 0 || quint64(cell.row()) >= resultTableRowCount())
        return false;
    const QVariant value = cellDataRowForIndex(quint64(cell.row()), quint64(cell.col()));
    return value.isValid() && value.metaType() == QMetaType::fromType<QByteArray>();
}

// Checks the cell again, because the rows may have changed between the opening of the menu and the
// click. The request then takes the same way through openCellEditor as other disclosures, with the
// Image editor chosen whatever the bytes are.
void QBResultSetViewController::showCellBytes(const QBRowAndCol& cell)
{
    if (!holdsBytes(cell))
        return;
    DisclosureRequest request;
    request.row = quint64(cell.row());
    request.column = int(cell.col());
    request.editor = int(QBResultGridTools::DisclosureEditor::Image);
    request.value = cellDataRowForIndex(request.row, quint64(request.column));
    request.readOnly = !canEditTableColumn(request.column, request.row);
    {
        // The inner scope releases the lock before the opener runs. That path closes an open
        // popover, whose close handler takes the same mutex.
        const std::lock_guard<std::mutex> lock(tools().popoverLock);
        tools().editorPopoverRowAndCol = cell;
    }
    if (tools().disclosureOpener)
        tools().disclosureOpener(request);
}

// The panel answers later, so the grid and its edit controller are checked once more in the
// callback. Only the first chosen path is used, and an empty list changes nothing.
void QBResultSetViewController::importCellBytes(const QBRowAndCol& cell)
{
    if (!holdsBytes(cell) || !editController())
        return;
    QPointer<QBResultSetViewController> self(this);
    QBOpenPanelOptions options;
    options.title = QStringLiteral("Import value");
    QBDialogProvider::shared().beginOpenPanel(this, options, [self, cell](const QStringList& paths) {
        if (self && !paths.isEmpty() && self->editController())
            self->editController()->importCellValueFromFile(quint64(cell.row()), quint64(cell.col()), paths.first());
    });
}

// The bytes are read before the panel opens and kept by the callback. The file thus gets the value
// as it was at that moment, even if the grid changes or closes while the panel is up.
void QBResultSetViewController::exportCellBytes(const QBRowAndCol& cell)
{
    if (!holdsBytes(cell))
        return;
    const QByteArray bytes = cellDataRowForIndex(quint64(cell.row()), quint64(cell.col())).toByteArray();
    // Named after what the bytes are, where they say it.
    const QString extension = QBDataTypeDetector::defaultExtensionForDataType(QBDataTypeDetector::sharedInstance().dataTypeForData(bytes));
    // Bytes of a type without a default extension are offered with the ending "bin".
    const QString suggested = QStringLiteral("MorrowExport.%1").arg(extension.isEmpty() ? QStringLiteral("bin") : extension);
    QPointer<QBResultSetViewController> self(this);
    QBGridFileServices::shared().beginSavePanel(this, QStringLiteral("Export value"), suggested, {}, nullptr, [self, bytes](const QString& path) {
        if (path.isEmpty())
            return;
        QSaveFile file(path);
        // QSaveFile writes to a temporary file and replaces the target only in commit(), so a
        // failed export leaves an existing file as it was. A short write stops the chain before
        // the commit and leads to the alert.
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) {
            QBGridFileServices::shared().revealInFileViewer(path);
            return;
        }
        QBAlert alert;
        alert.messageText = QStringLiteral("The value could not be written to “%1”.").arg(QFileInfo(path).fileName());
        alert.informativeText = file.errorString();
        // A failure is reported even when the grid has gone; the alert then has no parent.
        QBDialogProvider::shared().beginAlert(self ? self.data() : nullptr, alert, nullptr);
    });
}

// The column copy and sort handlers fetch their own item by its position, separators included: 0
// and 1 are the copy items, 2 is the separator, 3 and 4 are the sort items. Adding or moving an
// entry among them means changing these numbers. They need the item because validateMenu leaves
// the clicked column in its data.
QMenu* QBResultSetViewController::createTableHeaderMenu()
{
    auto* menu = new QMenu(QStringLiteral("Menu"), this);
    addItem(menu, QStringLiteral("Copy column name"), [this, menu] {
        onCopyColumnName(menu->actions().value(0));
    });
    addItem(menu, QStringLiteral("Copy column names as CSV"), [this, menu] {
        onCopyColumnNamesAsCSV(menu->actions().value(1));
    });
    menu->addSeparator();
    addItem(menu, QStringLiteral("Sort ascending"), [this, menu] { onSortAscending(menu->actions().value(3)); });
    addItem(menu, QStringLiteral("Sort descending"), [this, menu] { onSortDescending(menu->actions().value(4)); });
    addItem(menu, QStringLiteral("Clear sorting"), [this] { onClearSort(); });
    menu->addSeparator();
    addItem(menu, QStringLiteral("Search results"), [this] { onFind(); }, QKeySequence(Qt::CTRL | Qt::Key_F));
    QAction* findColumn = addItem(menu, QStringLiteral("Find column"), [this] { onFindColumnContextMenu(); });
    applyShortcut(findColumn, MorrowApplicationPreferences::sharedInstance().shortcutPreferences().findColumnShortcut());
    addItem(menu, QStringLiteral("Filter"), [this] { onFilterResultsContextMenuItem(); },
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    menu->addSeparator();
    menu->addAction(createAutosizeColumnsMenu());
    QBMenu::makeSmall(menu);
    return menu;
}

// Stores the clicked column in each item of the menu, where the copy and sort handlers read it.
// Without a column the data becomes invalid, which those handlers take as nothing to do. Entries
// inside the autosize submenu are not reached, as only the menu's own actions are visited.
void QBResultSetViewController::validateMenu(QMenu* menu, std::optional<int> column)
{
    if (!menu)
        return;
    for (QAction* item : menu->actions()) {
        item->setData(column ? QVariant(*column) : QVariant());
        // The item is recognised by its text, so this must stay equal to the title given in
        // createTableHeaderMenu.
        if (item->text() == QLatin1String("Clear sorting"))
            item->setEnabled(!sortDescriptors().isEmpty());
    }
}

// Brings the context menu in line with the table's present state and must run before each opening.
// Titles come first, then the items of a binary cell, then what is enabled. What an earlier
// opening left behind is overwritten, not assumed.
void QBResultSetViewController::resultTableViewWillShowMenu(QBResultsTableView* table)
{
    if (!table)
        return;
    QBLogHelper::sharedInstance().logEvent(QStringLiteral("ResultSetViewController-ContextMenu"), std::nullopt);
    // A count of zero takes the plural titles as well.
    const bool oneRow = table->selectedRowCount() == 1;
    if (QAction* item = contextMenuItem(QStringLiteral("deleteRowMenuItem")))
        item->setText(oneRow ? QStringLiteral("Delete selected row...") : QStringLiteral("Delete selected rows..."));
    if (QAction* item = contextMenuItem(QStringLiteral("duplicateRowMenuItem")))
        item->setText(oneRow ? QStringLiteral("Duplicate selected row") : QStringLiteral("Duplicate selected rows"));
    // With no cell selected the insert and update copies take the whole table, so the titles then
    // read "Copy all as insert" instead of "Copy selected as insert".
    const bool anySelected = table->selectedCellCount() > 0;
    const QString scope = anySelected ? QStringLiteral("selected") : QStringLiteral("all");
    contextMenuItem(QStringLiteral("copyMenuItem"))->setText(QStringLiteral("Copy %1 as").arg(scope));
    contextMenuItem(QStringLiteral("copyWithHeadersMenuItem"))->setText(QStringLiteral("Copy %1 with headers as").arg(scope));
    contextMenuItem(QStringLiteral("copyAsInsertMenuItem"))->setText(QStringLiteral("Copy %1 as insert").arg(scope));
    contextMenuItem(QStringLiteral("copyAsUpdateMenuItem"))->setText(QStringLiteral("Copy %1 as update").arg(scope));
    const bool hasRows = m_resultSet && m_resultSet->numberOfRows() > 0;
    const bool finished = m_resultSet && m_resultSet->finished();
    // The cell under the pointer wins; when the table has none, the focused cell stands in. Both
    // may be missing, and then no binary items are shown.
    const std::optional<QBRowAndCol> clicked = table->contextMenuRowAndCol() ? table->contextMenuRowAndCol() : mainRowAndCol();
    const std::optional<QBRowAndCol> bytes = clicked && holdsBytes(*clicked) ? clicked : std::nullopt;
    // Written at each opening, also when empty, so that the handlers cannot act on the cell of an
    // earlier menu.
    tools().menuBytesCell = bytes;
    for (const QString& field : {QStringLiteral("bytesSeparatorMenuItem"), QStringLiteral("showCellBytesMenuItem"),
                                 QStringLiteral("exportCellBytesMenuItem"), QStringLiteral("importCellBytesMenuItem")}) {
        if (QAction* item = contextMenuItem(field))
            item->setVisible(bytes.has_value());
    }
    if (bytes) {
        // The kind is found from the bytes, not from the column's type. Viewing needs an image or
        // a PDF, importing needs the edit controller's consent, and exporting is left enabled for
        // bytes of any kind.
        const quint64 kind = QBDataTypeDetector::sharedInstance().dataTypeForData(
            cellDataRowForIndex(quint64(bytes->row()), quint64(bytes->col())).toByteArray());
        setItemEnabled(contextMenuItem(QStringLiteral("showCellBytesMenuItem")), QBDataTypeDetector::isDetectedDataTypeImage(kind)
                                                                                     || kind == QBDetectedDataTypePDF);
        setItemEnabled(contextMenuItem(QStringLiteral("importCellBytesMenuItem")),
                       editController() && editController()->canImportIntoCell(quint64(bytes->row()), quint64(bytes->col())));
    }
    // Copying needs rows but not a finished run, so it is offered while results are still
    // arriving.
    for (const QString& field : {QStringLiteral("copyMenuItem"), QStringLiteral("copyWithHeadersMenuItem"),
                                 QStringLiteral("copyAsInsertMenuItem"), QStringLiteral("copyAsUpdateMenuItem")})
        setItemEnabled(contextMenuItem(field), hasRows);
    // Rows picked in the gutter or holding selected cells (Ctrl+A, a drag).
    setItemEnabled(contextMenuItem(QStringLiteral("exportSelectedRowsMenuItem")),
                   !rulerSelectedLineNumbers().empty() || anySelected);
    // The full export also waits for the run to finish; before that, the file would hold only the
    // rows received so far.
    setItemEnabled(contextMenuItem(QStringLiteral("exportFullResultSetMenuItem")), hasRows && finished);
    // Results whose rows no statement writes back: no UPDATE to copy, and
    // the greyed row items say why.
    const QString readOnly = m_helper ? m_helper->readOnlyReason() : QString();
    // An empty reason means the rows can be written back. A grid without a helper has an empty
    // reason too.
    contextMenuItem(QStringLiteral("copyAsUpdateMenuItem"))->setVisible(readOnly.isEmpty());
    // QMenu shows no tooltips of its items unless told to, so they are switched on just while
    // there is a reason to display.
    if (tools().menu)
        tools().menu->setToolTipsVisible(!readOnly.isEmpty());
    for (const QString& field : {QStringLiteral("editRowMenuItem"), QStringLiteral("deleteRowMenuItem"),
                                 QStringLiteral("duplicateRowMenuItem"), QStringLiteral("insertRowMenuItem")}) {
        // All four are switched off first, so that nothing stays enabled from an earlier opening;
        // the conditions below switch back on what applies now.
        setItemEnabled(contextMenuItem(field), false);
        contextMenuItem(field)->setToolTip(readOnly);
    }
    // Inserting needs a target table, a finished run and no read-only reason. Duplicating,
    // deleting and editing need a selection on top: with none, "Insert row" is the only one of the
    // four that is enabled.
    if (!m_targetTablePath.isEmpty() && finished && readOnly.isEmpty()) {
        setItemEnabled(contextMenuItem(QStringLiteral("insertRowMenuItem")), true);
        if (anySelected) {
            for (const QString& field : {QStringLiteral("duplicateRowMenuItem"), QStringLiteral("deleteRowMenuItem"),
                                         QStringLiteral("editRowMenuItem")})
                setItemEnabled(contextMenuItem(field), true);
        }
    }
}

void QBResultSetViewController::showContextMenu(QBResultsTableView* table, const QPoint& mousePoint)
{
    if (!table)
        return;
    QBLog(QStringLiteral("QBResultSetViewController Going to show context menu."));
    QMenu* menu = table->contextMenu();
    if (!menu)
        return;
    // Must come before popup, since the menu is laid out with the texts and the visibility set
    // here.
    resultTableViewWillShowMenu(table);
    // The first item is placed at the mouse point. For an empty menu value(0) is null, and popup
    // goes by the point alone.
    menu->popup(table->mapToGlobal(mousePoint), menu->actions().value(0));
}

void QBResultSetViewController::onCopyColumnName(QAction* sender)
{
    if (!sender || !sender->data().isValid() || !m_model)
        return;
    const int column = sender->data().toInt();
    // Takes the title from the model's header, whereas the CSV command below takes the names from
    // the result set.
    QApplication::clipboard()->setText(m_model->headerData(column, Qt::Horizontal).toString());
}

void QBResultSetViewController::onCopyColumnNamesAsCSV(QAction* sender)
{
    // The stored column only shows that a column was clicked; all the names are copied, whichever
    // it was.
    if (!sender || !sender->data().isValid() || !m_resultSet)
        return;
    // The names are joined as they are, without quotes: id and name give "id, name".
    QApplication::clipboard()->setText(m_resultSet->columnNames().join(QStringLiteral(", ")));
}

void QBResultSetViewController::onSortAscending(QAction* sender)
{
    if (!sender || !sender->data().isValid())
        return;
    // The descriptor carries the column's identifier, not its position; true stands for ascending,
    // and onSortDescending passes false.
    setSortDescriptor(QBSortDescriptor{columnIdentifier(sender->data().toInt()), true});
}

void QBResultSetViewController::onSortDescending(QAction* sender)
{
    if (!sender || !sender->data().isValid())
        return;
    setSortDescriptor(QBSortDescriptor{columnIdentifier(sender->data().toInt()), false});
}

void QBResultSetViewController::onClearSort()
{
    // Read before the sort is cleared, since afterwards the list would no longer tell whether
    // there had been one.
    const bool hadSort = !sortDescriptors().isEmpty();
    setSortDescriptor(std::nullopt);
    // The owner is told with an empty list and may answer true to take the sorting over; otherwise
    // the grid rebuilds its own row order. With no sort in force before, neither happens, so the
    // owner is not bothered for nothing.
    if (hadSort && m_model) {
        // No header change reports an empty sort: the rows go back to their order here.
        if (!(m_delegate && m_delegate->resultSetViewControllerHandleCustomSort(this, {})))
            updateFilteredSortedTableSet();
        m_table->viewport()->update();
    }
}

void QBResultSetViewController::onFind()
{
    // Both find commands toggle the same finder and differ only in whether it searches the
    // contents or the columns.
    resultTableViewToggleFinder(m_table, QBSearchTableViewController::SearchContents);
}

void QBResultSetViewController::onFindColumnContextMenu(const QVariant&)
{
    resultTableViewToggleFinder(m_table, QBSearchTableViewController::SearchColumns);
}

// Opening the filter puts the search view away first, and this happens even when the filter is
// already showing. The command only opens: a visible filter bar stays, and the owner is not told
// again.
void QBResultSetViewController::filterResults()
{
    hideSearchView();
    if (!filterViewController() || filterViewController()->isHidden()) {
        showFilterView();
        // Asked after showFilterView, so the owner hears of a filter only when the bar is really
        // visible.
        if (m_delegate && filterVisible())
            m_delegate->resultSetViewControllerAppliedFilter(this, activeFilter());
    }
    QBLog(QStringLiteral("Should display filter"));
}

// Copy commands

void QBResultSetViewController::onCopyRowsAsCSV()
{
    // The four delimited copies share this call and the same quote character. They differ in the
    // header flag, which comes first, and in the separator, a comma or a tab.
    m_table->copySelectionWithHeaders(false, u',', u'"', true);
}

void QBResultSetViewController::onCopyRowsAsTSV()
{
    m_table->copySelectionWithHeaders(false, u'\t', u'"', true);
}

void QBResultSetViewController::onCopyRowsWithHeadersAsCSV()
{
    m_table->copySelectionWithHeaders(true, u',', u'"', true);
}

void QBResultSetViewController::onCopyRowsWithHeadersAsTSV()
{
    m_table->copySelectionWithHeaders(true, u'\t', u'"', true);
}

void QBResultSetViewController::onCopyRowsAsFormattedText()
{
    // The second flag is the whole difference between the two formatted copies: false for the
    // monospaced text, true for Markdown.
    m_table->copyFormattedTextWithHeaders(true, false);
}

void QBResultSetViewController::onCopyRowsAsFormattedTextMarkdown()
{
    m_table->copyFormattedTextWithHeaders(true, true);
}

namespace {
// A grid without a connection has no escaper. Callers must expect null; they then use column names
// unescaped and leave the table name empty.
std::shared_ptr<MorrowEscapingProtocol> escaperOf(const std::shared_ptr<MorrowDBC>& dbc)
{
    return dbc ? dbc->escaper() : nullptr;
}
} // namespace

// With nothing selected the whole table is copied: everything is selected for the call and
// deselected after it, which restores the empty selection the user had. A selection made by the
// user is left alone.
void QBResultSetViewController::onCopyAsSQLInserts()
{
    const bool selectedAll = m_table->selectedCellCount() == 0;
    if (selectedAll)
        m_table->selectAll();
    const auto escaper = escaperOf(m_dbc);
    const QString table = escaper ? QBResultGridTools::escapePath(*escaper, m_targetTablePath) : QString();
    m_table->copySelectionAsSQLInserts(table, false, nullptr, [escaper](const QString& name) {
        return escaper ? QBResultGridTools::escapeName(*escaper, name) : name;
    });
    if (selectedAll)
        m_table->deselectAll();
}

// Works as onCopyAsSQLInserts does, except that the second argument is true and asks for the batch
// form.
void QBResultSetViewController::onCopyAsSQLInsertsBatch()
{
    const bool selectedAll = m_table->selectedCellCount() == 0;
    if (selectedAll)
        m_table->selectAll();
    const auto escaper = escaperOf(m_dbc);
    const QString table = escaper ? QBResultGridTools::escapePath(*escaper, m_targetTablePath) : QString();
    m_table->copySelectionAsSQLInserts(table, true, nullptr, [escaper](const QString& name) {
        return escaper ? QBResultGridTools::escapeName(*escaper, name) : name;
    });
    if (selectedAll)
        m_table->deselectAll();
}

// Collects plain data and callbacks in one input and leaves the wording of the statements to
// QBResultGridTools::updateStatements. The callbacks refer to this grid and run inside that call,
// so the selection must last until it returns; deselecting comes afterwards. An empty selection
// means all rows, as in the insert copies.
void QBResultSetViewController::onCopyAsSQLUpdates()
{
    if (!m_table || !m_resultSet)
        return;
    const bool selectedAll = m_table->selectedCellCount() == 0;
    if (selectedAll)
        m_table->selectAll();
    const auto escaper = escaperOf(m_dbc);
    // The connection's own helper, when it provides one, decides how a clause is written. Without
    // it the callback assigned to input.clause builds a plain one.
    std::shared_ptr<QBEditRowHelper> helper = m_dbc ? m_dbc->createEditRowHelper() : nullptr;
    if (helper) {
        helper->setDbc(m_dbc);
        helper->setTablePath(m_targetTablePath);
        helper->setIsInsert(false);
        QBError ignored;
        helper->loadTableColumns(m_resultSet->columnNames(), &ignored);
    }
    QBResultGridTools::UpdateCopyInput input;
    input.cells = m_table->selectedCells();
    input.headerTitles = m_table->columnTitles();
    input.columnNames = m_resultSet->columnNames();
    input.keyColumns = m_resultSet->primaryKeyColumnIndexes();
    const QString table = escaper ? QBResultGridTools::escapePath(*escaper, m_targetTablePath) : QString();
    // An empty name, as a grid without an escaper gives, is replaced by a placeholder that the
    // user fills in after pasting.
    input.tableName = table.isEmpty() ? QStringLiteral("<TABLE>") : table;
    input.shownValue = [this](qint64 row, qint64 column) { return cellDataRowForIndex(quint64(row), quint64(column)); };
    // shownValue reads a cell as the grid displays it, while this reads the row held by the result
    // set. Sorting and filtering make displayed and stored positions differ, so the row is
    // translated first.
    input.storedRow = [this](qint64 row) {
        const auto stored = m_resultSet->dataRowForIndex(rowIndexForDisplayedRow(quint64(row)));
        QVariantList values;
        // A row that the result set does not return gives an empty list.
        if (stored) {
            for (quint64 i = 0; i < stored->count(); ++i)
                values.append(stored->objectAtIndex(qint64(i)));
        }
        return values;
    };
    input.clause = [helper, escaper](const QVariant& value, const QString& name, bool isSet) {
        if (helper)
            return helper->clauseForValue(value, name, isSet);
        const QString escaped = escaper ? QBResultGridTools::escapeName(*escaper, name) : name;
        // isSet tells an assignment from a condition. For a NULL in the column age the first gives
        // "age = NULL" and the second "age IS NULL", because in SQL a comparison with NULL by the
        // equals sign is not true for any row.
        if (!value.isValid() || isQBNull(value))
            return isSet ? QStringLiteral("%1 = NULL").arg(escaped) : QStringLiteral("%1 IS NULL").arg(escaped);
        return QStringLiteral("%1 = %2").arg(escaped, escaper ? escaper->escapeColumnValue(value) : value.toString());
    };
    input.escapeName = [escaper](const QString& name) {
        return escaper ? QBResultGridTools::escapeName(*escaper, name) : name;
    };
    QApplication::clipboard()->setText(QBResultGridTools::updateStatements(input));
    if (selectedAll)
        m_table->deselectAll();
    // The clipboard was filled here and not by the table, so the table's copiedToClipboard signal,
    // which starts the toast for the other copies, does not cover this one.
    displayCopyToClipboardNotification();
}

void QBResultSetViewController::displayCopyToClipboardNotification()
{
    // Only starts or restarts the delay; showCopiedToast runs when it has passed without another
    // copy.
    tools().copiedToastTimer.start();
}

void QBResultSetViewController::showCopiedToast()
{
    ++tools().copiedToasts;
    ToastManager::sharedInstance().showToastInWindow(window(), QStringLiteral("Copied to clipboard"),
                                                     QStringLiteral("The results have been copied to your clipboard."));
}

int QBResultSetViewController::copiedToastCount() const
{
    return tools().copiedToasts;
}

// Gives the plain value of a cell; exportData reads through it too. A NULL and a row past the end
// both come out as an invalid QVariant, so a caller cannot tell them apart by the answer; only the
// second is logged.
QVariant QBResultSetViewController::tableViewRawValueForTableColumnIndex(QBCopyPasteTableView*, qint64 column,
                                                                         quint64 row)
{
    if (row >= resultTableRowCount()) {
        QBLog(QStringLiteral("Row %1 past end of available rows.").arg(row));
        return QVariant();
    }
    const QVariant value = cellDataRowForIndex(row, quint64(column));
    if (isQBNull(value))
        return QVariant();
    // A cell set to its column's default has no value of its own yet, so the keyword stands in for
    // it.
    if (isQBDefaultValue(value))
        return QStringLiteral("DEFAULT");
    return value;
}

// Gives a cell as SQL text for an INSERT. No text is returned for a NULL, for a row past the end,
// or when the helper has none. The value is first turned into a string, and then escaped according
// to the type of the raw value, not of that string.
std::optional<QString> QBResultSetViewController::tableViewCopyAsInsertValueForTableColumnIndex(QBCopyPasteTableView*,
                                                                                                qint64 column,
                                                                                                quint64 row)
{
    if (row >= resultTableRowCount()) {
        QBLog(QStringLiteral("Row %1 past end of available rows.").arg(row));
        return std::nullopt;
    }
    const QVariant raw = cellDataRowForIndex(row, quint64(column));
    if (!raw.isValid() || isQBNull(raw))
        return std::nullopt;
    std::optional<QString> text;
    if (m_helper)
        text = m_helper->stringValueForObject(raw, column, true, false);
    else
        text = QBCopyPasteTableView::valueText(raw);
    if (!text)
        return std::nullopt;
    const int type = raw.metaType().id();
    // A column default is not counted as text even when it is carried as a string, so it skips the
    // quoting below and stays a keyword.
    const bool isText = type == QMetaType::QString && !isQBDefaultValue(raw);
    const bool isDate = type == QMetaType::QDateTime || type == QMetaType::QDate || type == QMetaType::QTime;
    const auto escaper = escaperOf(m_dbc);
    // Texts are escaped as string literals, dates as column values. Numbers and other types fall
    // through to their plain text, as does everything on a grid without an escaper.
    if ((isText || isDate) && escaper) {
        // A text that reads NULL is still a text in an INSERT.
        QString escaped = isText ? escaper->escapeStringLiteral(*text) : escaper->escapeColumnValue(*text);
        // Line breaks are rewritten only for clients that supply a function for it. It is given
        // the literal after escaping, so the SQL it puts in is not escaped in its turn.
        if (isText && !raw.toString().isEmpty() && (escaped.contains(u'\n') || escaped.contains(u'\r')) && m_dbc) {
            const MorrowDatabaseClientClass client = m_dbc->databaseClientClass();
            if (client.replaceNewlineWithSQL)
                escaped = client.replaceNewlineWithSQL(escaped);
        }
        return escaped;
    }
    return text;
}

// Leaves the form of the statement to the connection's helper and supplies the selected cells, the
// titles and two callbacks. An empty string means there is no connection, no table or no such
// helper.
QString QBResultSetViewController::tableViewCopyAsBatchInsert(QBCopyPasteTableView*)
{
    if (!m_dbc || !m_table)
        return QString();
    const std::shared_ptr<SQLCopyAsInsertHelper> helper = m_dbc->createCopyAsInsertHelper();
    if (!helper)
        return QString();
    const auto escaper = escaperOf(m_dbc);
    return helper->generateBatchInsertStatement(
        m_table->selectedCells(), m_targetTablePath.join(u'.'), m_table->columnTitles(),
        [this](qint64 row, qint64 column) {
            // The helper asks by row and column, while this method takes the column first, so the
            // two change places here.
            return tableViewCopyAsInsertValueForTableColumnIndex(m_table, column, quint64(row));
        },
        [escaper](const QString& name) { return escaper ? QBResultGridTools::escapeName(*escaper, name) : name; });
}

// Export

const std::shared_ptr<QBResultSetExportHelper>& QBResultSetViewController::exportHelper() const
{
    // Holds a helper only while an export is running: startExportJob stores it, and its finish
    // step resets it.
    return tools().exportHelper;
}

namespace {
// The texts that go with one file format: title and filter are for the save panel, the label is
// for the progress sheet.
struct ExportFormat {
    QString title;
    QString filter;
    QString extension;
    QString label;
};
const ExportFormat csvFormat{QStringLiteral("Export results to CSV"), QStringLiteral("CSV files (*.csv)"),
                             QStringLiteral("csv"), QStringLiteral("Exporting to CSV. Please wait.")};
const ExportFormat xmlFormat{QStringLiteral("Export results to XML"), QStringLiteral("XML files (*.xml)"),
                             QStringLiteral("xml"), QStringLiteral("Exporting to XML. Please wait.")};
const ExportFormat jsonFormat{QStringLiteral("Export results to JSON"), QStringLiteral("JSON files (*.json)"),
                              QStringLiteral("json"), QStringLiteral("Exporting to JSON. Please wait.")};
} // namespace

void QBResultSetViewController::promptForExportResultSetAsCSV(bool selectedRowsOnly)
{
    auto* options = new QBExportCSVViewController;
    // The panel is given the options view and may free it, so the view is watched through a
    // guarded pointer and its settings are read in the callback only while it still exists.
    QPointer<QBExportCSVViewController> kept(options);
    QPointer<QBResultSetViewController> self(this);
    QBGridFileServices::shared().beginSavePanel(
        this, csvFormat.title, QStringLiteral("results.csv"), {csvFormat.filter}, options,
        [self, kept, selectedRowsOnly](const QString& path) {
            if (!self || path.isEmpty() || !kept)
                return;
            // Reached only with a chosen path, so cancelling the panel leaves the stored settings
            // unchanged.
            kept->storeSettings();
            auto exporter = std::make_shared<CSVExporter>();
            exporter->setQualifier(kept->qualifier());
            exporter->setSeparator(kept->seperator());
            exporter->setIncludeHeaders(kept->includeColumnNames());
            exporter->setNullString(kept->nullAsBlankString() ? QStringLiteral("") : QStringLiteral("NULL"));
            exporter->setNumberFormatter(kept->numberFormatter());
            self->doExport(exporter, selectedRowsOnly, csvFormat.label, path);
        });
}

// Follows the CSV prompt but has no options view: the exporter is made with its defaults, and only
// after a path was chosen.
void QBResultSetViewController::promptForExportResultSetAsXML(bool selectedRowsOnly)
{
    QPointer<QBResultSetViewController> self(this);
    QBGridFileServices::shared().beginSavePanel(this, xmlFormat.title, QStringLiteral("results.xml"), {xmlFormat.filter},
                                                nullptr, [self, selectedRowsOnly](const QString& path) {
                                                    if (self && !path.isEmpty())
                                                        self->doExport(std::make_shared<XMLExporter>(),
                                                                       selectedRowsOnly, xmlFormat.label, path);
                                                });
}

// doExport recognises the JSON exporter by its type and adds the column converters, so nothing
// more is set up here.
void QBResultSetViewController::promptForExportResultSetAsJson(bool selectedRowsOnly)
{
    QPointer<QBResultSetViewController> self(this);
    QBGridFileServices::shared().beginSavePanel(this, jsonFormat.title, QStringLiteral("results.json"),
                                                {jsonFormat.filter}, nullptr,
                                                [self, selectedRowsOnly](const QString& path) {
                                                    if (self && !path.isEmpty())
                                                        self->doExport(std::make_shared<JSONExporter>(),
                                                                       selectedRowsOnly, jsonFormat.label, path);
                                                });
}

namespace {

// A cell as the exporters take it: NULL as the null object, a column default as DEFAULT.
QVariant exportValue(const QVariant& value)
{
    // An invalid QVariant counts as NULL too. tableViewRawValueForTableColumnIndex answers that
    // way for a NULL cell, and here it becomes the null object the exporters expect.
    if (!value.isValid() || isQBNull(value))
        return QBNull();
    if (isQBDefaultValue(value))
        return QStringLiteral("DEFAULT");
    return value;
}

// What a JSON export makes of each column's cells (none: as they are).
using ExportConverters = std::vector<MorrowResultSetViewControllerHelper::JSONExportConverter>;

// One row as the exporters take it, from its cells in column order; a
// column with a converter gives its answer for every cell but NULL.
template <typename Cell>
QVariant exportRow(qint64 columns, Cell&& cell, const ExportConverters& converters = {}, quint64 row = 0)
{
    QVariantList values;
    values.reserve(columns);
    for (qint64 column = 0; column < columns; ++column) {
        // Normalised before any converter sees it, so a converter meets NULL as the null object
        // and never as an invalid QVariant.
        const QVariant value = exportValue(cell(column));
        // A null goes to the converter too: a document store tells a field its
        // document lacks from one holding null.
        const bool converted = size_t(column) < converters.size() && converters[size_t(column)];
        // A column past the end of the list, or with an empty converter, keeps its value. With the
        // default empty list this holds for all the columns.
        values.append(converted ? converters[size_t(column)](row, value) : value);
    }
    // The row is wrapped in a QVariant on purpose: appending a bare QVariantList to another one
    // would add its cells one by one, and the rows would run together.
    return QVariant(values);
}

} // namespace

// Answers positions as displayed, after sorting and filtering, not indexes into the result set;
// exportRowIndexes does that translation. Both ways of doExport build on this list, so they export
// the same rows in the same order.
std::vector<quint64> QBResultSetViewController::exportedDisplayedRows(bool selectedRowsOnly) const
{
    const quint64 rows = resultTableRowCount();
    std::vector<quint64> displayed;
    if (selectedRowsOnly) {
        // The gutter's rows when it has any, else the rows of the selected cells.
        const std::set<quint64> gutter = rulerSelectedLineNumbers();
        if (!gutter.empty() || !m_table) {
            for (quint64 row : gutter) {
                if (row < rows)
                    displayed.push_back(row);
            }
        } else {
            // A run includes both its ends: 2 to 4 gives rows 2, 3 and 4, or just 2 and 3 when
            // only four rows are shown, as those are numbered 0 to 3.
            for (const auto& [first, last] : m_table->selectedRowRuns()) {
                for (quint64 row = first; row <= last && row < rows; ++row)
                    displayed.push_back(row);
            }
        }
    } else {
        displayed.reserve(size_t(rows));
        for (quint64 row = 0; row < rows; ++row)
            displayed.push_back(row);
    }
    return displayed;
}

// Reads each cell through the grid, on the calling thread, and so serves exports that the result
// set alone cannot supply. No converters are applied here; doExport does that in a second pass.
QVariantList QBResultSetViewController::exportData(bool selectedRowsOnly) const
{
    QVariantList data;
    if (!m_resultSet)
        return data;
    const qint64 columns = m_resultSet->columnNames().size();
    // The cell method is not declared const, although it is used here only for reading.
    auto* self = const_cast<QBResultSetViewController*>(this);
    for (const quint64 row : exportedDisplayedRows(selectedRowsOnly))
        data.append(exportRow(columns, [&](qint64 column) {
            return self->tableViewRawValueForTableColumnIndex(m_table, column, row);
        }));
    return data;
}

// Answers the result set's indexes of the rows to export, in displayed order. Nothing is returned
// when there is no result set, no model to translate positions, or at least one pending edit;
// doExport then reads the values through the grid instead.
std::optional<std::vector<quint64>> QBResultSetViewController::exportRowIndexes(bool selectedRowsOnly) const
{
    // Pending edits are read from the edit controller, on this thread only.
    const auto& edits = m_editController ? m_editController->updateHelper() : nullptr;
    if (!m_resultSet || !m_model || (edits && edits->numberOfUpdates() > 0))
        return std::nullopt;
    std::vector<quint64> indexes = exportedDisplayedRows(selectedRowsOnly);
    // On a sorted grid the first displayed row may be, say, row 7 of the result set; the list then
    // begins with 7.
    for (quint64& row : indexes)
        row = m_model->rowIndexForDisplayedRow(row);
    return indexes;
}

// Puts up the progress sheet, gathers the rows and passes them to startExportJob. The gathering
// takes one of two ways, chosen by exportRowIndexes: on a worker straight from the result set, or
// here through the grid.
void QBResultSetViewController::doExport(const std::shared_ptr<QBExporter>& exporter, bool selectedRowsOnly,
                                         const QString& title, const QString& path)
{
    if (!m_resultSet)
        return;
    auto* sheet = new QBProgressWindowController;
    QPointer<QBProgressWindowController> progress(sheet);
    sheet->setLabelString(title);
    sheet->setProgress(0);
    // Shown before the rows are gathered, so it covers the reading as well as the writing. It
    // stays up until the finish step of startExportJob ends it, and then it is freed.
    sheet->beginSheetModalForWindow(this, [sheet](int) { sheet->deleteLater(); });
    QPointer<QBResultSetViewController> self(this);
    // Both ways end in this step, on the main thread. If the grid was closed in the meantime, no
    // job is started.
    const auto start = [self, progress, exporter, path](const QVariantList& data) {
        if (self)
            self->startExportJob(exporter, path, data, progress);
    };
    // Without pending edits the rows' values are read on a worker from the
    // finished result set, so a large result does not hold up the window;
    // the sheet keeps the grid from changing meanwhile.
    // JSON has truth values, numbers, arrays and objects: the helper says
    // what each column's cells become.
    ExportConverters converters;
    if (std::dynamic_pointer_cast<JSONExporter>(exporter) && m_helper) {
        // One entry for each column, in column order, because exportRow finds a converter by the
        // column's number. They are fetched here but usually called on the worker, so a converter
        // must not depend on the main thread.
        for (qsizetype column = 0; column < m_resultSet->columnNames().size(); ++column)
            converters.push_back(m_helper->jsonExportConverterOfColumn(qint64(column)));
    }
    if (std::optional<std::vector<quint64>> indexes = exportRowIndexes(selectedRowsOnly)) {
        // The worker gets its own copies of the result set pointer, the indexes and the converters
        // and does not use the grid. start goes along only to be called back on the main thread.
        QBDispatch::globalQueue()->async([set = m_resultSet, indexes = std::move(*indexes), start, converters] {
            const qint64 columns = set->columnNames().size();
            QVariantList data;
            data.reserve(qsizetype(indexes.size()));
            for (const quint64 index : indexes)
                data.append(exportRow(columns, [&](qint64 column) { return set->cellAt(index, quint64(column)); }, converters, index));
            // start checks the guarded pointer to the grid and goes on to the export job, so it
            // has to run on the main thread.
            fc_executeOnMainThread([start, data = std::move(data)] { start(data); });
        });
        return;
    }
    // The way for pending edits: the values come from the grid, as the user sees them, and nothing
    // is moved to a worker yet.
    QVariantList data = exportData(selectedRowsOnly);
    if (!converters.empty()) {
        // exportData went through the same list, so entry number at of both belongs to one row.
        // The converters expect the result set's row number, hence the translation from the
        // displayed one.
        const std::vector<quint64> displayed = exportedDisplayedRows(selectedRowsOnly);
        for (qsizetype at = 0; at < data.size(); ++at) {
            const QVariantList cells = data.at(at).toList();
            const quint64 row = size_t(at) < displayed.size() && m_model ? m_model->rowIndexForDisplayedRow(displayed[size_t(at)]) : quint64(at);
            // The cells pass through exportValue a second time here, which changes nothing: the
            // null object stays null and the text DEFAULT stays a text.
            data[at] = exportRow(qint64(cells.size()), [&](qint64 column) { return cells.at(column); }, converters, row);
        }
    }
    start(data);
}

// Builds the helper that writes the file, with callbacks for success, failure and progress. Each
// of them moves to the main thread before it touches the sheet or the grid, so the helper may call
// them from another thread.
void QBResultSetViewController::startExportJob(const std::shared_ptr<QBExporter>& exporter, const QString& path,
                                               const QVariantList& data, const QPointer<QBProgressWindowController>& progress)
{
    if (!m_resultSet)
        return;
    QPointer<QBResultSetViewController> self(this);
    // Shared by success and failure. Ending the sheet runs the completion given in doExport, which
    // frees it; resetting the helper marks the export as over.
    auto finish = [self, progress] {
        if (progress)
            progress->endSheetWithReturnCode(0);
        if (self)
            self->tools().exportHelper.reset();
    };
    auto helper = std::make_shared<QBResultSetExportHelper>(
        path, exporter, m_resultSet->columnNames(), data,
        [self, finish, rows = qint64(data.size())](const QString& written) {
            fc_executeOnMainThread([self, finish, written, rows] {
                if (!self)
                    return;
                // The sheet is ended first, so the notice and the file viewer do not come up while
                // it still covers the window.
                finish();
                MorrowTransferNotice::showExported(self->window(), rows, written);
                QBGridFileServices::shared().revealInFileViewer(written);
            });
        },
        [self, finish](const std::optional<QBError>& error) {
            fc_executeOnMainThread([self, finish, error] {
                finish();
                // An end without an error closes the sheet and shows no alert.
                if (self && error) {
                    QBAlert alert;
                    alert.messageText = QStringLiteral("Failed to export");
                    alert.informativeText = error->localizedDescription();
                    QBDialogProvider::shared().beginAlert(self, alert, nullptr);
                }
            });
        });
    // Stored before the export begins, which keeps the helper alive while it works. Stored
    // afterwards, an export that ended at once would have been reset too early, and the finished
    // helper would stay behind.
    tools().exportHelper = helper;
    helper->beginExport([progress](double percent, const QString&) {
        fc_executeOnMainThread([progress, percent] {
            // A last report can arrive after the sheet was ended and freed, so the sheet is
            // checked when the step runs, not when it is queued.
            if (progress)
                progress->setProgress(percent);
        });
    });
}
