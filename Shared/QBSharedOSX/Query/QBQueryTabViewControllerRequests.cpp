/*
 * Answers the requests that reach the tab from its surroundings: the results area, the history
 * popover, the favourites menu, the connection picker and the list of temporary tables. Texts from
 * the history and the favourites are put into the editor, and a run, where one is wanted, goes
 * through the tab's usual execution. A sort on the server writes a temporary ORDER BY into the
 * editor and then runs the text with modifiers that describe the sort. History and picker talk to
 * the tab through two small delegates that the tab creates and owns. A change of connection is
 * first only shown on the button, and takes effect in switchConnection once open transactions have
 * been settled.
 */
#include "Query/QBQueryTabViewController.h"

#include "Editor/QBTextView.h"
#include "Grid/Editing/QBPendingGridEdits.h"
#include "Grid/QBResultSetViewController.h"
#include "Popover/QBResizablePopover.h"
#include "Query/QBQueryFavoriteDesignerWindowController.h"
#include "Query/QBOpenTransactions.h"
#include "Query/QBQueryHistoryViewController.h"
#include "Query/QBQueryRun.h"
#include "Query/QBQueryTabQueryViewController.h"
#include "Query/QBQueryTabResultsViewController.h"
#include "Query/QBQueryTabSupport.h"
#include "Query/QueryTabViewControllerDelegate.h"
#include "Query/SQLDatabasePickerDataManager.h"
#include "Tree/MorrowDBCTreeDisplay.h"

#include <MorrowCore/Autocomplete/QBTTAutocompleteHelper.h>
#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelper.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDBCProtocol.h>
#include <MorrowCore/Client/MorrowSimplyQueryHelper.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowCore/Favorites/QBFavoriteQuery.h>
#include <MorrowCore/History/MorrowQueryHistoryHelper.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowCore/SQL/SQLHighlighter.h>
#include <MorrowCore/Theme/CoderTheme.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBCore/Tokenizer/QBWhitespaceTokenizer.h>

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

const QString kHistoryPopoverSizeKey = QStringLiteral("historyPopoverSizeKey");
// Serves as the smallest size, and as the size used when no valid one is stored.
const QSize kHistoryMinimumSize(840, 382);

QStringList sortedCaseInsensitively(QStringList names)
{
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0; });
    return names;
}

// Reads the form historyPopoverDidClose writes: "{900, 420}" gives 900 by 420, and fractions are
// cut off. Text without exactly two numbers gives an invalid size, which historyPopoverSize
// replaces with the minimum.
QSize sizeFromString(const QString& text)
{
    // "{width, height}"
    QString inner = text.trimmed();
    inner.remove(QLatin1Char('{'));
    inner.remove(QLatin1Char('}'));
    const QStringList parts = inner.split(QLatin1Char(','));
    if (parts.size() != 2)
        return QSize();
    bool okWidth = false;
    bool okHeight = false;
    const double width = parts.at(0).trimmed().toDouble(&okWidth);
    const double height = parts.at(1).trimmed().toDouble(&okHeight);
    return okWidth && okHeight ? QSize(int(width), int(height)) : QSize();
}

// The tab answers the history browser through this small object.
class QBQueryTabHistoryDelegate : public QueryHistoryDelegate {
public:
    explicit QBQueryTabHistoryDelegate(QBQueryTabViewController* tab) : m_tab(tab) {}
    void queryHistoryViewControllerRestoreQuery(QBQueryHistoryViewController*, const QString& query) override
    {
        m_tab->historyRestoreQuery(query);
    }
    void queryHistoryViewControllerRestoreAndExecuteQuery(QBQueryHistoryViewController*, const QString& query) override
    {
        m_tab->historyRestoreAndExecuteQuery(query);
    }
    void queryHistoryViewControllerInsertOrReplace(QBQueryHistoryViewController*, const QString& query) override
    {
        m_tab->historyInsertOrReplace(query);
    }
    void queryHistoryViewControllerClosePopover(QBQueryHistoryViewController*) override
    {
        if (m_tab->historyPopover())
            m_tab->historyPopover()->close();
    }
    bool implementsRestoreQueryInNewTab() const override { return true; }
    std::optional<bool> queryHistoryViewControllerAllowsRestoreInNewTab(QBQueryHistoryViewController* history) override
    {
        return m_tab->queryHistoryViewControllerAllowsRestoreInNewTab(history);
    }
    void queryHistoryViewControllerRestoreQueryInNewTab(QBQueryHistoryViewController*, const QString& query) override
    {
        m_tab->historyRestoreQueryInNewTab(query);
    }

private:
    // Not owned. The tab holds this delegate in m_historyDelegate, so the pointer stays good for
    // as long as the delegate exists.
    QBQueryTabViewController* m_tab;
};

