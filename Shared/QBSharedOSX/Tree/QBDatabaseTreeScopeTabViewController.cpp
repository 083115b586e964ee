/*
 * Puts object search controls above a result tree and fills that tree with matches from the open
 * connections. A search works on copies of the delegate's root entries: updateSearchResults()
 * first asks the connections' metadata stores, whose flat hits resultsFromMetadata() turns into a
 * tree, and searches the entries themselves when the stores gave nothing. Both ways end in
 * showResults(). The scope is held by the picker in a popup built on first use; when the popup
 * closes, m_currentSearchScope takes a snapshot, which marks the picker's entries again when they
 * are replaced. Everything here touches widgets and belongs on the main thread.
 */
#include "QBDatabaseTreeScopeTabViewController.h"

#include "QBDatabaseTreeModel.h"
#include "QBDatabaseTreeScopePickerViewController.h"
#include "QBDatabaseTreeViewController.h"
#include "MorrowDBCTreeDisplay.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Metadata/MorrowMetadataStore.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Tree/QBScopeSearchField.h>

#include <QAction>
#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QRegularExpression>
#include <QShortcut>
#include <QStyle>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

QBDatabaseTreeScopeTabViewControllerDelegate::~QBDatabaseTreeScopeTabViewControllerDelegate() = default;

namespace {

// A title's position is its search type number: searchType() returns the combo box index, which is
// compared with QBDatabaseTreeSearchType and handed to copyWithSearchResults(). Moving or
// inserting a title changes which search runs.
const QStringList kSearchTypeTitles = {QStringLiteral("Fuzzy match"), QStringLiteral("Containing"), QStringLiteral("Matching"),
                                       QStringLiteral("Beginning With"), QStringLiteral("Ending With"),
                                       QStringLiteral("Matching Regular Expression")};

// How a metadata object is labelled in the results. An empty image name means that no image is to
// be set.
struct ObjectTypeLook {
    QString details;
    QString image;
};

// The type is compared as a whole, not tested bit by bit, so a combined value such as 12 (8 and 4)
// lands in the default case with empty details and no image. resultsFromMetadata() tests 8, 4 and
// 512 itself, so a change to those codes must be made in both places.
ObjectTypeLook lookForObjectType(qint32 type)
{
    switch (type) {
    case 8:
        return {QStringLiteral("Column"), QStringLiteral("DatabaseTree-Column")};
    case 4:
        return {QStringLiteral("Table"), QStringLiteral("DatabaseTree-Table")};
    case 512:
        return {QStringLiteral("View"), QStringLiteral("DatabaseTree-View")};
    case 256:
        return {QStringLiteral("Stored Procedure"), QStringLiteral("DatabaseTree-StoredProcedure")};
    case 32:
        return {QStringLiteral("Function"), QStringLiteral("DatabaseTree-Function")};
    case 1024:
        return {QStringLiteral("User Type"), QString()};
    case 2:
        return {QStringLiteral("Schema"), QString()};
    default:
        return {QStringLiteral(""), QString()};
    }
}

// Orders siblings by the name the user sees. The collator is kept per thread so that it is not
// built again for each comparison of a sort. Both entries must be non-null. The callers use
// stable_sort, so names the collator finds equal keep the order in which the store returned them.
bool localizedLess(const QBDatabaseTreeEntryPointer& a, const QBDatabaseTreeEntryPointer& b)
{
    thread_local QCollator collator = [] {
        QCollator made;
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return collator.compare(a->displayName(), b->displayName()) < 0;
}

} // namespace

// The child widgets get this controller as parent, so Qt deletes them with it. No picker or popup
// is made here; onScopeButton() does that on the first click.
QBDatabaseTreeScopeTabViewController::QBDatabaseTreeScopeTabViewController(QBDatabaseTreeViewController* databaseTreeViewController,
                                                                           QWidget* parent)
    : QWidget(parent)
    , m_databaseTreeViewController(databaseTreeViewController)
    , m_treeWrapperViewController(new QBDatabaseTreeWrapperViewController(databaseTreeViewController, this))
    , m_findLabel(new QLabel(QStringLiteral("Find objects"), this))
    , m_arrowImageView(new QLabel(this))
    , m_scopeTypePopupButton(new QComboBox(this))
    , m_searchField(new QBScopeSearchField(this))
    , m_scopeButton(new QToolButton(this))
    , m_ignoreCasePopupButton(new QComboBox(this))
    , m_separator(new QFrame(this))
{
    m_treeWrapperViewController->setDelegate(this);
    // Escape leaves the search for the tree, as it closes a find bar.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Limits the shortcut to the time when focus is in this widget or one of its children, so
    // Escape keeps its meaning in the rest of the window.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (m_databaseTreeViewController)
            m_databaseTreeViewController->focusDatabaseTree();
    });
    m_arrowImageView->setText(QStringLiteral("\u203A"));
    m_arrowImageView->setForegroundRole(QPalette::PlaceholderText);
    m_scopeTypePopupButton->addItems(kSearchTypeTitles);
    m_scopeTypePopupButton->setFrame(false);
    m_scopeTypePopupButton->setMinimumWidth(75);
    m_scopeTypePopupButton->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_searchField->setPlaceholderText(QObject::tr("Search"));
    m_scopeButton->setText(QStringLiteral("Search everywhere"));
    m_scopeButton->setCheckable(true);
    m_scopeButton->setAutoRaise(true);
    m_scopeButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Item 0 must stay the caseless choice: ignoreCase() and setIgnoreCase() translate between the
    // flag and this index.
    m_ignoreCasePopupButton->addItems({QStringLiteral("Ignoring Case"), QStringLiteral("Matching Case")});
    m_ignoreCasePopupButton->setFrame(false);
    m_ignoreCasePopupButton->setMinimumWidth(75);
    m_ignoreCasePopupButton->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_separator->setFrameShape(QFrame::HLine);
    m_separator->setFrameShadow(QFrame::Plain);
    m_separator->setFixedHeight(1);
    m_separator->setForegroundRole(QPalette::Mid);

    // Stacks the title row, the search field and the scope row above the separator and the
    // results. Only the result tree has a stretch factor in this layout, so it takes the extra
    // height when the panel grows.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(2);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(16, 0, 8, 0);
    top->setSpacing(4);
    top->addWidget(m_findLabel);
    top->addWidget(m_arrowImageView);
    top->addWidget(m_scopeTypePopupButton);
    top->addStretch(1);
    layout->addLayout(top);
    auto* field = new QHBoxLayout;
    field->setContentsMargins(8, 0, 8, 0);
    field->addWidget(m_searchField);
    layout->addLayout(field);
    auto* scope = new QHBoxLayout;
    scope->setContentsMargins(12, 1, 8, 0);
    scope->setSpacing(4);
    scope->addWidget(m_scopeButton, 1, Qt::AlignLeft);
    scope->addWidget(m_ignoreCasePopupButton, 0, Qt::AlignRight);
    layout->addLayout(scope);
    layout->addSpacing(2);
    layout->addWidget(m_separator);
    layout->addSpacing(2);
    layout->addWidget(m_treeWrapperViewController, 1);

    connect(m_searchField, &QBScopeSearchField::searchAction, this, &QBDatabaseTreeScopeTabViewController::onSearch);
    // textEdited fires for the user's edits but not for setText(), so clearing the field in this
    // handler does not call it again.
    connect(m_searchField, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Nothing can be typed while no connection is open.
        if (!text.isEmpty() && m_delegate && m_delegate->allConnections().isEmpty())
            m_searchField->setText(QString());
    });
    connect(m_scopeButton, &QToolButton::clicked, this, &QBDatabaseTreeScopeTabViewController::onScopeButton);
    // There is no picker yet, so searchScope() is empty and this gives the button its "Search
    // everywhere" title and matching tooltip.
    updateScopeTitle();
}

