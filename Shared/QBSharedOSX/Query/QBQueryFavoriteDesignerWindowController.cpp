/*
 * Lets the user edit favourite queries in a sheet, with a searchable table on the left and the
 * name and SQL of the selected row on the right. Table rows index displayedFavorites(), which is
 * the search result while there is one and otherwise the full list; both hold the same shared
 * pointers, so an edit made through either reaches the same favourite. Edits land in each
 * favourite's modified instance, while the favourite itself keeps the values it came with. The
 * connection and the favourites are set first, then windowDidLoad sets up highlighting and the
 * divider, and onOK checks names before it saves. m_reloading marks the stretches in which code,
 * not the user, changes the widgets.
 */
#include "Query/QBQueryFavoriteDesignerWindowController.h"

#include "Dialogs/QBDialogProvider.h"
#include "Editor/QBTextView.h"
#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelper.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/SQL/SQLHighlighter.h>
#include <MorrowCore/Theme/CoderTheme.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBUserDefaults.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Holds the width of the left pane as a double; storeDividerPosition writes it and windowDidLoad
// reads it.
const QString kWidthKey = QStringLiteral("QBQueryFavoriteDesignerWindowController.width");

} // namespace

// Builds the widgets and connections only. The highlighter, the theme font and the divider
// position wait for windowDidLoad, because they need the connection and the stored width.
QBQueryFavoriteDesignerWindowController::QBQueryFavoriteDesignerWindowController(QWidget* parent)
    : QBWindowController(parent)
    , m_completionHelper(std::make_shared<QBTextViewCompletionDelegateHelper>())
{
    setWindowTitle(tr("Favorites"));
    setObjectName(QStringLiteral("QBQueryFavoriteDesignerWindowController"));
    resize(760, 460);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 12);
    layout->setSpacing(6);

    m_tableWrapper = new QWidget(this);
    auto* tableLayout = new QVBoxLayout(m_tableWrapper);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    m_searchField = new QLineEdit(m_tableWrapper);
    m_searchField->setPlaceholderText(tr("Search"));
    m_searchField->setClearButtonEnabled(true);
    m_table = new QTableWidget(0, 1, m_tableWrapper);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With one row at most selected, selectedRow can take the row of the first selected item.
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Names change only through the name field, so each rename passes through updateFavorite.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setWordWrap(false);
    tableLayout->addWidget(m_searchField);
    tableLayout->addWidget(m_table, 1);

    m_editWrapper = new QWidget(this);
    auto* editLayout = new QVBoxLayout(m_editWrapper);
    editLayout->setContentsMargins(0, 0, 0, 0);
    m_nameField = new QLineEdit(m_editWrapper);
    m_nameField->setPlaceholderText(tr("Name"));
    m_sqlView = new QBTextView(m_editWrapper);
    editLayout->addWidget(m_nameField);
    editLayout->addWidget(m_sqlView, 1);

    m_splitView = new QSplitter(Qt::Horizontal, this);
    m_splitView->addWidget(m_tableWrapper);
    m_splitView->addWidget(m_editWrapper);
    m_splitView->setChildrenCollapsible(false);
    layout->addWidget(m_splitView, 1);

    auto* buttons = new QHBoxLayout();
    m_addButton = new QToolButton(this);
    m_addButton->setText(QStringLiteral("+"));
    m_addButton->setToolTip(tr("Add favorite"));
    m_removeButton = new QToolButton(this);
    m_removeButton->setText(QStringLiteral("−"));
    m_removeButton->setToolTip(tr("Remove favorite"));
    m_okButton = new QPushButton(tr("OK"), this);
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_removeButton);
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    layout->addLayout(buttons);

    connect(m_addButton, &QToolButton::clicked, this, [this] { onFavoriteSegmentedControl(0); });
    connect(m_removeButton, &QToolButton::clicked, this, [this] { onFavoriteSegmentedControl(1); });
    connect(m_okButton, &QPushButton::clicked, this, &QBQueryFavoriteDesignerWindowController::onOK);
    connect(m_cancelButton, &QPushButton::clicked, this, &QBQueryFavoriteDesignerWindowController::onCancel);
    connect(m_searchField, &QLineEdit::textChanged, this, &QBQueryFavoriteDesignerWindowController::onDidSearch);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, [this] {
        // reloadTable can change the selection itself; reacting to that would refill the editor
        // fields in the middle of a reload.
        if (m_reloading)
            return;
        QBLog(QStringLiteral("Favorites selection changed"));
        updateUI();
        m_lastSelectedIndex = selectedRow();
    });
    // textEdited fires for typing but not for setText, so updateUI can fill the field without
    // writing the value back.
    connect(m_nameField, &QLineEdit::textEdited, this, [this] {
        const int row = selectedRow();
        if (row < 0)
            return;
        updateFavorite(row);
        reloadTable();
    });
    connect(m_sqlView, &QPlainTextEdit::textChanged, this, [this] {
        const int row = selectedRow();
        // textChanged, unlike textEdited, also fires when code sets the text. The flag covers
        // updateUI and the focus test covers other callers: onDidSearch empties the view while the
        // user types in the search field, and that must not wipe a favourite's SQL.
        if (row < 0 || m_reloading || !m_sqlView->hasFocus())
            return;
        updateFavorite(row);
        reloadTable();
    });
}