// And the picker through this one.
class QBQueryTabPickerDelegate : public QBServerDatabasePickerViewControllerDelegate {
public:
    explicit QBQueryTabPickerDelegate(QBQueryTabViewController* tab) : m_tab(tab) {}
    QList<std::shared_ptr<MorrowDBC>> pickerRootConnections() override { return m_tab->allRootConnections(); }
    QStringList pickerDatabasesForDBC(const std::shared_ptr<MorrowDBC>& dbc) override { return m_tab->databasesForDBC(dbc); }
    void changeServerByConnectionPath(const QStringList& path, bool apply) override
    {
        m_tab->changeServerByConnectionPath(path, apply);
    }
    void closeServerDatabasePicker() override { m_tab->closeServerDatabasePicker(); }

private:
    // Not owned either: the tab keeps this object in m_pickerDelegate.
    QBQueryTabViewController* m_tab;
};

} // namespace

// ---- Requests of the results area ----

void QBQueryTabViewController::queryTabResultsViewControllerRequrestsHighlightRange(QBQueryTabResultsViewController*,
                                                                                    QBRange range)
{
    QBTextView* editor = queryTextView();
    if (!editor)
        return;
    // The results area may ask for a place it could not determine; a beep says so and the
    // selection stays.
    if (range.location == QBNotFound) {
        beep();
        return;
    }
    const QString text = editor->string();
    const qint64 length = text.size();
    // The text may have become shorter since the range was made. A start right at the end is still
    // accepted and only sets the caret.
    if (range.location > length)
        return;
    // Cut off at the end of the text: in 50 characters the range 40 with length 20 becomes 40 with
    // length 10.
    QBRange target{range.location, std::min(range.length, length - range.location)};
    // Start at the first word inside the range: an error's range often begins with white space.
    QBWhitespaceTokenizer words(text, false, true);
    words.enumerateTokensWithBlock(
        [&](const QBTokenizerTokenPointer& token, quint64, bool& stop) {
            // The end stays where it was and only the start moves. In "SELECT", a line break, two
            // spaces and "foo", the range 6 with length 6 ends at 12; the first word in it starts
            // at 9, so 9 with length 3 is selected. Without any word the range stays as it was.
            const qint64 end = target.location + target.length;
            target = QBRange{token->range().location, std::max<qint64>(0, end - token->range().location)};
            stop = true;
        },
        target);
    const QBNXRange selection{target.location, target.length};
    editor->setSelectedRange(selection);
    editor->scrollRangeToVisible(selection);
    editor->setFocus();
}

// A null label means there is no filter any more and brings back the finished status kept in the
// backup. An empty label that is not null is shown as it is.
void QBQueryTabViewController::queryTabResultsViewControllerDisplayLabel(QBQueryTabResultsViewController*,
                                                                         const QString& label)
{
    if (!m_recordCountTextField)
        return;
    m_recordCountTextField->setText(label.isNull() ? m_recordSetTextFieldBackup : label);
}

void QBQueryTabViewController::queryTabResultsViewControllerRequestsNewTab(QBQueryTabResultsViewController*,
                                                                           const std::shared_ptr<MorrowQueryLoader>& loader,
                                                                           bool executeOnQueryLoaded, const QString& tabTitle)
{
    if (m_serverDelegate)
        m_serverDelegate->queryTabViewControllerRequestsNewTab(this, loader, executeOnQueryLoaded, tabTitle,
                                                               TabViewController::dbc());
}