QBDatabaseTreeScopeTabViewController::~QBDatabaseTreeScopeTabViewController()
{
    // The open popup hides while the widgets beneath are destroyed, and its
    // signal would reach this half-destroyed controller.
    if (m_scopePicker)
        disconnect(m_scopePicker, nullptr, this, nullptr);
}

// Names a scope type for the search log. The numbers are the same ones updateScopeTitle() switches
// on, so a new type needs a case in both.
QString QBDatabaseTreeScopeTabViewController::stringForScopeType(qint32 type)
{
    switch (type) {
    case 0:
        return QStringLiteral("Connection");
    case 1:
        return QStringLiteral("Database");
    case 2:
        return QStringLiteral("Schema");
    case 3:
        return QStringLiteral("Folder");
    default:
        return QStringLiteral("Unknown");
    }
}

QString QBDatabaseTreeScopeTabViewController::searchString() const
{
    return m_searchField->text();
}

void QBDatabaseTreeScopeTabViewController::focusOnSearchInput()
{
    m_searchField->setFocus(Qt::OtherFocusReason);
}

// The type is used directly as a combo box index. With -1 no title is selected, and searchType()
// then returns -1 too.
void QBDatabaseTreeScopeTabViewController::setSearchType(qint32 type)
{
    m_scopeTypePopupButton->setCurrentIndex(type);
}

qint32 QBDatabaseTreeScopeTabViewController::searchType() const
{
    return m_scopeTypePopupButton->currentIndex();
}

void QBDatabaseTreeScopeTabViewController::setIgnoreCase(bool ignoreCase)
{
    m_ignoreCasePopupButton->setCurrentIndex(ignoreCase ? 0 : 1);
}

