/*
 * Puts entries for the table under the pointer at the top of an editor's context menu. One set of
 * entries serves the whole process: each opening takes it out of the menu that had it, inserts it
 * in the new one and points it at that menu's tab. The word at the click is then resolved, through
 * the statement's aliases where one matches, to a table known to the autocomplete cache. That
 * table is stored in the actions' data, and a triggered action passes itself to the tab's command.
 * The shared state has no lock and holds widgets, so it belongs to the main thread.
 */
#include "Query/QBQueryTabMenuHelper.h"

#include "Editor/QBTextView.h"
#include "Query/QBQueryTabViewController.h"

#include <MorrowCore/Autocomplete/QBAutocompleteAliasHelper.h>
#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/SQL/MorrowQueryRangeHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Extensions/StringCurrentWord.h>
#include <QBCore/Logging/QBLogHelper.h>

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QWidgetAction>

namespace {

constexpr qint32 kTableCompletionType = 4;
const QString kSelectTopRowsTitle = QStringLiteral("Select top 1,000 rows");

struct SharedEntries {
    QWidgetAction* contextTableIdentifierMenuItem = nullptr;
    QLabel* menuItemTablePlaceholderTextField = nullptr;
    QAction* selectTopRowsMenuItem = nullptr;
    QMenu* scriptAsMenu = nullptr;
    QAction* scriptAsCreateMenuItem = nullptr;
    QAction* scriptAsDropAndCreateMenuItem = nullptr;
    QAction* scriptAsDropMenuItem = nullptr;
    QAction* scriptAsMenuItem = nullptr;
    QAction* separator = nullptr;
    // Whom the shared entries act for: the tab whose menu was prepared last.
    QPointer<QBQueryTabViewController> target;
    // The menu that holds the entries now. It turns null when that menu is destroyed, so the next
    // opening has nothing to remove there.
    QPointer<QMenu> lastMenu;
};

// Made on the first menu and kept for the process, as the editors share them.
SharedEntries& makeSharedEntries()
{
    static SharedEntries* entries = [] {
        auto* made = new SharedEntries();
        made->contextTableIdentifierMenuItem = new QWidgetAction(nullptr);
        auto* view = new QWidget();
        view->setMinimumSize(100, 15);
        made->menuItemTablePlaceholderTextField = new QLabel(view);
        QFont font = made->menuItemTablePlaceholderTextField->font();
        font.setBold(true);
        // Two points smaller than the default, but at least 6: 13 gives 11. A font sized in pixels
        // reports -1 and so gets 6.
        font.setPointSizeF(std::max(6.0, font.pointSizeF() - 2));
        made->menuItemTablePlaceholderTextField->setFont(font);
        made->menuItemTablePlaceholderTextField->setForegroundRole(QPalette::PlaceholderText);
        made->menuItemTablePlaceholderTextField->setTextInteractionFlags(Qt::NoTextInteraction);
        auto* layout = new QHBoxLayout(view);
        layout->setContentsMargins(12, 0, 0, 0);
        layout->addWidget(made->menuItemTablePlaceholderTextField);
        // The widget action takes ownership of the view, and with it the label and layout.
        made->contextTableIdentifierMenuItem->setDefaultWidget(view);
        made->contextTableIdentifierMenuItem->setEnabled(false);
        made->selectTopRowsMenuItem = new QAction(kSelectTopRowsTitle, nullptr);
        made->scriptAsMenu = new QMenu(QStringLiteral("Script as"));
        made->scriptAsCreateMenuItem = made->scriptAsMenu->addAction(QStringLiteral("Create statement"));
        made->scriptAsDropAndCreateMenuItem = made->scriptAsMenu->addAction(QStringLiteral("Drop and create statement"));
        made->scriptAsDropMenuItem = made->scriptAsMenu->addAction(QStringLiteral("Drop statement"));
        // The action that stands for the submenu in a parent menu. It is what gets inserted, and
        // disabling it keeps the submenu from opening.
        made->scriptAsMenuItem = made->scriptAsMenu->menuAction();
        made->separator = new QAction(nullptr);
        made->separator->setSeparator(true);
        // The target is read when the action fires, not when it is connected, so one lasting
        // connection serves whichever tab prepared its menu last. If that tab is gone, the click
        // does nothing.
        const auto bind = [made](QAction* item, void (QBQueryTabViewController::*command)(QObject*)) {
            QObject::connect(item, &QAction::triggered, [made, item, command] {
                if (made->target)
                    (made->target->*command)(item);
            });
        };
        bind(made->selectTopRowsMenuItem, &QBQueryTabViewController::onSelectTopRows);
        bind(made->scriptAsCreateMenuItem, &QBQueryTabViewController::onScriptCreate);
        bind(made->scriptAsDropAndCreateMenuItem, &QBQueryTabViewController::onScriptDropAndCreate);
        bind(made->scriptAsDropMenuItem, &QBQueryTabViewController::onScriptDrop);
        return made;
    }();
    return *entries;
}

bool sameOrBothAbsent(const QString& a, const QString& b)
{
    return (a.isEmpty() && b.isEmpty()) || a == b;
}

} // namespace