// Decides whether a click on a column header is answered by a new run on the server. True means
// the click is dealt with; false leaves the sorting to the grid, which has the rows at hand. The
// tests go from cheap to costly, and the editor's text is not changed before the results have been
// found fit.
bool QBQueryTabViewController::queryTabResultsViewControllerHandlesCustomQuerySort(QBQueryTabResultsViewController*,
                                                                                   QBResultSetViewController* grid,
                                                                                   const QList<QBSortDescriptor>& sort)
{
    if (!MorrowApplicationPreferences::sharedInstance().serverBasedResultsSorting())
        return false;
    QBLog(QStringLiteral("allowsCustomSorting is enabled. Going to attempt custom sorting."));
    // Reported as handled although nothing is done: a click during a run, or while an earlier sort
    // is waiting to start, must not sort the grid that is about to be replaced.
    if (m_isRunning || m_customSortPending)
        return true;
    // A sort key is the number of a column in the result, looked up by position further down, so
    // the columns must still stand in the order in which they came.
    if (grid && grid->haveColumnsBeenReordered()) {
        QBLog(QStringLiteral("Columns have been reordered. Not doing server based sorting."));
        return false;
    }
    // A run on the server would replace the grid and its unapplied changes:
    // the rows at hand are sorted in place, and the changes go with them.
    if (!QBPendingGridEdits::under(this).isEmpty()) {
        QBLog(QStringLiteral("The grid holds unapplied changes. Not doing server based sorting."));
        return false;
    }
    if (!m_resultSetHelper) {
        QBLog(QStringLiteral("No resultSetHelper. Not doing server based sorting."));
        return false;
    }
    const quint64 total = m_resultSetHelper->totalResultCount();
    if (total == 0) {
        QBLog(QStringLiteral("No results. Not doing server based sorting."));
        return false;
    }
    const QList<QBDatabaseResultSetPtr> sets = m_resultSetHelper->resultSets();
    // The clause goes into one statement, so there has to be exactly one result that belongs to
    // it.
    if (sets.size() != 1) {
        QBLog(QStringLiteral("1 != resultSetHelper.resultSets.count. Not doing server based sorting."));
        return false;
    }
    QBTextView* editor = queryTextView();
    const std::shared_ptr<MorrowDBC> details = TabViewController::dbc();
    if (!editor || editor->string().isEmpty() || !details)
        return false;
    // The ORDER BY of an earlier sort is taken out first. What is read next is the user's own
    // text, and the positions found in it are positions without that clause.
    m_queryViewController->removeTemporaryString();
    const QString text = editor->string();
    qint64 insertPosition = QBNotFound;
    qint64 limit = QBNotFound;
    // Besides the yes or no, this fills in where an ORDER BY may go and which row limit the
    // statement has.
    if (!MorrowSimplyQueryHelper::isQuerySimpleSelect(text, details.get(), &insertPosition, &limit))
        return false;
    // A new run is worth it only when the limit has cut the rows off. With a limit of 100 and 100
    // rows, rows not read may belong at the top; with 40 rows all are here, and sorting them in
    // place gives the same order.
    if (limit == QBNotFound || total < quint64(limit)) {
        QBLog(QStringLiteral("specifiedLimit (%1) is NSNotFound or less than the total results (%2). Not doing server "
                             "based sorting.")
                  .arg(limit)
                  .arg(total));
        return false;
    }
    QBRange insertion{insertPosition, 0};
    // For a second sort the place used by the first is taken again, so the new clause stands where
    // the old one was.
    if (const QBSpecifiedQueryModifiersPtr earlier = m_resultSetHelper->userSpecifiedQueryModifiers())
        insertion = earlier->userInsertionRange();
    // Carries the widths and the scroll offset of the present grid along with the sort, since the
    // run removes that grid.
    auto modifiers = std::make_shared<QBSpecifiedQueryModifiers>(sort, grid ? grid->columnWidths() : QList<double>(),
                                                                 grid ? grid->horizontalOffset() : 0.0, insertion);
    QStringList terms;
    const QStringList columns = sets.first()->columnNames();
    const auto escaper = details->escaper();
    for (const QBSortDescriptor& descriptor : sort) {
        bool ok = false;
        const int column = descriptor.key.toInt(&ok);
        // Keys that are not the number of a column in this result are passed over. With the
        // columns id and name, key "1" descending gives the escaped name followed by DESC.
        if (!ok || column < 0 || column >= columns.size())
            continue;
        terms << QStringLiteral("%1 %2").arg(escaper->escapeObject(columns.at(column)),
                                             descriptor.ascending ? QStringLiteral("ASC") : QStringLiteral("DESC"));
    }
    // When no key was usable nothing is inserted, and the run below fetches the rows in the
    // statement's own order.
    if (!terms.isEmpty()) {
        // The position may come from an earlier sort and the text may have become shorter since,
        // so it is kept within the text before characters are read around it.
        const qint64 at = std::clamp<qint64>(insertion.location, 0, text.size());
        QString clause = QStringLiteral("ORDER BY %1").arg(terms.join(QStringLiteral(", ")));
        // Blanks are added only where they are missing. In "SELECT * FROM t LIMIT 10" position 15
        // follows the t and stands before a blank, so the clause gets one in front and none
        // behind. At position 16 it would be the other way round.
        if (at > 0 && text.at(at - 1) != QLatin1Char(' '))
            clause.prepend(QLatin1Char(' '));
        if (at < text.size() && text.at(at) != QLatin1Char(' ') && text.at(at) != QLatin1Char(';') && text.at(at) != QChar(0))
            clause.append(QLatin1Char(' '));
        m_queryViewController->insertTemporaryString(clause, QBRange{at, 0});
    }
    // The sort comes from inside the grid header's click, and a run replaces
    // the grid: it starts once that click is over.
    m_customSortPending = true;
    const QPointer<QBQueryTabViewController> self(this);
    // The timer has the tab as its context and does not fire once the tab is destroyed. The flag
    // goes down before the run starts, so the next click is judged by m_isRunning alone.
    QTimer::singleShot(0, this, [self, modifiers] {
        if (!self)
            return;
        self->m_customSortPending = false;
        self->startQueryExecution(0, modifiers);
    });
    return true;
}