bool QBDatabaseTreeScopeTabViewController::ignoreCase() const
{
    return m_ignoreCasePopupButton->currentIndex() == 0;
}

// Reads the live selection from the picker. An empty list means everywhere, which is also the
// answer until the popup has been opened for the first time and a picker exists.
QBDatabaseTreeSearchScopeList QBDatabaseTreeScopeTabViewController::searchScope() const
{
    return m_scopePicker ? m_scopePicker->searchScope() : QBDatabaseTreeSearchScopeList();
}

// Gives the search and the scope picker entries of their own, so that expanding or marking them
// leaves the delegate's roots alone. The result is empty without a delegate, and a new set of
// copies is made on each call.
QBDatabaseTreeEntryList QBDatabaseTreeScopeTabViewController::searchableTreeEntries() const
{
    QBDatabaseTreeEntryList entries;
    if (!m_delegate)
        return entries;
    for (const QBDatabaseTreeEntryPointer& root : m_delegate->rootTreeEntries()) {
        // Roots without a search scope cannot be searched and are left out. So are those whose
        // copy() returns null, just below.
        if (!root->searchScope())
            continue;
        if (QBDatabaseTreeEntryPointer made = root->copy()) {
            made->setExpanded(true);
            made->setDelegate(m_treeWrapperViewController->entryDelegate());
            entries.append(made);
        }
    }
    return entries;
}

// Runs when the field reports a search, after a typing pause or on Return. It decides whether to
// search at all; updateSearchResults() does the work.
void QBDatabaseTreeScopeTabViewController::onSearch()
{
    // The flag covers a single search: it is cleared here, so the next one goes through.
    if (m_searchField->ignoreNextSearch()) {
        m_searchField->clearIgnoreNextSearch();
        return;
    }
    // A pattern is typed a piece at a time: at a pause an unfinished one is
    // shown as such in the field and the results stay; the alert waits for
    // Return, when the user asks for the search.
    if (!m_searchField->searchWasAsked() && searchType() == QBDatabaseTreeSearchType::RegularExpression) {
        // While typing, "ab(" does not compile, so the note is set and the old results remain;
        // once it has become "ab(c)" the search goes ahead. An empty text does not count as
        // unfinished.
        const QRegularExpression pattern(searchString());
        if (!searchString().isEmpty() && !pattern.isValid()) {
            m_searchField->setUnfinishedNote(
                QStringLiteral("Not a complete regular expression yet: %1. Press Return to search.").arg(pattern.errorString()));
            return;
        }
    }
    QBLogHelper::sharedInstance().logEvent(QStringLiteral("QBDatabaseTreeViewController"),
                                           QVariantMap{{QStringLiteral("Action"), QStringLiteral("onSearch")}});
    updateSearchResults();
}