QBQueryTabMenuHelper::QBQueryTabMenuHelper(const std::shared_ptr<MorrowDBC>& dbc)
    : m_dbc(dbc)
{
}

QAction* QBQueryTabMenuHelper::contextTableIdentifierMenuItem()
{
    return makeSharedEntries().contextTableIdentifierMenuItem;
}
QLabel* QBQueryTabMenuHelper::menuItemTablePlaceholderTextField()
{
    return makeSharedEntries().menuItemTablePlaceholderTextField;
}
QAction* QBQueryTabMenuHelper::selectTopRowsMenuItem()
{
    return makeSharedEntries().selectTopRowsMenuItem;
}
QAction* QBQueryTabMenuHelper::scriptAsMenuItem()
{
    return makeSharedEntries().scriptAsMenuItem;
}
QAction* QBQueryTabMenuHelper::scriptAsCreateMenuItem()
{
    return makeSharedEntries().scriptAsCreateMenuItem;
}
QAction* QBQueryTabMenuHelper::scriptAsDropAndCreateMenuItem()
{
    return makeSharedEntries().scriptAsDropAndCreateMenuItem;
}
QAction* QBQueryTabMenuHelper::scriptAsDropMenuItem()
{
    return makeSharedEntries().scriptAsDropMenuItem;
}

void QBQueryTabMenuHelper::initializeMenu(QBTextView* textView, QMenu* menu, QBQueryTabQueryViewController*,
                                          QBQueryTabViewController* target)
{
    // cursorForPosition expects viewport coordinates, so the global mouse position is mapped
    // first. Unlike the overload it calls, this one needs a text view that is not null.
    const QPoint point = textView->viewport()->mapFromGlobal(QCursor::pos());
    initializeMenu(textView, menu, target, textView->cursorForPosition(point).position());
}

void QBQueryTabMenuHelper::initializeMenu(QBTextView* textView, QMenu* menu, QBQueryTabViewController* target, qint64 index)
{
    QBLog(QStringLiteral("QBQueryTabViewController::textView:initializeMenu: entered"));
    SharedEntries& shared = makeSharedEntries();
    const QList<QAction*> group{shared.contextTableIdentifierMenuItem, shared.selectTopRowsMenuItem,
                                shared.scriptAsMenuItem, shared.separator};
    // The group of an earlier opening leaves that menu (or this one) first.
    for (QMenu* holder : {shared.lastMenu.data(), menu}) {
        if (!holder)
            continue;
        for (QAction* item : group)
            holder->removeAction(item);
    }
    // Read only after the removal above; on a second opening of the same menu the first action
    // would otherwise be one of the shared entries. An empty menu gives null here, which makes
    // insertActions append.
    QAction* first = menu->actions().value(0);
    menu->insertActions(first, group);
    shared.lastMenu = menu;
    shared.target = target;
    shared.selectTopRowsMenuItem->setEnabled(false);

    QBDatabaseAutocompleteEntryPtr entry;
    QBDatabaseAutocompleteAliasEntryPtr alias;
    getEntryForRightClickMenu(&entry, &alias, textView ? textView->string() : QString(), index);
    const QString line = objectLineText(entry, alias);
    shared.menuItemTablePlaceholderTextField->setText(line);
    shared.contextTableIdentifierMenuItem->setText(line);
    const bool found = entry != nullptr;
    // Without a table the data is cleared as well as the items disabled, so no entry from an
    // earlier opening stays attached.
    for (QAction* item : {shared.selectTopRowsMenuItem, shared.scriptAsMenuItem, shared.scriptAsCreateMenuItem,
                          shared.scriptAsDropAndCreateMenuItem, shared.scriptAsDropMenuItem}) {
        item->setEnabled(found);
        item->setData(found ? QVariant::fromValue(entry) : QVariant());
    }
}