// ---- History ----

void QBQueryTabViewController::addQueryToHistory(const QString& text)
{
    // Set when a loaded query is to run by itself. That one run is left out of the history and
    // uses up the flag; the next run is recorded.
    if (m_executeOnQueryLoaded) {
        m_executeOnQueryLoaded = false;
        return;
    }
    const std::shared_ptr<MorrowDBC> details = TabViewController::dbc();
    if (!details)
        return;
    // Filed under the connection's id, the same key onHistoryButton uses to fetch the list.
    MorrowQueryHistoryHelper::sharedInstance().addQueryToHistory(text, QString(), details->connectionId());
}

// Brings a stored size between the minimum and the room on the screen: 2000 by 300 with room for
// 1820 by 700 becomes 1820 by 382. On a screen smaller than the minimum the minimum wins, and
// raising the upper bound to it also keeps std::clamp valid, which needs its lower bound not to
// exceed the upper one.
QSize QBQueryTabViewController::historyPopoverSize(const QSize& stored, const QSize& maximum)
{
    const QSize wanted = stored.isValid() && !stored.isEmpty() ? stored : kHistoryMinimumSize;
    const int width = std::clamp(wanted.width(), kHistoryMinimumSize.width(), std::max(kHistoryMinimumSize.width(), maximum.width()));
    const int height =
        std::clamp(wanted.height(), kHistoryMinimumSize.height(), std::max(kHistoryMinimumSize.height(), maximum.height()));
    return QSize(width, height);
}

void QBQueryTabViewController::showHistory()
{
    onHistoryButton();
}

// Builds the popover anew each time, so the list, the keywords and the menu title fit the
// connection and selection of the moment.
void QBQueryTabViewController::onHistoryButton()
{
    QBLogHelper::sharedInstance().logEvent(QStringLiteral("QBQueryTabViewController"),
                                           QVariantMap{{QStringLiteral("action"), QStringLiteral("onHistory")}});
    loadViewIfNeeded();
    if (m_historyPopover) {
        // The filter is removed before closing, so the end of the old popover is not reported to
        // this tab while a new one is being set up.
        m_historyPopover->removeEventFilter(this);
        m_historyPopover->close();
        m_historyPopover->deleteLater();
    }
    m_historyPopover = nullptr;
    m_queryHistoryViewController = nullptr;
    // Made once and used again for later popovers; the content gets only a plain pointer to it, so
    // it has to live in the tab.
    if (!m_historyDelegate)
        m_historyDelegate = std::make_unique<QBQueryTabHistoryDelegate>(this);

    auto* content = new QBQueryHistoryViewController();
    content->setQueryHistoryDelegate(m_historyDelegate.get());
    content->setSqlDelegate(m_completionHelper.get());
    QBTextView* editor = queryTextView();
    content->setInsertReplaceMenuTitle(editor && editor->selectedRange().length > 0 ? QStringLiteral("Replace selected text")
                                                                                    : QStringLiteral("Insert at cursor"));
    const std::shared_ptr<MorrowDBC> details = TabViewController::dbc();
    // Without a connection the popover still opens, but with no history list and no keywords set.
    if (details) {
        content->setKeywords(details->sqlKeywords(), details->sqlFunctions(), details->createPreParserOptions());
        content->setQueryHistoryArray(MorrowQueryHistoryHelper::sharedInstance().queryHistoryForConnection(details->connectionId()));
    }

    const QScreen* screen = window() && window()->screen() ? window()->screen() : QGuiApplication::primaryScreen();
    // Stays at the minimum when no screen is known.
    QSize maximum(kHistoryMinimumSize);
    const QRect buttonRect(m_historyButton->mapToGlobal(QPoint(0, 0)), m_historyButton->size());
    if (screen) {
        // With a free area 1920 wide that ends at 1079, and a button whose bottom is at 120, the
        // room is 1820 by 954.
        const QRect visible = screen->availableGeometry();
        // Qt's y grows downwards: the room is between the button's bottom and the visible area's end.
        maximum = QSize(visible.width() - 100, visible.bottom() - buttonRect.bottom() - 5);
    }
    const QSize stored = sizeFromString(QBUserDefaults::standardUserDefaults().stringForKey(kHistoryPopoverSizeKey));
    const QSize size = historyPopoverSize(stored, maximum);
    auto* popover = new QBResizablePopover(kHistoryMinimumSize, maximum.expandedTo(kHistoryMinimumSize), 0, this);
    popover->setContentViewController(content, size);
    popover->installEventFilter(this);
    m_historyPopover = popover;
    m_queryHistoryViewController = content;
    // Kept pressed while the popover is open; historyPopoverDidClose lets it go.
    m_historyButton->setDown(true);
    popover->showRelativeToRect(buttonRect);
}