QBQueryFavoriteDesignerWindowController::~QBQueryFavoriteDesignerWindowController()
{
    // The highlighter holds a raw pointer to the completion helper and is shared with the text
    // view. Child widgets are destroyed after this object's members, so without the reset the
    // highlighter could keep a pointer to a released helper.
    if (m_highlighter)
        m_highlighter->setSqlDelegate(nullptr);
}

void QBQueryFavoriteDesignerWindowController::setDbc(const std::shared_ptr<MorrowDBC>& dbc)
{
    // The sheet works on its own copy of the connection, and null clears it. Call this before
    // windowDidLoad, which hands the connection to the completion helper and the highlighter.
    m_dbc = dbc ? dbc->copyWithZone() : nullptr;
}

void QBQueryFavoriteDesignerWindowController::setFavorites(const QBFavoriteQueryList& favorites)
{
    m_favorites.clear();
    for (const QBFavoriteQueryPtr& favorite : favorites) {
        // Null entries are dropped here, so the other methods can dereference each element of
        // m_favorites without a test.
        if (!favorite)
            continue;
        QBFavoriteQueryPtr copy = favorite->copy();
        // An existing working copy is copied as well; sharing it would let edits in the sheet
        // reach the caller's object even after Cancel.
        if (favorite->modifiedInstance())
            copy->setModifiedInstance(favorite->modifiedInstance()->copy());
        m_favorites.append(copy);
    }
    // An old search result would still point at favourites of the previous list.
    m_searchResult.reset();
    reloadTable();
}

QBFavoriteQueryList QBQueryFavoriteDesignerWindowController::displayedFavorites() const
{
    // The list is returned by value but its elements are shared pointers. Appending to the
    // returned list changes nothing here, while changing a favourite in it does.
    return m_searchResult ? *m_searchResult : m_favorites;
}

QBFavoriteQueryPtr QBQueryFavoriteDesignerWindowController::workingCopy(const QBFavoriteQueryPtr& favorite)
{
    // Callers write to the result and leave the favourite alone, which is why the search can still
    // match the saved values.
    if (!favorite->modifiedInstance())
        favorite->setModifiedInstance(favorite->copy());
    return favorite->modifiedInstance();
}