// Reads the controls once, searches and replaces the shown results. Returns false only for an
// invalid regular expression, in which case the earlier results stay on screen; a search that
// finds nothing returns true and empties the tree.
bool QBDatabaseTreeScopeTabViewController::updateSearchResults()
{
    // The search reads from and writes to widgets, which Qt allows only on the main thread. The
    // check is active only in builds with assertions enabled.
    Q_ASSERT_X(QThread::currentThread() == qApp->thread(), "updateSearchResults",
               "UpdateSearchResults must be called on the main thread.");
    QElapsedTimer clock;
    clock.start();
    QBLog(QStringLiteral("-- <Enter %1:%2:%3>")
              .arg(QStringLiteral("QBDatabaseTreeScopeTabViewController"), QStringLiteral("updateSearchResults"),
                   QString::number(__LINE__)));
    const QBDatabaseTreeEntryList searchable = searchableTreeEntries();
    const QString text = searchString();
    const QBDatabaseTreeSearchScopeList scope = searchScope();
    const bool caseless = ignoreCase();
    const qint32 type = searchType();
    QBLog(QStringLiteral("Database tree - searching for [%1]").arg(text));
    QBLog(QStringLiteral("Database tree - going to search %1 entr%2.")
              .arg(QString::number(searchable.size()), searchable.size() == 1 ? QStringLiteral("y") : QStringLiteral("ies")));
    QBLog(QStringLiteral("Database tree - search configuration:"));
    QBLog(QStringLiteral("  - Search scope limitation count: %1").arg(scope.size()));
    QBLog(QStringLiteral("  - Search type: %1 (%2)").arg(QString::number(type), kSearchTypeTitles.value(type)));
    QBLog(QStringLiteral("  - Case sensitivity: %1").arg(caseless ? QStringLiteral("Ignoring case") : QStringLiteral("Matching case")));
    if (scope.isEmpty()) {
        QBLog(QStringLiteral("  - Search scope: Everywhere"));
    } else {
        QBLog(QStringLiteral("  - Search scopes:"));
        for (const auto& item : scope)
            QBLog(QStringLiteral("    - %1: %2").arg(stringForScopeType(item->scopeType()), item->scopeName()));
    }
    // Called before both returns so that the Enter line in the log gets its Exit line. It reads
    // the clock when called, not when defined: after 1.25 seconds it logs "took 1.25
    // seconds(slow)", the suffix appearing above one second.
    const auto exitLog = [&] {
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        QBLog(QStringLiteral("-- <Exit %1:%2:%3> took %4 seconds%5.")
                  .arg(QStringLiteral("QBDatabaseTreeScopeTabViewController"), QStringLiteral("updateSearchResults"),
                       QString::number(__LINE__), QString::number(seconds, 'f', 2),
                       seconds > 1 ? QStringLiteral("(slow)") : QString()));
    };

    // Removes a note left by an earlier pause, since this search either runs or reports the bad
    // pattern in an alert.
    m_searchField->setUnfinishedNote(QString());
    // onSearch() lets a broken pattern through when Return was pressed, and it is not the only
    // possible caller, so the pattern is checked again here before any entry is searched.
    if (type == QBDatabaseTreeSearchType::RegularExpression && !text.isEmpty()) {
        if (!QRegularExpression(text).isValid()) {
            QBAlert alert;
            alert.messageText = QStringLiteral("The text \"%1\" is not a valid regular expression.").arg(text);
            alert.informativeText = QStringLiteral("Enter a valid regular expression and restart the search.");
            alert.buttons = {QStringLiteral("OK")};
            QBDialogProvider::shared().beginAlert(this, alert, [](int) {});
            exitLog();
            return false;
        }
    }

    QBDatabaseTreeEntryList results;
    bool metadataProducedResults = false;
    // An empty text or a regular expression skips the metadata stores and goes straight to the
    // tree-based pass.
    if (!text.isEmpty() && type != QBDatabaseTreeSearchType::RegularExpression) {
        for (const QBDatabaseTreeEntryPointer& entry : searchable) {
            const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
            // Stores are looked up by connection id, so an entry without a connection or id has
            // none to ask.
            if (!dbc || dbc->connectionId().isEmpty())
                continue;
            const std::shared_ptr<MorrowMetadataStore> store = MorrowMetadataStore::storeForConnectionId(dbc->connectionId());
            // A store that holds no objects yet cannot answer, so it is passed over instead of
            // being taken as "no matches".
            if (!store || store->objectCount() == 0)
                continue;
            const QString database = dbc->database();
            // An empty database name is passed as nullopt, that is, as no database argument at
            // all, rather than as a filter on an empty name.
            const QList<MorrowMetadataObject> hits =
                store->searchWithQuery(text, database.isEmpty() ? std::nullopt : std::optional<QString>(database), std::nullopt,
                                       kMetadataSearchLimit);
            QBLog(QStringLiteral("Database tree - metadata store search for [%1] returned %2 results (FTS5).")
                      .arg(text, QString::number(hits.size())));
            if (hits.isEmpty())
                continue;
            results.append(resultsFromMetadata(entry, hits, text, caseless));
            metadataProducedResults = true;
        }
    }
    // One connection with metadata hits is enough to skip this pass for all entries. It runs when
    // no store produced a hit, including when none was asked.
    if (!metadataProducedResults) {
        QBLog(QStringLiteral("Database tree - using legacy tree-based search (no metadata store data)."));
        for (const QBDatabaseTreeEntryPointer& entry : searchable) {
            // Taking part in the tree-based search is optional for an entry class. Those without
            // the protocol are logged and skipped, and the others still run.
            auto* searchableEntry = dynamic_cast<QBDatabaseTreeSearchProtocol*>(entry.get());
            if (!searchableEntry) {
                QBLog(QStringLiteral("Database tree - search skipping %1[%2] (does not conform to search protocol.\n")
                          .arg(entry->displayName(), entry->className()));
                continue;
            }
            // childTreeEntries() is an optional, so the test below asks whether a child list is
            // set, not whether it has members: a null result or one with no list is dropped, while
            // one with an empty list is still shown.
            QBDatabaseTreeEntryPointer found = searchableEntry->copyWithSearchResults(text, scope, type, caseless);
            if (found && found->childTreeEntries())
                results.append(found);
        }
    }
    QBLog(QStringLiteral("Database tree - inner search took %1 seconds.").arg(double(clock.nsecsElapsed()) / 1e9, 0, 'f', 2));
    showResults(results);
    QBLog(QStringLiteral("Database tree - finished search [%1] took %2 and found %3 results.")
              .arg(text, QString::number(double(clock.nsecsElapsed()) / 1e9, 'f', 2), QString::number(results.size())));
    exitLog();
    return true;
}