// Keeps the size the user left the popover at and forgets the popover. The size is read while the
// object still exists, and deletion is put off to the event loop because the popover may still be
// busy with its own closing.
void QBQueryTabViewController::historyPopoverDidClose()
{
    if (m_historyButton)
        m_historyButton->setDown(false);
    if (m_historyPopover) {
        const QSize size = m_historyPopover->contentSize();
        QBUserDefaults::standardUserDefaults().setObject(QStringLiteral("{%1, %2}").arg(size.width()).arg(size.height()),
                                                         kHistoryPopoverSizeKey);
        m_historyPopover->removeEventFilter(this);
        m_historyPopover->deleteLater();
    }
    m_historyPopover = nullptr;
    m_queryHistoryViewController = nullptr;
}

void QBQueryTabViewController::historyRestoreQuery(const QString& text)
{
    setQueryAndSelectAll(text);
}

void QBQueryTabViewController::historyRestoreAndExecuteQuery(const QString& text)
{
    setQueryAndSelectAll(text);
    // Runs by the preferred style. The whole restored text is selected at this point, and that
    // selection goes into the run's request.
    onExecute(QVariant());
}

void QBQueryTabViewController::historyInsertOrReplace(const QString& text)
{
    QBTextView* editor = queryTextView();
    if (!editor)
        return;
    // With an empty selection the text is inserted at the caret, otherwise it replaces what is
    // selected now, whatever was selected when the popover opened.
    const QBNXRange selection = editor->selectedRange();
    doSetCurrentQuery(text, QBRange{selection.location, selection.length});
    editor->setSelectedRange(QBNXRange{0, editor->string().size()});
}

void QBQueryTabViewController::historyRestoreQueryInNewTab(const QString& text)
{
    if (m_serverDelegate)
        m_serverDelegate->openQueryInNewTab(text, TabViewController::dbc());
}

// ---- Favourites ----

void QBQueryTabViewController::updateFavoritesMenu()
{
    if (!m_favoriteQueryMenu)
        return;
    QList<QAction*> items = m_favoriteQueryMenu->actions();
    // The first five actions belong to the menu itself and stay; the favourites come after them
    // and are built again. With three favourites the menu has eight actions, and the last three
    // go.
    while (items.size() > 5) {
        QAction* last = items.takeLast();
        m_favoriteQueryMenu->removeAction(last);
        last->deleteLater();
    }
    const QString search = m_favoriteQuerySearchField ? m_favoriteQuerySearchField->text() : QString();
    QBFavoriteQueryList shown;
    for (const QBFavoriteQueryPtr& favorite : QBFavoriteQuery::allFavorites()) {
        // The search looks at names and at the SQL, without regard to case, and an empty search
        // lists them all.
        if (search.isEmpty() || favorite->favoriteName().contains(search, Qt::CaseInsensitive)
            || favorite->favoriteQuerySQL().contains(search, Qt::CaseInsensitive))
            shown.append(favorite);
    }
    m_favoriteSeperatorMenuItem->setVisible(!shown.isEmpty());
    for (const QBFavoriteQueryPtr& favorite : std::as_const(shown)) {
        QAction* item = m_favoriteQueryMenu->addAction(favorite->favoriteName());
        // The action holds its own share of the favourite, so it can still be used if the list
        // changes while the menu is up.
        connect(item, &QAction::triggered, this, [this, favorite] { onFavoriteItem(favorite); });
    }
}

void QBQueryTabViewController::onFavoritesButton()
{
    QBLogHelper::sharedInstance().logEvent(QStringLiteral("QBQueryTabViewController"),
                                           QVariantMap{{QStringLiteral("action"), QStringLiteral("onFavoritesButton")}});
    if (!m_favoriteQueryMenu || !m_favoriteButton)
        return;
    m_favoriteButton->setDown(true);
    m_favoriteQueryMenu->popup(m_favoriteButton->mapToGlobal(QPoint(0, m_favoriteButton->height() + 5)));
}

// Replaces the whole text of the editor with the favourite, headed by a line that holds its name
// as an SQL comment, and selects the result. A favourite without a name is headed "Unnamed query".
void QBQueryTabViewController::onFavoriteItem(const std::shared_ptr<QBFavoriteQuery>& favorite)
{
    if (m_favoriteButton)
        m_favoriteButton->setDown(false);
    QBTextView* editor = queryTextView();
    if (!editor || !favorite)
        return;
    editor->invalidateAutocomplete();
    const QString name = favorite->favoriteName().isEmpty() ? QStringLiteral("Unnamed query") : favorite->favoriteName();
    const QString text = QStringLiteral("-- %1\n%2").arg(SQLEscaper::commentText(name), favorite->favoriteQuerySQL());
    const qint64 length = editor->string().size();
    // The editor is asked first, as for typed text, and may refuse; the old text then stays and is
    // what gets selected. didChangeText is called only when a change was made.
    if (editor->shouldChangeTextInRange(QBNXRange{0, length}, text)) {
        // An ordinary edit: undoable, and it marks the tab.
        QTextCursor cursor(editor->document());
        cursor.select(QTextCursor::Document);
        // One edit block, so a single undo brings back the former text.
        cursor.beginEditBlock();
        cursor.insertText(text);
        cursor.endEditBlock();
        editor->didChangeText();
    }
    editor->setSelectedRange(QBNXRange{0, editor->string().size()});
    if (const CoderThemePointer theme = CoderTheme::currentTheme())
        editor->setFont(theme->font());
}