QString QBQueryTabMenuHelper::objectLineText(const QBDatabaseAutocompleteEntryPtr& entry,
                                             const QBDatabaseAutocompleteAliasEntryPtr& alias) const
{
    if (!entry)
        return QStringLiteral("no object selected");
    QStringList path = entry->objectPath();
    if (m_dbc) {
        QString database;
        const QStringList withoutDatabase = m_dbc->escaper()->removeDatabaseFromObjectPath(path, &database);
        // The database is left out of the name only when it is the connection's own. Connected to
        // shop, a path of shop, dbo, orders from which shop is split off shows as "dbo.orders";
        // connected elsewhere, it keeps all three parts. Two absent names count as the same.
        if (sameOrBothAbsent(database, m_dbc->database()))
            path = withoutDatabase;
    }
    const QString name = path.join(QLatin1Char('.'));
    // For a table reached through alias o the line reads "dbo.orders -> (o)".
    if (alias)
        return QStringLiteral("%1 -> (%2)").arg(name, alias->aliasTableName());
    return name;
}

void QBQueryTabMenuHelper::getEntryForRightClickMenu(QBDatabaseAutocompleteEntryPtr* entry,
                                                     QBDatabaseAutocompleteAliasEntryPtr* alias, const QString& text,
                                                     qint64 index) const
{
    *entry = nullptr;
    *alias = nullptr;
    // Both results were set to null above, so each early return from here to the alias search
    // means that nothing was found.
    if (!m_dbc)
        return;
    const auto escaper = m_dbc->escaper();
    QString word = QBString::wordFromPosition(text, index, true);
    // Semicolons go before unescaping, so that a quoted name directly followed by one has its
    // quotes outermost again.
    while (word.startsWith(QLatin1Char(';')))
        word.remove(0, 1);
    while (word.endsWith(QLatin1Char(';')))
        word.chop(1);
    word = escaper->unescapeObject(word);
    if (word.isEmpty())
        return;
    QString database;
    QStringList path = escaper->removeDatabaseFromObjectPath(word.split(QLatin1Char('.')), &database);
    // The database named in the word is set on a copy, so looking at a table in another database
    // does not switch the tab's own connection details. The alias search and the table list below
    // both use this copy.
    const std::shared_ptr<MorrowDBC> copy = m_dbc->copyWithZone();
    if (!database.isEmpty())
        copy->setDatabase(database);
    MorrowQueryRangeHelper rangeHelper(copy);
    const QBRange statement = rangeHelper.findCurrentQueryRange(text, index);
    QBAutocompleteAliasHelper aliasHelper;
    // Aliases hold only within their own statement, so a click outside any statement skips them
    // and goes by the word's own path.
    const auto aliases = statement.location == QBNotFound
        ? std::nullopt
        : aliasHelper.getTableAliasesFromString(text, statement, index, copy);
    if (aliases) {
        const QStringList parts = word.split(QLatin1Char('.'));
        for (const QBDatabaseAutocompleteAliasEntryPtr& candidate : *aliases) {
            bool matched = false;
            // Tries the longest prefix first, ignoring case. For "o.id" it compares "o.id" and
            // then "o"; when alias o matches, the path becomes that of the table behind it, and
            // the column part is gone.
            for (qsizetype count = parts.size(); count > 0 && !matched; --count)
                matched = candidate->aliasTableName().compare(parts.mid(0, count).join(QLatin1Char('.')), Qt::CaseInsensitive) == 0;
            if (matched) {
                *alias = candidate;
                path = candidate->parentTableName().split(QLatin1Char('.'));
                break;
            }
        }
    }
    const std::shared_ptr<QBAutocompleteHelper> cache = copy->sharedAutocompleteHelper();
    if (!cache)
        return;
    const QBDatabaseAutocompleteEntryList tables = cache->tablesForDBC(copy, {});
    // Each round that finds no table drops the last part of the path, so a click on a column still
    // finds its table: "dbo.orders.id" fails, then "dbo.orders" matches. The path shrinks each
    // time, so the loop ends with a match or an empty path.
    while (!*entry && !path.isEmpty()) {
        for (const QBDatabaseAutocompleteEntryPtr& table : tables) {
            // Entries of other completion types are passed over even when their path matches.
            if (table->entryCompletionType() == kTableCompletionType && table->isEqualToObjectPath(path, *copy, false)) {
                *entry = table;
                break;
            }
        }
        if (!*entry)
            path.removeLast();
    }
    // An alias whose table is not in the cache is dropped, so the caller is not left with an alias
    // that leads to no entry.
    if (!*entry)
        *alias = nullptr;
}