// Replaces the content of the result tree. The old selection is dropped before the reload, and
// expansion comes after it so that it applies to the rows of the new results.
void QBDatabaseTreeScopeTabViewController::showResults(const QBDatabaseTreeEntryList& results)
{
    for (const QBDatabaseTreeEntryPointer& root : results)
        root->setDelegate(m_treeWrapperViewController->entryDelegate());
    m_treeWrapperViewController->setDatabaseTreeEntries(results);
    m_treeWrapperViewController->deselectAll();
    m_treeWrapperViewController->reloadData();
    for (const QBDatabaseTreeEntryPointer& root : results) {
        root->setExpanded(true);
        m_treeWrapperViewController->recursiveExpandIfNeeded(root);
    }
}

// Turns one connection's flat hits into a tree of root, schemas, tables and columns. For text
// "user", a hit on column user_id of public.users creates the table users in group public with the
// column beneath it; a later hit on the table users finds that entry and only gives it a
// highlight. Parents of the schema-level entries are set at the end, once it is known whether
// there is a schema level.
QBDatabaseTreeEntryPointer QBDatabaseTreeScopeTabViewController::resultsFromMetadata(const QBDatabaseTreeEntryPointer& searched,
                                                                                     const QList<MorrowMetadataObject>& hits,
                                                                                     const QString& text, bool caseless)
{
    const std::shared_ptr<MorrowDBC> dbc = searched->dbc();
    // Some entry classes can build an entry of the fitting class for a metadata object. The
    // searched entry is asked first, then its direct children, and the first that can is used for
    // all hits. If there is none, plain entries are made.
    QBDatabaseTreeSearchProtocol* maker = nullptr;
    if (auto* own = dynamic_cast<QBDatabaseTreeSearchProtocol*>(searched.get()); own && own->answersTreeEntryForMetadataObject()) {
        maker = own;
    } else {
        for (const QBDatabaseTreeEntryPointer& child : searched->childTreeEntries().value_or(QBDatabaseTreeEntryList())) {
            if (auto* answering = dynamic_cast<QBDatabaseTreeSearchProtocol*>(child.get());
                answering && answering->answersTreeEntryForMetadataObject()) {
                maker = answering;
                break;
            }
        }
    }
    // Reports through plain who built the entry: false means the maker did, true means a bare
    // entry that has only its connection, so the caller must fill in name, details and image. A
    // maker that returns null for an object also leads to the bare entry. The result is never
    // null.
    const auto make = [&](const MorrowMetadataObject& object, bool* plain) -> QBDatabaseTreeEntryPointer {
        if (maker) {
            if (QBDatabaseTreeEntryPointer made = maker->treeEntryForMetadataObject(object)) {
                *plain = false;
                return made;
            }
        }
        *plain = true;
        auto made = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
        made->setDbc(dbc);
        return made;
    };
    // Marks the first place where the typed text occurs in the name: "user" in "app_users" gives
    // position 4, length 4. The store may return a name that does not contain the text as one
    // piece; such a hit stays in the results with an empty range at QBNotFound.
    const auto hitResult = [&](const QString& name) {
        auto result = std::make_shared<QBDatabaseTreeEntrySearchResult>();
        const qsizetype found = name.indexOf(text, 0, caseless ? Qt::CaseInsensitive : Qt::CaseSensitive);
        result->highlightRange = found < 0 ? QBRange{QBNotFound, 0} : QBRange{found, text.size()};
        return result;
    };

    // tables finds an entry again by "schema.name" so that columns and table hits meet in one
    // entry. schemas collects what goes directly under each schema, and schemaOrder holds each
    // schema name once, in order of first appearance.
    QHash<QString, QBDatabaseTreeEntryPointer> tables;
    QMap<QString, QBDatabaseTreeEntryList> schemas;
    QStringList schemaOrder;
    // The contains() test must come before schemas[schema], because operator[] inserts the missing
    // key and the name would then never reach schemaOrder.
    const auto appendToSchema = [&](const QString& schema, const QBDatabaseTreeEntryPointer& entry) {
        if (!schemas.contains(schema))
            schemaOrder.append(schema);
        schemas[schema].append(entry);
    };
    for (const MorrowMetadataObject& hit : hits) {
        // A hit without a schema is grouped under the empty name, which is treated specially when
        // the root is put together.
        const QString schema = hit.schemaName.value_or(QString());
        const ObjectTypeLook look = lookForObjectType(hit.objectType);
        bool plain = true;
        if (hit.objectType == 8) {
            const QString tableName = hit.tableName.value_or(QString());
            const QString key = QStringLiteral("%1.%2").arg(schema, tableName);
            QBDatabaseTreeEntryPointer table = tables.value(key);
            if (!table) {
                MorrowMetadataObject tableObject;
                tableObject.name = tableName;
                tableObject.schemaName = hit.schemaName;
                tableObject.objectType = 4;
                table = make(tableObject, &plain);
                table->setDisplayName(tableName);
                table->setDetails(QStringLiteral("Table"));
                table->setImage(QBDatabaseTreeEntry::databaseTreeImageNamed(QStringLiteral("DatabaseTree-Table")));
                table->setCanHaveChildren(true);
                table->setExpanded(true);
                table->setChildTreeEntries(QBDatabaseTreeEntryList());
                tables.insert(key, table);
                appendToSchema(schema, table);
            }
            QBDatabaseTreeEntryPointer column = make(hit, &plain);
            // plain now speaks of the column, as the second make() overwrote the value for the
            // table. A column built by the maker keeps its own name, details and image.
            if (plain) {
                column->setDisplayName(hit.name);
                column->setDetails(hit.details.value_or(QStringLiteral("Column")));
                column->setImage(QBDatabaseTreeEntry::databaseTreeImageNamed(QStringLiteral("DatabaseTree-Column")));
            }
            column->setCanHaveChildren(false);
            column->setParent(table);
            column->setSearchResult(hitResult(hit.name));
            // value_or() yields a copy of the list, so the column becomes visible only when the
            // extended list is set back on the table.
            QBDatabaseTreeEntryList children = table->childTreeEntries().value_or(QBDatabaseTreeEntryList());
            children.append(column);
            table->setChildTreeEntries(children);
            // A table that was a hit before its column was added collapsed; it is opened here so
            // that the column can be seen.
            table->setExpanded(true);
        } else if (hit.objectType == 4 || hit.objectType == 512) {
            const QString key = QStringLiteral("%1.%2").arg(schema, hit.name);
            // The table is already in the tree, through one of its columns or a repeated hit. It
            // is only marked as a hit and given the details of its real type, which turns "Table"
            // into "View" for a view first met through a column. Adding it again would show it
            // twice.
            if (QBDatabaseTreeEntryPointer table = tables.value(key)) {
                table->setSearchResult(hitResult(hit.name));
                table->setDetails(look.details);
                continue;
            }
            QBDatabaseTreeEntryPointer table = make(hit, &plain);
            table->setDisplayName(hit.name);
            table->setDetails(look.details);
            table->setCanHaveChildren(true);
            table->setExpanded(false);
            table->setImage(QBDatabaseTreeEntry::databaseTreeImageNamed(look.image));
            table->setSearchResult(hitResult(hit.name));
            tables.insert(key, table);
            appendToSchema(schema, table);
        } else {
            // Procedures, functions and the remaining types become leaves under their schema. They
            // are not entered in tables, so two hits with the same name give two entries.
            QBDatabaseTreeEntryPointer other = make(hit, &plain);
            other->setDisplayName(hit.name);
            other->setDetails(look.details);
            other->setCanHaveChildren(false);
            // With no image name the entry is left as it is, so one built by the maker keeps the
            // image it came with.
            if (!look.image.isEmpty())
                other->setImage(QBDatabaseTreeEntry::databaseTreeImageNamed(look.image));
            other->setSearchResult(hitResult(hit.name));
            appendToSchema(schema, other);
        }
    }

    // A result root is a fresh entry of the searched one's class: its loaded subtree is not needed here.
    QBDatabaseTreeEntryPointer root = QBDatabaseTreeEntry::createEntryOfClass(searched->className());
    // createEntryOfClass() can come back empty for a class name, and a plain entry then serves as
    // root.
    if (!root)
        root = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
    root->setDbc(dbc);
    root->setDisplayName(searched->displayName());
    root->setDetails(searched->details());
    root->setImage(searched->image());
    root->setCanHaveChildren(true);
    root->setIsSearchResult(true);
    root->setExpanded(true);
    // When no hit has a schema, the schema level is left out and the entries hang directly under
    // the root. If named schemas occur as well, the nameless group is shown as "(no schema)"
    // further down.
    if (schemaOrder.size() == 1 && schemaOrder.first().isEmpty()) {
        QBDatabaseTreeEntryList children = schemas.value(QString());
        // Only this level is sorted; columns stay in the order of the hits inside their table.
        std::stable_sort(children.begin(), children.end(), localizedLess);
        for (const QBDatabaseTreeEntryPointer& child : children)
            child->setParent(root);
        root->setChildTreeEntries(children);
        return root;
    }
    QStringList names = schemaOrder;
    // The collator has thread storage duration, so the comparison lambda can use it without
    // capturing it.
    thread_local QCollator collator = [] {
        QCollator made;
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    QBDatabaseTreeEntryList schemaEntries;
    for (const QString& name : names) {
        auto schemaEntry = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
        schemaEntry->setDisplayName(name.isEmpty() ? QStringLiteral("(no schema)") : name);
        schemaEntry->setImage(QBDatabaseTreeEntry::databaseTreeImageNamed(QStringLiteral("DatabaseTree-Schema")));
        schemaEntry->setCanHaveChildren(true);
        schemaEntry->setExpanded(true);
        schemaEntry->setDbc(dbc);
        schemaEntry->setParent(root);
        // The lookup uses the raw schema name; "(no schema)" exists only as display text.
        QBDatabaseTreeEntryList children = schemas.value(name);
        std::stable_sort(children.begin(), children.end(), localizedLess);
        for (const QBDatabaseTreeEntryPointer& child : children)
            child->setParent(schemaEntry);
        schemaEntry->setChildTreeEntries(children);
        schemaEntries.append(schemaEntry);
    }
    root->setChildTreeEntries(schemaEntries);
    return root;
}

// To be called when the set of open connections may have changed. Results of closed connections
// are removed, whatever the value of changed, and an existing picker gets fresh entries. The flag
// itself is read and cleared by onScopeButton().
void QBDatabaseTreeScopeTabViewController::setHasPossibleSearchEntriesChanged(bool changed)
{
    m_hasPossibleSearchEntriesChanged = changed;
    if (m_delegate) {
        const QBDatabaseTreeEntryList roots = m_delegate->rootTreeEntries();
        QBDatabaseTreeEntryList kept;
        // Result roots are separate objects from the delegate's roots, so they are matched by
        // connection id and not by pointer. A result without a connection cannot be matched and is
        // dropped.
        for (const QBDatabaseTreeEntryPointer& result : m_treeWrapperViewController->databaseTreeEntries()) {
            const std::shared_ptr<MorrowDBC> dbc = result->dbc();
            if (!dbc)
                continue;
            const bool open = std::any_of(roots.begin(), roots.end(), [&](const QBDatabaseTreeEntryPointer& root) {
                return root->dbc() && root->dbc()->connectionId() == dbc->connectionId();
            });
            if (open)
                kept.append(result);
        }
        // kept is a subset of the shown entries in the same order, so equal sizes mean that
        // nothing was removed and the tree need not be reloaded.
        if (kept.size() != m_treeWrapperViewController->databaseTreeEntries().size()) {
            m_treeWrapperViewController->setDatabaseTreeEntries(kept);
            m_treeWrapperViewController->reloadData();
        }
    }
    // New entries carry no marks of the user's choice, so the scope from the last closing of the
    // popup is passed along to mark them again.
    if (m_scopePicker)
        m_scopePicker->setPossibleEntries(searchableTreeEntries(), m_currentSearchScope);
}

// Describes the current scope on the button: everywhere for none, a count for several, the place
// itself for exactly one. The tooltip holds the full title, since the button may show a shortened
// one.
void QBDatabaseTreeScopeTabViewController::updateScopeTitle()
{
    const QBDatabaseTreeSearchScopeList scope = searchScope();
    // Starting from the present text means that a single scope of an unknown type leaves the title
    // unchanged.
    QString title = m_scopeButton->text();
    if (scope.isEmpty()) {
        title = QStringLiteral("Search everywhere");
    } else if (scope.size() > 1) {
        title = QStringLiteral("Search in %1 locations").arg(scope.size());
    } else {
        const auto& only = scope.first();
        switch (only->scopeType()) {
        // For a connection, scopeName() is the connection id, which says little to a user, so the
        // open connections are searched for the host to show. With no delegate or no match the
        // host part stays empty.
        case 0: {
            QString server;
            if (m_delegate) {
                for (const std::shared_ptr<MorrowDBC>& dbc : m_delegate->allConnections()) {
                    if (dbc->connectionId() == only->scopeName()) {
                        server = MorrowDBCUI::serverHostDisplay(*dbc);
                        break;
                    }
                }
            }
            title = QStringLiteral("Search on connection: %1").arg(server);
            break;
        }
        case 1:
            title = QStringLiteral("Search in database: %1").arg(only->scopeName());
            break;
        case 2:
        case 3:
            title = QStringLiteral("Search in %1").arg(only->scopeName());
            break;
        default:
            break;
        }
    }
    const QFontMetrics metrics(m_scopeButton->font());
    m_scopeButton->setToolTip(title);
    // The title shares its row with the case popup. With a width of 300 and a popup hint of 110 it
    // gets 150 pixels; at a width of 200 the sum gives 50 and the minimum of 80 applies. Longer
    // titles lose their middle, so that start and end stay readable.
    const int room = std::max(80, width() - m_ignoreCasePopupButton->sizeHint().width() - 40);
    m_scopeButton->setText(metrics.elidedText(title, Qt::ElideMiddle, room));
}

// Toggles the popup. Frame and picker are built once and kept, because the selected scope lives in
// the picker and must outlast the closing of the popup.
void QBDatabaseTreeScopeTabViewController::onScopeButton()
{
    if (m_scopePopover && m_scopePopover->isVisible()) {
        m_scopePopover->close();
        return;
    }
    if (!m_scopePicker) {
        m_scopePopover = new QFrame(this, Qt::Popup);
        auto* frame = static_cast<QFrame*>(m_scopePopover.data());
        frame->setFrameShape(QFrame::Box);
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(1, 1, 1, 1);
        m_scopePicker = new QBDatabaseTreeScopePickerViewController(frame);
        m_scopePicker->setDelegate(this);
        layout->addWidget(m_scopePicker);
        connect(m_scopePicker, &QBDatabaseTreeScopePickerViewController::popupHidden, this,
                &QBDatabaseTreeScopeTabViewController::scopePopupClosed);
    }
    // Entries are replaced only after a reported change; otherwise the picker opens as the user
    // left it, with its expansion and selection.
    if (m_hasPossibleSearchEntriesChanged) {
        m_scopePicker->setPossibleEntries(searchableTreeEntries(), m_currentSearchScope);
        m_hasPossibleSearchEntriesChanged = false;
    }
    // The click has already toggled the checkable button, so the state is set outright to agree
    // with the visible popup. setChecked() does not emit clicked, so this slot is not entered
    // again.
    m_scopeButton->setChecked(true);
    m_scopePopover->resize(350, 350);
    m_scopePopover->move(m_scopeButton->mapToGlobal(QPoint(0, m_scopeButton->height() + 1)));
    m_scopePopover->show();
}

// Runs whenever the picker reports that it was hidden, however the popup was closed. It stores the
// scope for the next refill of the picker and does not start a search.
void QBDatabaseTreeScopeTabViewController::scopePopupClosed()
{
    m_scopeButton->setChecked(false);
    updateScopeTitle();
    m_currentSearchScope = searchScope();
}

void QBDatabaseTreeScopeTabViewController::close()
{
    m_treeWrapperViewController->close();
}

void QBDatabaseTreeScopeTabViewController::deselectAll()
{
    m_treeWrapperViewController->deselectAll();
}

void QBDatabaseTreeScopeTabViewController::reloadData()
{
    m_treeWrapperViewController->reloadData();
}

// This and the connection getters below answer for the result tree, not for the main database
// tree.
QBDatabaseTreeEntryPointer QBDatabaseTreeScopeTabViewController::currentlySelectedDatabaseTreeEntry() const
{
    return m_treeWrapperViewController->currentlySelectedDatabaseTreeEntry();
}

std::shared_ptr<MorrowDBC> QBDatabaseTreeScopeTabViewController::connectionDetailsForSelectedEntry() const
{
    return m_treeWrapperViewController->connectionDetailsForSelectedEntry();
}

std::shared_ptr<MorrowDBC> QBDatabaseTreeScopeTabViewController::connectionDetailsFirstDatabase() const
{
    return m_treeWrapperViewController->connectionDetailsFirstDatabase();
}

std::shared_ptr<MorrowDBC> QBDatabaseTreeScopeTabViewController::connectionDetailsForRootEntry() const
{
    return m_treeWrapperViewController->connectionDetailsForRootEntry();
}

// A request for search made in the result tree leads to the field above it, as this panel is the
// search panel.
void QBDatabaseTreeScopeTabViewController::outlineViewWantsSearchPanel(QBOutlineView*)
{
    focusOnSearchInput();
}

// Passes a change of connection in the result tree on to this controller's own delegate; without
// one it is dropped.
void QBDatabaseTreeScopeTabViewController::selectedConnectionChanged(const std::shared_ptr<MorrowDBC>& dbc)
{
    if (m_delegate)
        m_delegate->selectedConnectionChanged(dbc);
}

// The menu belongs to the given parent widget. Its action holds the panel through a QPointer, so
// triggering it after the panel is gone does nothing.
QMenu* QBDatabaseTreeScopeTabViewController::menuForEmptySelection(QWidget* parent)
{
    auto* menu = new QMenu(QStringLiteral("Root"), parent);
    QAction* item = menu->addAction(QStringLiteral("Switch to Database Tree"));
    QPointer<QBDatabaseTreeViewController> panel(m_databaseTreeViewController);
    connect(item, &QAction::triggered, item, [panel] {
        if (panel)
            panel->focusDatabaseTree();
    });
    return menu;
}

// Gives the keyboard a row to work from when focus enters the results with nothing selected. An
// existing selection is kept, and an empty tree is left alone because it has no first row.
void QBDatabaseTreeScopeTabViewController::outlineViewBecameFirstReponder(QBOutlineView* outline)
{
    if (!outline->selectionModel()->hasSelection() && outline->model()->rowCount() > 0)
        outline->selectionModel()->select(outline->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

#include "moc_QBDatabaseTreeScopeTabViewController.cpp"