// Gives the text that "add to favourites" would save: the statements a run would pick, as one
// stretch of the editor's text. A null string means there is no such statement, or no editor or
// connection.
QString QBQueryTabViewController::currentFavoriteCandidate() const
{
    QBTextView* editor = queryTextView();
    const std::shared_ptr<MorrowDBC> details = TabViewController::dbc();
    if (!editor || !details)
        return QString();
    qint64 style = MorrowApplicationPreferences::sharedInstance().queryExecutionStyle();
    // Here style 2 narrows to the current statement, while startRun widens it to the whole text.
    if (style == 2)
        style = 1;
    const QString text = editor->string();
    const QBNXRange selection = editor->selectedRange();
    const auto statements =
        QBQueryRun::statementsToRun(details, text, QBRange{selection.location, selection.length}, style);
    if (statements.isEmpty() || !statements.first() || !statements.last()
        || statements.first()->queryRange().location == QBNotFound)
        return QString();
    const qint64 start = statements.first()->queryRange().location;
    const QBRange last = statements.last()->queryRange();
    // From the start of the first statement to the end of the last, with whatever stands between
    // them. Ranges 10 with length 20 and 32 with length 15 give 37 characters from position 10.
    return text.mid(start, last.location + last.length - start);
}

// Shows a favourites window as a sheet on the tab's window. The window deletes itself when closed,
// so callers create it and do not free it; the callback holds the tab weakly, as the tab may go
// first. Code 1 rebuilds the menu, other codes leave it.
void QBQueryTabViewController::beginFavoritesEditor(QBQueryFavoriteDesignerWindowController* editor)
{
    m_favoritesEditor = editor;
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->windowDidLoad();
    const QPointer<QBQueryTabViewController> self(this);
    editor->beginSheetModalForWindow(window(), [self](int code) {
        if (self && code == 1)
            self->updateFavoritesMenu();
    });
}

void QBQueryTabViewController::onAddCurrentAsFavorites()
{
    if (m_favoriteButton)
        m_favoriteButton->setDown(false);
    if (QBTextView* editor = queryTextView())
        editor->invalidateAutocomplete();
    const QString sql = currentFavoriteCandidate();
    // Tests for null, not for empty, because null is how currentFavoriteCandidate says that there
    // is no statement.
    if (sql.isNull())
        return;
    auto* editor = new QBQueryFavoriteDesignerWindowController(window());
    editor->setDbc(TabViewController::dbc());
    editor->setFavorites(QBFavoriteQuery::allFavorites());
    // Comes after setFavorites, because the new entry is added to the list that was given there.
    editor->addAndSelectFavorite(sql);
    beginFavoritesEditor(editor);
}

void QBQueryTabViewController::onEditFavorites()
{
    if (m_favoriteButton)
        m_favoriteButton->setDown(false);
    if (QBTextView* editor = queryTextView())
        editor->invalidateAutocomplete();
    auto* editor = new QBQueryFavoriteDesignerWindowController(window());
    editor->setDbc(TabViewController::dbc());
    editor->setFavorites(QBFavoriteQuery::allFavorites());
    beginFavoritesEditor(editor);
}

// ---- Server and database switching ----

QString QBQueryTabViewController::generateServerDatabaseDisplay(const std::shared_ptr<MorrowDBC>& dbc) const
{
    if (!dbc)
        return tr("Not connected");
    // A file connection's host is the file's path: its name says enough.
    if (const auto* file = dynamic_cast<const MorrowDBCFileProtocol*>(dbc.get()); file && dbc->alias().trimmed().isEmpty()) {
        // Only for a file connection without an alias: /data/sales.db is shown as sales.db. If the
        // path yields no file name, the general form below is used.
        const QString name = QFileInfo(file->actualURL().toLocalFile()).fileName();
        if (!name.isEmpty())
            return name;
    }
    return MorrowDBCUI::serverDatabaseDisplay(*dbc);
}