QString QBQueryFavoriteDesignerWindowController::getNewFavoriteQueryName() const
{
    // Compares the name the user sees, ignoring case as onOK does. A favourite renamed in the
    // sheet therefore frees its old name at once.
    const auto taken = [this](const QString& name) {
        for (const QBFavoriteQueryPtr& favorite : m_favorites) {
            const QBFavoriteQueryPtr shown = favorite->modifiedInstance() ? favorite->modifiedInstance() : favorite;
            if (shown->favoriteName().compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    const QString base = QStringLiteral("New favorite");
    if (!taken(base))
        return base;
    // Ends because the list is finite. With "New favorite" and "new favorite 1" taken, n = 1 is
    // refused and "New favorite 2" is returned.
    for (qint64 n = 1;; ++n) {
        const QString name = QStringLiteral("New favorite %1").arg(n);
        if (!taken(name))
            return name;
    }
}

void QBQueryFavoriteDesignerWindowController::addAndSelectFavorite(const QString& sql)
{
    auto favorite = std::make_shared<QBFavoriteQuery>();
    // The flag makes removeSelectedFavorite drop the entry outright instead of marking it.
    favorite->setIsNew(true);
    favorite->setFavoriteQuerySQL(sql);
    // The name is chosen before the favourite joins the list, so it is compared with the others
    // only.
    favorite->setFavoriteName(getNewFavoriteQueryName());
    favorite->setModifiedInstance(favorite->copy());
    m_favorites.append(favorite);
    // The favourite joins a running search whether or not it matches the text; otherwise it would
    // have no row, and the last row selected below would be a different favourite.
    if (m_searchResult)
        m_searchResult->append(favorite);
    reloadTable();
    const int last = int(displayedFavorites().size()) - 1;
    selectRow(last);
    if (last >= 0)
        m_table->scrollToItem(m_table->item(last, 0));
    // This is an index into the full list, as windowDidLoad reads it, so a favourite added before
    // the sheet loads is selected once it does.
    m_lastSelectedIndex = int(m_favorites.size()) - 1;
    m_table->resizeColumnToContents(0);
}

QString QBQueryFavoriteDesignerWindowController::rowText(int row) const
{
    const QBFavoriteQueryList shown = displayedFavorites();
    if (row < 0 || row >= shown.size()) {
        QBLog(QStringLiteral("Item is outside of favorites bounds. returning nil."));
        return QString();
    }
    const QBFavoriteQueryPtr& favorite = shown.at(row);
    const QBFavoriteQueryPtr working = favorite->modifiedInstance() ? favorite->modifiedInstance() : favorite;
    // A favourite marked for removal gets the star even when its name and SQL are unchanged.
    const bool modified = favorite->isModified() || (favorite->modifiedInstance() && favorite->modifiedInstance()->isRemoved());
    return (modified ? QStringLiteral("* ") : QString()) + working->favoriteName();
}

void QBQueryFavoriteDesignerWindowController::reloadTable()
{
    // Shrinking the row count or selecting a row below can fire itemSelectionChanged, which the
    // handler ignores while this is set.
    m_reloading = true;
    const int selected = selectedRow();
    const QBFavoriteQueryList shown = displayedFavorites();
    m_table->setRowCount(int(shown.size()));
    for (int row = 0; row < shown.size(); ++row) {
        // Existing items are reused and only new rows get one. Text, font and colour are all set
        // again each time, so a row whose removal was undone loses its strike-out.
        auto* item = m_table->item(row, 0);
        if (!item) {
            item = new QTableWidgetItem();
            m_table->setItem(row, 0, item);
        }
        item->setText(rowText(row));
        const QBFavoriteQueryPtr& favorite = shown.at(row);
        QFont font = m_table->font();
        QBrush brush = m_table->palette().brush(QPalette::Text);
        // Removal is tested first, so a favourite both edited and marked for removal shows as
        // removed.
        if (favorite->modifiedInstance() && favorite->modifiedInstance()->isRemoved()) {
            font.setStrikeOut(true);
            brush = QBrush(QColor(0xE0, 0x40, 0x40));
        } else if (favorite->isModified()) {
            brush = QBrush(QColor(0x34, 0xC7, 0x59));
        }
        item->setFont(font);
        item->setForeground(brush);
    }
    // The selection is restored by row number, not by favourite. Callers that shift or replace
    // rows clear the selection before the reload and choose the row afterwards.
    if (selected >= 0 && selected < shown.size())
        m_table->selectRow(selected);
    m_reloading = false;
}

int QBQueryFavoriteDesignerWindowController::selectedRow() const
{
    const QList<QTableWidgetItem*> items = m_table->selectedItems();
    return items.isEmpty() ? -1 : items.first()->row();
}

void QBQueryFavoriteDesignerWindowController::selectRow(int row)
{
    // Any row outside the table, such as the -1 of a failed indexOf, means no selection.
    if (row < 0 || row >= m_table->rowCount()) {
        m_table->clearSelection();
        updateUI();
        return;
    }
    m_table->selectRow(row);
    // Called directly because selecting the row that is already selected fires no signal, and the
    // fields would keep their old contents.
    updateUI();
}

void QBQueryFavoriteDesignerWindowController::updateUI()
{
    const int row = selectedRow();
    m_removeButton->setEnabled(row >= 0);
    // Filling the SQL view fires textChanged, which would otherwise write half-updated fields into
    // the favourite.
    m_reloading = true;
    if (row < 0) {
        m_nameField->clear();
        m_sqlView->setString(QString());
        m_nameField->setEnabled(false);
        m_sqlView->setReadOnly(true);
    } else {
        // Merely selecting a row gives the favourite a working copy, made from its current values.
        const QBFavoriteQueryPtr working = workingCopy(displayedFavorites().at(row));
        m_nameField->setEnabled(true);
        m_sqlView->setReadOnly(false);
        // QLineEdit::setText moves the cursor to the end and clears the undo history, so equal
        // text is left alone; the SQL view gets the same test.
        if (m_nameField->text() != working->favoriteName())
            m_nameField->setText(working->favoriteName());
        const QString sql = working->favoriteQuerySQL();
        if (m_sqlView->string() != sql)
            m_sqlView->setString(sql);
        m_sqlView->highlight();
    }
    m_reloading = false;
}

void QBQueryFavoriteDesignerWindowController::updateFavorite(int row)
{
    const QBFavoriteQueryList shown = displayedFavorites();
    // Lets callers pass selectedRow() unchecked, since -1 does nothing. The editor fields must
    // still show this row when the call is made, as both are copied whole.
    if (row < 0 || row >= shown.size())
        return;
    const QBFavoriteQueryPtr working = workingCopy(shown.at(row));
    working->setFavoriteName(m_nameField->text());
    working->setFavoriteQuerySQL(m_sqlView->string());
}

void QBQueryFavoriteDesignerWindowController::onFavoriteSegmentedControl(int segment)
{
    if (segment == 0) {
        QBLog(QStringLiteral("Add favorite"));
        // Stores what the fields hold for the old row before the selection moves and updateUI
        // overwrites them.
        updateFavorite(selectedRow());
        addAndSelectFavorite(QString());
        updateUI();
    } else if (segment == 1) {
        removeSelectedFavorite();
    }
}

void QBQueryFavoriteDesignerWindowController::removeSelectedFavorite()
{
    const int row = selectedRow();
    const QBFavoriteQueryList shown = displayedFavorites();
    if (row < 0 || row >= shown.size())
        return;
    const QBFavoriteQueryPtr favorite = shown.at(row);
    QBLog(QStringLiteral("Removing favorite at index: %1 (%2)").arg(row).arg(workingCopy(favorite)->favoriteName()));
    // A new favourite has no saved version to delete, so it leaves both lists at once.
    if (favorite->isNew()) {
        m_favorites.removeAll(favorite);
        if (m_searchResult)
            m_searchResult->removeAll(favorite);
        // Otherwise reloadTable would select the same row number, which by then belongs to the
        // next favourite.
        m_table->clearSelection();
    } else {
        const QBFavoriteQueryPtr working = workingCopy(favorite);
        // The mark is toggled, so pressing the button again on a struck-out row takes the removal
        // back. The row stays in the list either way.
        working->setIsRemoved(!working->isRemoved());
    }
    reloadTable();
    updateUI();
    m_table->resizeColumnToContents(0);
}

void QBQueryFavoriteDesignerWindowController::onDidSearch(const QString& text)
{
    const int row = selectedRow();
    const QBFavoriteQueryList before = displayedFavorites();
    // Remembers the favourite itself, since its row number can differ once the list is filtered:
    // row 7 of the full list may be row 0 of the result.
    const QBFavoriteQueryPtr previous = row >= 0 && row < before.size() ? before.at(row) : nullptr;
    m_table->clearSelection();
    m_sqlView->setString(QString());
    if (!text.isEmpty()) {
        QBFavoriteQueryList found;
        // The saved name and SQL, not the working copy's.
        for (const QBFavoriteQueryPtr& favorite : std::as_const(m_favorites)) {
            if (favorite->favoriteName().contains(text, Qt::CaseInsensitive)
                || favorite->favoriteQuerySQL().contains(text, Qt::CaseInsensitive))
                found.append(favorite);
        }
        // An empty result is still a result and shows no rows; only resetting the optional brings
        // back the full list.
        m_searchResult = found;
    } else {
        m_searchResult.reset();
    }
    reloadTable();
    // Compares pointers, so the selection follows the same favourite into the new list. If the
    // search hides it, -1 clears the selection.
    const qsizetype index = previous ? displayedFavorites().indexOf(previous) : -1;
    selectRow(int(index));
}

void QBQueryFavoriteDesignerWindowController::showAlert(const QString& message, const QString& information)
{
    QBAlert alert;
    alert.style = QBAlert::Style::Warning;
    alert.messageText = message;
    alert.informativeText = information;
    alert.buttons = {tr("OK")};
    QBDialogProvider::shared().beginAlert(this, alert, {});
}

void QBQueryFavoriteDesignerWindowController::onOK()
{
    // Takes over the fields of the selected row before the names are checked.
    updateFavorite(selectedRow());
    // Goes through the full list, so favourites hidden by a search are checked too. The first bad
    // name returns with the sheet open and nothing saved.
    for (const QBFavoriteQueryPtr& favorite : std::as_const(m_favorites)) {
        const QString name = workingCopy(favorite)->favoriteName();
        if (name.isEmpty()) {
            showAlert(QStringLiteral("Missing favorite name"),
                      QStringLiteral("One or more favorite does not have a name specified. Specify a name, or remove the favorites."));
            return;
        }
        for (const QBFavoriteQueryPtr& other : std::as_const(m_favorites)) {
            // The pointer test keeps a favourite from being compared with itself. Case is ignored,
            // so "Orders" and "orders" count as duplicates.
            if (other != favorite && workingCopy(other)->favoriteName().compare(name, Qt::CaseInsensitive) == 0) {
                showAlert(QStringLiteral("Duplicate favorite name"),
                          QStringLiteral("Two or more favorites have the name `%1`. All favorite names must be unique.").arg(name));
                return;
            }
        }
    }
    for (const QBFavoriteQueryPtr& favorite : std::as_const(m_favorites)) {
        if (workingCopy(favorite)->isRemoved())
            QBLog(QStringLiteral("Want to remove"));
    }
    // Passes the full list, including favourites marked for removal. The checks above called
    // workingCopy on each one, so each has a modified instance by now.
    QBFavoriteQuery::saveFavorites(m_favorites);
    storeDividerPosition();
    endSheetWithReturnCode(QBModalResponseOK);
}

void QBQueryFavoriteDesignerWindowController::onCancel()
{
    // The divider is remembered on Cancel as well. The edits need no undoing, because they live in
    // the copies that setFavorites made.
    storeDividerPosition();
    endSheetWithReturnCode(0);
}

void QBQueryFavoriteDesignerWindowController::storeDividerPosition()
{
    QBUserDefaults& defaults = QBUserDefaults::standardUserDefaults();
    // value(0) yields 0 if the splitter has no sizes, and dividerPositionFor answers such a width
    // with the default.
    defaults.setDouble(double(m_splitView->sizes().value(0)), kWidthKey);
    defaults.synchronize();
}

int QBQueryFavoriteDesignerWindowController::dividerPositionFor(double stored, int windowWidth)
{
    // Both panes must keep the margin. In a window 760 wide, 100 to 660 is accepted, while 0 or
    // 700 gives 250. Below a width of 200 no stored value fits, so the default is used.
    if (stored >= dividerMargin && stored <= windowWidth - dividerMargin)
        return int(stored);
    return defaultDividerPosition;
}

void QBQueryFavoriteDesignerWindowController::windowDidLoad()
{
    const int position = dividerPositionFor(QBUserDefaults::standardUserDefaults().doubleForKey(kWidthKey), width());
    m_tableWrapper->setMinimumWidth(dividerMargin);
    m_editWrapper->setMinimumWidth(dividerMargin);
    // At width 760 and position 250 the panes ask for 250 and 510. In a window 300 wide the right
    // pane would get 50, so it asks for 100 instead.
    m_splitView->setSizes({position, std::max(dividerMargin, width() - position)});
    QBLog(QStringLiteral("QBQueryFavoriteDesignerWindowController windowDidLoad"));
    // Translates an index of the full list into a row of the displayed one; the two differ while a
    // search is active.
    if (m_lastSelectedIndex >= 0 && m_lastSelectedIndex < m_favorites.size())
        selectRow(int(displayedFavorites().indexOf(m_favorites.at(m_lastSelectedIndex))));
    m_completionHelper->setDbc(m_dbc);
    m_highlighter = std::make_shared<SQLHighlighter>(m_sqlView->document());
    // Without a connection the highlighter keeps the parsing options it was created with.
    if (m_dbc)
        m_highlighter->setSqlPreParsingOptions(m_dbc->createPreParserOptions());
    // Only a raw pointer is passed, so m_completionHelper must stay alive while the highlighter
    // uses it; the destructor takes the pointer back.
    m_highlighter->setSqlDelegate(m_completionHelper.get());
    m_highlighter->setEnabled(MorrowApplicationPreferences::sharedInstance().enableSyntaxHighlighting());
    m_sqlView->setSyntaxHighlighter(m_highlighter);
    if (const CoderThemePointer theme = CoderTheme::currentTheme())
        m_sqlView->setFont(theme->font());
    reloadTable();
    updateUI();
    m_table->resizeColumnToContents(0);
}

#include "moc_QBQueryFavoriteDesignerWindowController.cpp"