void QBQueryTabViewController::updateServerDatabaseDisplay()
{
    if (!m_serverAndDatabasePopupButton)
        return;
    // While the user moves through the picker, the text of the entry under consideration takes the
    // place of the tab's own connection. An empty one means that nothing is being considered.
    m_serverAndDatabasePopupButton->setText(m_serverPickerDisplay.isEmpty()
                                                ? generateServerDatabaseDisplay(TabViewController::dbc())
                                                : m_serverPickerDisplay);
    m_serverAndDatabasePopupButton->adjustSize();
}

QString QBQueryTabViewController::serverDatabaseButtonTitle() const
{
    return m_serverAndDatabasePopupButton ? m_serverAndDatabasePopupButton->text() : QString();
}

void QBQueryTabViewController::showServerDatabaseSelector()
{
    onServerDatabaseButton();
}

void QBQueryTabViewController::onServerDatabaseButton()
{
    loadViewIfNeeded();
    if (!m_pickerDelegate)
        m_pickerDelegate = std::make_unique<QBQueryTabPickerDelegate>(this);
    // A new manager for each opening, so it starts from the tab's present connection. The delegate
    // is made before it because the manager is given a plain pointer to it.
    m_databasePickerMananger = std::make_unique<SQLDatabasePickerDataManager>(m_pickerDelegate.get(), TabViewController::dbc());
    m_databasePickerMananger->displayFromButton(m_serverAndDatabasePopupButton);
}

QList<std::shared_ptr<MorrowDBC>> QBQueryTabViewController::allRootConnections() const
{
    return m_serverDelegate ? m_serverDelegate->allRootConnections() : QList<std::shared_ptr<MorrowDBC>>();
}

QStringList QBQueryTabViewController::databasesForDBC(const std::shared_ptr<MorrowDBC>& dbc) const
{
    if (!dbc || !m_serverDelegate)
        return {};
    // The database is cleared on a copy: the question is about the whole server, and the caller's
    // details must keep their database.
    const std::shared_ptr<MorrowDBC> copy = dbc->copyWithZone();
    copy->setDatabase(QString());
    return sortedCaseInsensitively(m_serverDelegate->databasesForConnectionDetails(copy));
}

// The picker's choice arrives here, with apply false while the user is only looking and true when
// the picker is done. The path begins with a connection's id, which has to match one of the open
// connections; if none does, the choice stays null.
void QBQueryTabViewController::changeServerByConnectionPath(const QStringList& path, bool apply)
{
    std::shared_ptr<MorrowDBC> chosen;
    // value(0) gives an empty string for an empty path, so an empty list needs no test of its own.
    if (!path.value(0).isEmpty()) {
        for (const std::shared_ptr<MorrowDBC>& open : allRootConnections()) {
            if (open && open->connectionId() == path.first()) {
                chosen = open->copyWithZone();
                // The copy must not carry the identity of the session of the connection it came
                // from; the tab is to get its own.
                chosen->setClientUUID(QString());
                chosen->updateDBCPath(path);
                break;
            }
        }
    }
    if (m_serverAndDatabasePopupButton)
        m_serverAndDatabasePopupButton->setDown(false);
    if (apply) {
        // Closing the picker with nothing chosen keeps the tab's connection.
        m_serverPickerDisplay.clear();
        if (path.isEmpty()) {
            updateServerDatabaseDisplay();
            return;
        }
        const std::shared_ptr<MorrowDBC> current = TabViewController::dbc();
        // The connection and database the tab is on already: no switch, and
        // the session (with what it holds open) stays. (The details' own
        // equality is no test here: it lets a database missing on one side
        // match, and some connectors' never match details without a password.)
        if (current && chosen && !current->clientUUID().isEmpty() && current->connectionId() == chosen->connectionId()
            && current->database() == chosen->database()
            && MorrowDatabaseConnectionPool::poolKey(*current) == MorrowDatabaseConnectionPool::poolKey(*chosen)) {
            updateServerDatabaseDisplay();
            return;
        }
        // Ending the session ends its transaction: the user says first what
        // becomes of it. Cancel leaves the tab, its session and the picker's
        // title as they were.
        const QPointer<QBQueryTabViewController> self(this);
        // The answer comes later, through the callback, so nothing is switched when this function
        // returns. Both sides are held by the callback and compared again before the switch.
        QBOpenTransactions::settle({this}, window(),
                                   QStringLiteral("switching the tab to “%1”").arg(generateServerDatabaseDisplay(chosen)),
                                   [self, current, chosen](bool mayGoOn) {
                                       if (!self || self->isClosed())
                                           return;
                                       // Switched another way while the question was open.
                                       if (!mayGoOn || self->TabViewController::dbc() != current) {
                                           self->updateServerDatabaseDisplay();
                                           return;
                                       }
                                       self->switchConnection(chosen);
                                   });
        return;
    }
    // Only the button's text changes here; the tab stays on its connection until the call with
    // apply true.
    m_serverPickerDisplay = generateServerDatabaseDisplay(chosen);
    updateServerDatabaseDisplay();
}

// Exchanges the tab's connection and then tells the delegate, which therefore already finds the
// new details. Callers settle open transactions first, since the old session does not survive
// this.
void QBQueryTabViewController::switchConnection(const std::shared_ptr<MorrowDBC>& chosen)
{
    const std::shared_ptr<MorrowDBC> current = TabViewController::dbc();
    if (current && !current->clientUUID().isEmpty()) {
        QBLog(QStringLiteral("QBQueryTabViewController dbc has changed. Going to clear clientUUID (was %1).")
                  .arg(current->clientUUID()));
        // The dedicated client goes with the old details.
        setDbc(nullptr);
    }
    // The title, the delegate and the layout below all depend on the new details, so they follow
    // this line; a longer title may also no longer fit the toolbar.
    setDbc(chosen);
    updateServerDatabaseDisplay();
    if (m_serverDelegate)
        m_serverDelegate->queryTabViewControllerDatabaseConnectionChanged(this, TabViewController::dbc());
    updateButtonVisbility();
}

void QBQueryTabViewController::closeServerDatabasePicker()
{
    QBLog(QStringLiteral("closeServerDatabasePicker"));
}

// Names the servers of the open connections, each once even when several connections lead to the
// same host, in alphabetical order.
QStringList QBQueryTabViewController::allServers() const
{
    QStringList names;
    for (const std::shared_ptr<MorrowDBC>& open : allRootConnections()) {
        const QString name = MorrowDBCUI::serverHostDisplay(*open);
        if (!names.contains(name))
            names.append(name);
    }
    return sortedCaseInsensitively(names);
}

QString QBQueryTabViewController::currentConnectionId() const
{
    const std::shared_ptr<MorrowDBC> details = TabViewController::dbc();
    return details ? details->connectionId() : QString();
}

QString QBQueryTabViewController::currentSelectedDatabase() const
{
    const std::shared_ptr<MorrowDBC> details = TabViewController::dbc();
    return details ? details->database() : QString();
}

void QBQueryTabViewController::hideServerDropdown()
{
    // Remembered as well as applied, because the button may not exist yet and
    // updateButtonVisbility would otherwise show it again.
    m_hideServerDropdown = true;
    if (m_serverAndDatabasePopupButton)
        m_serverAndDatabasePopupButton->hide();
}

void QBQueryTabViewController::updateButtonVisbility()
{
    if (!m_serverAndDatabasePopupButton || !m_favoriteButton || !m_historyButton || !m_executeButton)
        return;
    QWidget* toolbar = m_serverAndDatabasePopupButton->parentWidget();
    if (!toolbar)
        return;
    // The toolbar's row lays its controls side by side: they "overlap" when
    // the row is narrower than they need together.
    const int margins = 20 + 2;
    // The width the other three need with their margins. With hints of 80, 70 and 90 that is 262;
    // a connection button that wants 200 is then shown from a toolbar width of 462 on and hidden
    // below it.
    const int right = m_favoriteButton->sizeHint().width() + m_historyButton->sizeHint().width()
        + m_executeButton->sizeHint().width() + margins;
    if (m_hideServerDropdown) {
        m_serverAndDatabasePopupButton->hide();
        // Without the connection button it is the favourites button that gives way, once the
        // layout has pushed it to within 5 pixels of the left edge.
        m_favoriteButton->setVisible(m_favoriteButton->geometry().x() > 5);
        m_historyButton->setVisible(true);
        return;
    }
    m_favoriteButton->setVisible(true);
    m_historyButton->setVisible(true);
    m_serverAndDatabasePopupButton->setVisible(toolbar->width() >= right + m_serverAndDatabasePopupButton->sizeHint().width());
}

// ---- Temporary tables ----

void QBQueryTabViewController::refreshTempTables(const std::shared_ptr<MorrowDBC>& dbc)
{
    // Reached from a run's report, which can come in after the tab was closed, or when there is no
    // highlighter to tell.
    if (!m_highlighter || m_isClosed)
        return;
    const auto tables = QBTTAutocompleteHelper::sharedInstance().entriesForDBC(dbc);
    // No entry for the connection counts as an empty list, so tables known earlier are taken away.
    // The text is coloured again only when the highlighter says that its list changed.
    if (m_highlighter->setTempTables(tables.value_or(QBDatabaseAutocompleteEntryList()))) {
        if (m_queryViewController)
            m_queryViewController->highlightCurrentVisibileRange(true);
        // The text was not edited, but names in it may now mean something else; the flag is raised
        // so that the alias pass that follows has a reason to work.
        m_editedSinceLastAliasHighlight = true;
        updateAliasHighlighting();
    }
}
