/*
 * Puts text into a query tab's editor and keeps what depends on that text in step: the edited
 * mark, the alias colours, the formatter's input and the tab state file. Text comes from a direct
 * call, from a loader that may report on another thread, or, when long, as a first part followed
 * by pieces from the event loop. m_textLoad holds a load in progress, while m_loadingPiece and
 * m_isCurrentlySettingQuery let textDidChange tell the program's own changes from typing.
 * setQueryLoader makes the editor read-only and announces a process, and finishLoading undoes
 * both, so every loader outcome has to pass through it.
 */
#include "Query/QBQueryTabViewController.h"

#include "Tabs/TabRecoveryFiles.h"
#include "Tabs/TabDocument.h"
#include "Tabs/TabModel.h"
#include "Tabs/TabProtocol.h"
#include "Editor/QBLoadingKeyHolder.h"
#include "Editor/QBTextView.h"
#include "Grid/Editing/QBTextEditorWindowController.h"
#include "Query/QBQueryTabMenuHelper.h"
#include "Query/QBQueryTabQueryViewController.h"
#include "Query/QueryTabViewControllerDelegate.h"
#include "Sheets/QBProgressWindowController.h"

#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Autocomplete/QBDatabaseAutocompleteEntry.h>
#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelper.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDBCProtocol.h>
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowCore/Formatter/MorrowQueryFormatter.h>
#include <MorrowCore/Formatter/MorrowQueryFormatterSettings.h>
#include <MorrowCore/Highlighting/QBQueryTabAliasHighlightHelper.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/QueryLoaders/MorrowFileQueryLoader.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <MorrowCore/QueryLoaders/QBQueryLoader.h>
#include <MorrowCore/SQL/SQLHighlighter.h>
#include <MorrowCore/Theme/CoderTheme.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/Connections/MorrowQueryLoaderFinishedDelegate.h>
#include <QBNXMultiCursorTextView/View/QBNXDocumentTextSource.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>
#include <QBCore/Timing/MachTimer.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QLocale>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <typeinfo>

namespace {

// Passed as an int to runScriptCommand, where ScriptDropAndCreate has no case of its own and is
// handled by the default branch.
enum ScriptCommand { SelectTopRows, ScriptCreate, ScriptDrop, ScriptDropAndCreate };

// The byte count as a file manager shows it.
QString byteCountText(qint64 length)
{
    // The traditional format divides by 1024 and the 1 asks for one decimal, so 1536 reads as 1.5
    // kB in an English locale.
    return QLocale::system().formattedDataSize(length, 1, QLocale::DataSizeTraditionalFormat);
}

// The first piece holds a screen of lines and more; each piece after it is
// put in as one edit, as many of them per turn of the event loop as fit in
// its time.
constexpr qsizetype kFirstQueryTextPiece = 16 * 1024;
constexpr qsizetype kQueryTextPiece = 32 * 1024;
constexpr qint64 kQueryTextPiecesMilliseconds = 8;

} // namespace

// Gives the position just past the piece that starts at from, preferably after the last line break
// in reach so that pieces hold whole lines. For "ab\ncdef" with from 0 and length 5, the break at
// 2 gives 3; the next call from 3 reaches the end and gives 7.
qsizetype QBQueryTabViewController::queryTextPieceEnd(const QString& text, qsizetype from, qsizetype length)
{
    qsizetype end = std::min(text.size(), from + length);
    if (end == text.size())
        return end;
    // The search runs backwards past from when the piece has no line break, so a hit before from
    // belongs to an earlier piece and does not count.
    const qsizetype lineEnd = text.lastIndexOf(u'\n', end - 1);
    if (lineEnd >= from)
        return lineEnd + 1;
    // A line longer than the piece has to be cut inside. The cut moves back by one so as not to
    // part a surrogate pair, unless that would leave an empty piece and the load would stop
    // advancing; it moves forward by one to keep \r\n together, which could otherwise go in as two
    // line breaks. Reading at(end) is in range because end is below the text's size here.
    if (end - 1 > from && text.at(end - 1).isHighSurrogate())
        --end;
    else if (text.at(end - 1) == u'\r' && text.at(end) == u'\n')
        ++end;
    return end;
}

// Loaders report on a thread of their choosing and hold their delegate
// weakly: this small object is that delegate and hands the text to the tab
// on the main thread, or to nobody once the tab is gone.
class QBQueryTabViewController::LoaderDelegate : public MorrowQueryLoaderFinishedDelegate {
public:
    explicit LoaderDelegate(QBQueryTabViewController* tab) : m_tab(tab) {}

    void queryLoader(QBQueryLoader* loader, const QString& loadedQuery) override { queryLoader(loader, loadedQuery, false); }
    void queryLoader(QBQueryLoader* loader, const QString& loadedQuery, bool shouldFormat) override
    {
        // Detaching before the text is handed over makes this the loader's last report to the tab.
        if (loader)
            loader->setDelegate({});
        // The closure takes its own copy of the pointer and not this, since the delegate may be
        // destroyed before the main thread gets to it. The tab is tested there, when the closure
        // runs.
        const QPointer<QBQueryTabViewController> tab = m_tab;
        fc_executeOnMainThread([tab, loadedQuery, shouldFormat] {
            if (tab)
                tab->queryLoaderLoadedQuery(loadedQuery, shouldFormat);
        });
    }
    void queryLoader(QBQueryLoader* loader, const QBError& error) override
    {
        if (loader)
            loader->setDelegate({});
        const QPointer<QBQueryTabViewController> tab = m_tab;
        fc_executeOnMainThread([tab, error] {
            if (tab)
                tab->queryLoaderDidFail(error);
        });
    }

private:
    QPointer<QBQueryTabViewController> m_tab;
};

// ---- Replacing the text ----

void QBQueryTabViewController::setQueryText(const QString& text)
{
    loadViewIfNeeded();
    doSetCurrentQuery(text);
    updateExecuteButtonTitle();
}

// Shows the beginning of a script whose full text is not at hand yet. The start flag marks this
// state: no pieces are queued, and loadQueryText later either continues from here or drops it.
// Does nothing while another load is under way.
void QBQueryTabViewController::showQueryTextStart(const QString& start)
{
    loadViewIfNeeded();
    QBTextView* editor = queryTextView();
    if (!editor || m_textLoad || start.isEmpty())
        return;
    auto load = std::make_unique<TextLoad>();
    load->text = start;
    load->loaded = start.size();
    load->start = true;
    QTextDocument* shown = editor->document();
    // Remembered so that undo comes back only for a document that had it. With undo off, the text
    // put in by the load leaves no steps that a user could take back.
    load->undoable = shown->isUndoRedoEnabled();
    shown->setUndoRedoEnabled(false);
    // m_textLoad is assigned only after this call, because doSetCurrentQuery drops a start it
    // finds there and would end this one at once.
    setQueryText(start);
    m_textLoad = std::move(load);
    editor->setFillingText(true);
    setProcessing(true);
    setFileStatus(QString(), tr("Loading the script…"));
}

// Takes one of three ways: it continues a start that the text begins with, passes a short text to
// the base class, or puts in a first piece and queues the rest. The whole callback runs once the
// last piece is in.
void QBQueryTabViewController::loadQueryText(const QString& text, const std::function<void()>& whole)
{
    loadViewIfNeeded();
    QBTextView* editor = queryTextView();
    // The start shown already: the rest goes on from it.
    if (editor && m_textLoad && m_textLoad->start && text.size() > loadInPiecesLength
        && text.startsWith(m_textLoad->text)) {
        // Only the text is exchanged; loaded still equals the length of the start, so the next
        // piece begins right behind what is shown. Actions already waiting in this load stay with
        // it.
        m_textLoad->text = text;
        m_textLoad->whole = whole;
        m_textLoad->start = false;
        queueNextPieces();
        return;
    }
    // A start the text does not begin with goes; a load still going in
    // ends first.
    dropQueryTextStart();
    // Finishing the earlier load, instead of discarding it, lets its whole callback and waiting
    // actions run before the new text replaces it.
    finishLoadingQueryText();
    if (!editor || text.size() <= loadInPiecesLength) {
        TabViewController::loadQueryText(text, whole);
        return;
    }
    auto load = std::make_unique<TextLoad>();
    load->text = text;
    load->whole = whole;
    QTextDocument* shown = editor->document();
    load->undoable = shown->isUndoRedoEnabled();
    shown->setUndoRedoEnabled(false);
    // The cut falls after the last line break within the first 16384 characters, or at about that
    // length when there is none. As with a shown start, the load becomes a member only after
    // setQueryText, which would otherwise try to finish it.
    load->loaded = queryTextPieceEnd(text, 0, kFirstQueryTextPiece);
    setQueryText(text.left(load->loaded));
    m_textLoad = std::move(load);
    editor->setFillingText(true);
    setProcessing(true);
    QBLog(QStringLiteral("The script's first %1 characters are in; the rest follows in pieces.").arg(m_textLoad->loaded));
    // The first piece paints before the next goes in.
    queueNextPieces();
}

void QBQueryTabViewController::queueNextPieces()
{
    // The cast drops the fraction: 49152 of 200000 characters is 24.576 and shows as 24%.
    const int percent = int(100.0 * double(m_textLoad->loaded) / double(m_textLoad->text.size()));
    setFileStatus(QString(), tr("Loading the script… %1%").arg(percent));
    const QPointer<QBQueryTabViewController> self(this);
    // A zero delay returns to the event loop first, so painting and input get their turn between
    // batches. If the load is finished by other means meanwhile, the call finds no m_textLoad and
    // returns.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->loadNextPieces(false);
    });
}

// Ends the state set up by showQueryTextStart without removing the text, which the caller is about
// to replace. A load that is already putting in pieces is left alone.
void QBQueryTabViewController::dropQueryTextStart()
{
    if (!m_textLoad || !m_textLoad->start)
        return;
    const std::unique_ptr<TextLoad> start = std::move(m_textLoad);
    setFileStatus(QString(), QString());
    setProcessing(false);
    if (QBTextView* editor = queryTextView()) {
        editor->setFillingText(false);
        if (start->undoable)
            editor->document()->setUndoRedoEnabled(true);
    }
}

// Puts in all that remains before returning, however long it takes. The m_loadingPiece test stops
// an insertion in progress from starting the same work again from within.
void QBQueryTabViewController::finishLoadingQueryText()
{
    // Only the start shown: the text itself is still being read.
    if (m_textLoad && !m_textLoad->start && !m_loadingPiece)
        loadNextPieces(true);
}

// Runs the action at once when nothing is loading, otherwise after the load and its whole
// callback, in the order the actions were added. A shown start counts as loading too.
void QBQueryTabViewController::afterQueryTextLoads(const std::function<void()>& action)
{
    if (m_textLoad)
        m_textLoad->after.append(action);
    else if (action)
        action();
}

void QBQueryTabViewController::loadNextPieces(bool all)
{
    QBTextView* editor = queryTextView();
    if (!m_textLoad || !editor || m_isClosed)
        return;
    TextLoad& load = *m_textLoad;
    QElapsedTimer spent;
    spent.start();
    // This flag makes textDidChange return at once and keeps doSetCurrentQuery from finishing the
    // load from inside its own insertion. Both flags must be down again before the closing steps
    // below, which work on the text as a normal one.
    m_loadingPiece = true;
    m_isCurrentlySettingQuery = true;
    QTextCursor cursor(editor->document());
    cursor.movePosition(QTextCursor::End);
    // The time is looked at between pieces only, so a piece begun within the 8 milliseconds is
    // completed even if it overruns. With all set, the clock is ignored.
    while (load.loaded < load.text.size() && (all || !spent.hasExpired(kQueryTextPiecesMilliseconds))) {
        const qsizetype end = queryTextPieceEnd(load.text, load.loaded, kQueryTextPiece);
        cursor.insertText(load.text.mid(load.loaded, end - load.loaded));
        load.loaded = end;
    }
    m_isCurrentlySettingQuery = false;
    m_loadingPiece = false;
    if (load.loaded < load.text.size()) {
        queueNextPieces();
        return;
    }
    // Taking the load out of the member first means that the steps and callbacks below see no load
    // in progress and may start a new one. The local owner keeps the text and the action list
    // alive meanwhile.
    const std::unique_ptr<TextLoad> done = std::move(m_textLoad);
    setFileStatus(QString(), QString());
    setProcessing(false);
    editor->setFillingText(false);
    if (done->undoable)
        editor->document()->setUndoRedoEnabled(true);
    clearUndoHistory();
    editor->didChangeText();
    updateEntireQuerySelectionRange();
    m_queryViewController->highlight();
    updateExecuteButtonTitle();
    QBLog(QStringLiteral("The script's %1 characters are all in.").arg(done->text.size()));
    // A callback may close or destroy the tab, so this is tested before each waiting action. The
    // loop itself reads only the local load, which outlives the tab if need be.
    const QPointer<QBQueryTabViewController> self(this);
    if (done->whole)
        done->whole();
    for (const std::function<void()>& action : done->after) {
        if (!self || m_isClosed)
            return;
        if (action)
            action();
    }
}

// setQueryText suppresses the edit handling while it writes, so the edited state has to be checked
// by hand afterwards.
void QBQueryTabViewController::replaceQueryTextAsEdit(const QString& text)
{
    setQueryText(text);
    // Compared with the clean text as typing is, so the tab shows its mark.
    textDidChange();
    Q_EMIT queryChanged();
}

void QBQueryTabViewController::clearUndoHistory()
{
    if (QBTextView* editor = queryTextView())
        editor->document()->clearUndoRedoStacks();
}

void QBQueryTabViewController::endTypingRun()
{
    if (QBTextView* editor = queryTextView())
        editor->endTypingRun();
}

// On the main thread the text is in place when this returns. From another thread the work is
// handed over, and it is skipped if the tab is gone by the time it runs.
void QBQueryTabViewController::setCurrentQueryFromAnyThread(const QString& text)
{
    if (QBDispatch::isMainThread()) {
        doSetCurrentQuery(text);
        return;
    }
    const QPointer<QBQueryTabViewController> self(this);
    fc_executeOnMainThread([self, text] {
        if (self)
            self->doSetCurrentQuery(text);
    });
}

void QBQueryTabViewController::doSetCurrentQuery(const QString& text)
{
    loadViewIfNeeded();
    QBTextView* editor = queryTextView();
    doSetCurrentQuery(text, QBRange{0, editor ? editor->textLength() : 0});
    // The state file is written straight away here, since textDidChange, which starts the debounce
    // timer after typing, ignores a change made by the program.
    updateCachedQuery();
}

void QBQueryTabViewController::doSetCurrentQuery(const QString& text, QBRange replaceRange)
{
    loadViewIfNeeded();
    // Any other text over a load still going in: the rest of it first (a
    // start alone shown goes).
    if (!m_loadingPiece) {
        dropQueryTextStart();
        finishLoadingQueryText();
    }
    QBTextView* editor = queryTextView();
    if (!editor)
        return;
    // Only the length: the text itself never reaches the log.
    QBLog(QStringLiteral("doSetCurrentQuery: (length: %1, (%2)). ReplaceRange: {%3, %4}.")
              .arg(QLocale().toString(text.size()), byteCountText(text.size()))
              .arg(replaceRange.location)
              .arg(replaceRange.length));
    // Raised over the whole replacement so that textDidChange does not take it for typing and mark
    // the tab as edited.
    m_isCurrentlySettingQuery = true;
    // The selected query's range points into the old text and would mean nothing in the new one.
    editor->setSelectedQueryRange(QBRange{QBNotFound, QBNotFound});
    const qint64 length = editor->textLength();
    // Clamped because a range may reach past the text. With 10 characters, {8, 5} becomes location
    // 8 and span 2, and {20, 3} becomes location 10 and span 0, which appends. The span depends on
    // the clamped location, so the order matters.
    const qint64 location = std::clamp<qint64>(replaceRange.location, 0, length);
    const qint64 span = std::clamp<qint64>(replaceRange.length, 0, length - location);
    if (editor->shouldChangeTextInRange(QBNXRange{location, span}, text)) {
        QTextCursor cursor(editor->document());
        cursor.setPosition(int(location));
        cursor.setPosition(int(location + span), QTextCursor::KeepAnchor);
        // Removing the old span and inserting the new text form one edit, so a single undo reverts
        // both.
        cursor.beginEditBlock();
        cursor.insertText(text);
        cursor.endEditBlock();
        editor->didChangeText();
    } else {
        m_queryViewController->setQuery(text);
    }
    if (const CoderThemePointer theme = CoderTheme::currentTheme())
        editor->setFont(theme->font());
    m_isCurrentlySettingQuery = false;
    updateEntireQuerySelectionRange();
    m_queryViewController->highlight();
    // Set by hand because textDidChange was held off, and updateAliasHighlighting returns early
    // without it.
    m_editedSinceLastAliasHighlight = true;
    updateAliasHighlighting();
    // The first text a tab receives is what later edits are measured against; texts set after it
    // leave the clean text as it was.
    if (!m_initialQueryHasBeenSet)
        setCleanQueryText(editor);
    m_initialQueryHasBeenSet = true;
}

void QBQueryTabViewController::setQueryAndSelectAll(const QString& text)
{
    doSetCurrentQuery(text);
    // The length is read back from the editor because it need not equal that of the given text,
    // for example where line ends are converted.
    if (QBTextView* editor = queryTextView())
        editor->setSelectedRange(QBNXRange{0, editor->string().size()});
}

// ---- Loaders ----

void QBQueryTabViewController::setQueryLoader(const std::shared_ptr<QBQueryLoader>& loader, bool executeOnQueryLoaded)
{
    loadViewIfNeeded();
    if (!loader)
        return;
    // These two loaders bring a text that needs no connection. With another kind and no connection
    // details, qFatal below ends the program.
    const bool fixed = dynamic_cast<MorrowStaticQueryLoader*>(loader.get()) || dynamic_cast<MorrowFileQueryLoader*>(loader.get());
    if (!fixed && !TabViewController::dbc())
        qFatal("DatabaseConnectionDetails cannot be nil if the specified query loader is not static.");
    const QBQueryLoader& object = *loader;
    // typeid on a reference to a polymorphic object yields the class of the actual loader, not the
    // base; the spelling of the name depends on the compiler.
    QString className = QString::fromLatin1(typeid(object).name());
    QBLogHelper::sharedInstance().logEvent(QStringLiteral("QBQueryTabViewController"),
                                           QVariantMap{{QStringLiteral("SetQueryLoader-Class"), className}});
    m_internalQueryLoader = loader;
    // A tab that starts empty takes the loaded text as its clean text.
    if (queryTextView() && queryTextView()->string().isEmpty())
        m_initialQueryHasBeenSet = false;
    if (QBTextView* editor = queryTextView())
        editor->setReadOnly(true);
    if (delegate() && tabModel())
        delegate()->tabStartedProcess(tabModel());
    m_executeOnQueryLoaded = executeOnQueryLoaded;
    // A text known up front (a restored tab's, a file's) takes the keys
    // typed before it is in, after it; a generated one, or one about to
    // run, takes none while the editor is read-only.
    if (fixed && !executeOnQueryLoaded && !m_loadingKeys) {
        if (QBTextView* editor = queryTextView())
            m_loadingKeys = new QBLoadingKeyHolder(editor, this);
    }
    if (!executeOnQueryLoaded) {
        const QPointer<QBQueryTabViewController> self(this);
        const quint64 changes = m_resultsLayoutChanges;
        QTimer::singleShot(100, this, [self, changes] {
            // A run started meanwhile keeps its results in view.
            if (self && self->m_resultsLayoutChanges == changes)
                self->collapseResults();
        });
    }
    if (!m_loaderDelegate)
        m_loaderDelegate = std::make_shared<LoaderDelegate>(this);
    // The loader holds its delegate weakly, so m_loaderDelegate is what keeps it alive. Loading
    // starts last because a report may come from another thread before the call returns, and the
    // state above has to be ready by then.
    loader->setDelegate(m_loaderDelegate);
    loader->beginLoadingQuery();
}

void QBQueryTabViewController::finishLoading()
{
    m_internalQueryLoader.reset();
    if (QBTextView* editor = queryTextView())
        editor->setReadOnly(false);
    // The editor is writable again by now, which the held keys need in order to take effect.
    // Clearing the member before the replay lets a loader set during it create a holder of its
    // own.
    if (QBLoadingKeyHolder* held = std::exchange(m_loadingKeys, nullptr)) {
        held->replay();
        held->deleteLater();
    }
    if (delegate() && tabModel())
        delegate()->tabFinishedProcess(tabModel());
}

void QBQueryTabViewController::queryLoaderLoadedQuery(const QString& loaded, bool shouldFormat)
{
    if (m_isClosed)
        return;
    // A null string means that no text came, and a note takes its place; an empty but non-null
    // string is a valid result and stays empty.
    QString text = loaded.isNull() ? QStringLiteral("/* Query failed to load without an error. */") : loaded;
    if (shouldFormat) {
        if (const std::optional<QString> formatted = formatQuery(text))
            text = *formatted;
    }
    doSetCurrentQuery(text.trimmed());
    // Must stand between its neighbours: it records the text just set, and it reads the limit from
    // the loader that finishLoading releases.
    setRowLimitOfQuery(m_internalQueryLoader ? m_internalQueryLoader->rowLimit() : 0);
    finishLoading();
    // Runs only after finishLoading, so the loading process has been reported as finished before
    // execution begins.
    if (m_executeOnQueryLoaded) {
        collapseResults();
        onExecute(QVariant());
    }
    Q_EMIT queryLoaded();
}

// Keeps the limit together with the trimmed text it belongs to. A limit of 0 means none and stores
// no text.
void QBQueryTabViewController::setRowLimitOfQuery(quint64 rowLimit)
{
    m_limitedQueryRows = rowLimit;
    m_limitedQueryText = rowLimit > 0 ? currentQuery().trimmed() : QString();
}

void QBQueryTabViewController::queryLoaderDidFail(const QBError& error)
{
    if (m_isClosed)
        return;
    doSetCurrentQuery(QStringLiteral("/* Generation failed with the following error: \r\n\r\n%1\r\n\r\n*/")
                          .arg(SQLEscaper::commentText(error.localizedDescription())));
    finishLoading();
    Q_EMIT queryLoaded();
}

// ---- Script commands ----

void QBQueryTabViewController::onSelectTopRows(QObject* sender)
{
    runScriptCommand(sender, SelectTopRows);
}

void QBQueryTabViewController::onScriptCreate(QObject* sender)
{
    runScriptCommand(sender, ScriptCreate);
}

void QBQueryTabViewController::onScriptDrop(QObject* sender)
{
    runScriptCommand(sender, ScriptDrop);
}

void QBQueryTabViewController::onScriptDropAndCreate(QObject* sender)
{
    runScriptCommand(sender, ScriptDropAndCreate);
}

// The menu action carries the object as its data; a sender that is no action, or has no such
// entry, is ignored. The script opens in a new tab through the delegate and this tab's text is not
// touched.
void QBQueryTabViewController::runScriptCommand(QObject* sender, int command)
{
    auto* item = qobject_cast<QAction*>(sender);
    const std::shared_ptr<MorrowDBC> details = TabViewController::dbc();
    if (!item || !details)
        return;
    const auto entry = item->data().value<QBDatabaseAutocompleteEntryPtr>();
    if (!entry)
        return;
    QString database;
    const QStringList path = details->escaper()->removeDatabaseFromObjectPath(entry->objectPath(), &database);
    // The new tab works on a copy, because changing the database on the shared details would move
    // this tab to another database as well.
    const std::shared_ptr<MorrowDBC> copy = details->copyWithZone();
    copy->setClientUUID(QString());
    if (!database.isEmpty())
        copy->setDatabase(database);
    // Scripts are available only for connection types that also implement this interface.
    auto* scripts = dynamic_cast<MorrowDBCProtocol*>(copy.get());
    if (!scripts)
        return;
    std::shared_ptr<QBQueryLoader> loader;
    bool execute = false;
    switch (command) {
    case SelectTopRows:
        // The same 1000 goes to the query's builder and to the loader's row limit, which
        // queryLoaderLoadedQuery later reads, so both should change together.
        loader = scripts->queryLoaderForSelectFrom(path, false, 1000);
        if (loader)
            loader->setRowLimit(1000);
        // Only the select runs as soon as it is loaded; the create and drop scripts are opened for
        // the user to read first.
        execute = true;
        break;
    case ScriptCreate:
        loader = scripts->queryLoaderForCreateTable(path);
        break;
    case ScriptDrop:
        loader = scripts->queryLoaderForDropTable(path);
        break;
    default:
        loader = scripts->queryLoaderForDropAndCreateTable(path);
        break;
    }
    if (!loader || !m_serverDelegate)
        return;
    m_serverDelegate->queryTabViewControllerRequestsNewTab(this, loader, execute, entry->entryNameWithParents(), copy);
}

// ---- Text commands and the editor's menu ----

void QBQueryTabViewController::onFormatQuery(const QVariant&)
{
    if (QBTextView* editor = queryTextView())
        editor->onFormatQuery();
}

void QBQueryTabViewController::onUppercaseText(const QVariant&)
{
    if (QBTextView* editor = queryTextView())
        editor->uppercaseSelectedText();
}

void QBQueryTabViewController::onLowercaseText(const QVariant&)
{
    if (QBTextView* editor = queryTextView())
        editor->lowercaseSelectedText();
}

void QBQueryTabViewController::onCommentUncomment(const QVariant&)
{
    if (QBTextView* editor = queryTextView())
        editor->commentUncomment();
}

void QBQueryTabViewController::initializeMenu(QBTextView* textView, QMenu* menu)
{
    QBQueryTabMenuHelper helper(TabViewController::dbc());
    helper.initializeMenu(textView, menu, m_queryViewController, this);
}

std::optional<QString> QBQueryTabViewController::formatQuery(const QString& text)
{
    return MorrowQueryFormatter::prettyPrintQuery(text, formatterSettings(TabViewController::dbc()));
}

// The returned job captures the settings alone and not the tab, so it can run on a worker and
// outlast the tab. Names and preferences are those at the time of this call.
QBTextViewMenuHelperDelegate::FormatJob QBQueryTabViewController::formatQueryJob()
{
    // The worker gets its own copy of the connection details and the lists.
    const std::shared_ptr<MorrowDBC> details = TabViewController::dbc();
    const MorrowQueryFormatterSettingsPointer settings =
        formatterSettings(details ? details->copyWithZone() : std::shared_ptr<MorrowDBC>());
    return [settings](const QString& text, const std::function<bool(double)>& progress) -> std::optional<QString> {
        // Each run sets its own progress callback on a copy, which leaves the captured settings
        // unchanged for another run.
        auto request = std::make_shared<MorrowQueryFormatterSettings>(*settings);
        request->progress = progress;
        QString formatted = MorrowQueryFormatter::prettyPrintQuery(text, request);
        // A null result for a text with content is passed on as a failure. An empty text has
        // nothing to format, so its result is returned as it is.
        if (formatted.isNull() && !text.isEmpty())
            return std::nullopt;
        return formatted;
    };
}

namespace {

// The progress sheet of a long Format Query over the tab's window.
class QBQueryTabFormatProgress : public QBTextViewMenuHelperDelegate::FormatProgress {
public:
    QBQueryTabFormatProgress(QWidget* window, std::function<void()> cancel)
        : m_sheet(new QBProgressWindowController(window))
    {
        m_sheet->setObjectName(QStringLiteral("formatQueryProgress"));
        m_sheet->setLabelString(QBQueryTabViewController::tr("Formatting query..."), true);
        m_sheet->setCancelBlock(std::move(cancel));
        m_sheet->beginSheetModalForWindow(window, nullptr);
    }
    // Destroying the object closes the sheet, even where finish was never called.
    ~QBQueryTabFormatProgress() override { finish(); }
    void setPercent(double percent) override
    {
        if (m_sheet)
            m_sheet->setProgress(percent);
    }
    void finish() override
    {
        if (!m_sheet)
            return;
        m_sheet->stopUpdates();
        m_sheet->endSheetWithReturnCode(QBModalResponseCancel);
        m_sheet->deleteLater();
        // deleteLater leaves the sheet alive until the event loop runs, so the pointer would not
        // turn null by itself yet. Clearing it makes a second finish, such as the destructor's, do
        // nothing.
        m_sheet.clear();
    }

private:
    QPointer<QBProgressWindowController> m_sheet;
};

} // namespace

std::unique_ptr<QBTextViewMenuHelperDelegate::FormatProgress>
QBQueryTabViewController::beginFormatProgress(QWidget* window, std::function<void()> cancel)
{
    return std::make_unique<QBQueryTabFormatProgress>(window ? window : this->window(), std::move(cancel));
}

// Lists the completion helper cannot supply become empty ones, so formatting goes ahead without
// those names.
MorrowQueryFormatterSettingsPointer QBQueryTabViewController::formatterSettings(const std::shared_ptr<MorrowDBC>& details)
{
    const MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    auto settings = std::make_shared<MorrowQueryFormatterSettings>();
    settings->dbc = details;
    settings->tabString = preferences.tabString();
    settings->keywords = m_completionHelper->keywords().value_or(QStringList());
    settings->functions = m_completionHelper->functions().value_or(QStringList());
    settings->tablesAndColumns = m_completionHelper->allSchemasTablesAndColumnNames().value_or(QStringList());
    settings->keywordAction = preferences.queryFormatterKeywordsAction();
    settings->functionAction = preferences.queryFormatterFunctionsAction();
    settings->tablesAndColumnsAction = preferences.queryFormatterTablesAndColumnsAction();
    return settings;
}

bool QBQueryTabViewController::debugLoadForeignKeys()
{
    QBLog(QStringLiteral("Entering debugLoadForeignKeys"));
    const std::shared_ptr<MorrowDBC> details = TabViewController::dbc();
    if (details) {
        if (const auto cache = details->sharedAutocompleteHelper())
            cache->loadForignKeys(details);
    }
    QBLog(QStringLiteral("Finished debugLoadForeignKeys"));
    auto* sheet = new QBTextEditorWindowController(window());
    // No pointer to the sheet is kept, so it has to delete itself when closed.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setIsReadOnly(true);
    sheet->beginSheetModalForWindow(window(), {});
    return true;
}

// ---- Edited state ----

void QBQueryTabViewController::textDidChange()
{
    // A piece of a long text going in: the text as loaded is no edit.
    if (m_loadingPiece)
        return;
    // The program's own replacements end here, as does any change before the tab has its first
    // text, when there is no clean text to compare with.
    if (m_isCurrentlySettingQuery || !m_initialQueryHasBeenSet) {
        QBLog(QStringLiteral("textDidChange: ignored (isCurrentlySettingQuery=%1, initialQueryHasBeenSet=%2)")
                  .arg(int(m_isCurrentlySettingQuery))
                  .arg(int(m_initialQueryHasBeenSet)));
        return;
    }
    QBTextView* editor = queryTextView();
    if (!editor || editor->isAutocompleteWindowVisible())
        return;
    m_editedSinceLastAliasHighlight = true;
    TabModel* model = tabModel();
    // Pending grid changes keep the mark whatever the text.
    const bool clean = textIsClean(editor) && (!document() || document()->pendingGridEdits().isEmpty());
    const QString title = model ? model->title() : QString();
    const bool marked = TabModel::hasEditedMark(title);
    // The mark is part of the title, so the title is both read and written here. A marked tab
    // whose text is clean again loses it, an unmarked tab with changes gains it, and otherwise the
    // title and the delegate are left alone.
    if (model && clean && marked) {
        model->setTitle(TabModel::withoutEditedMark(title));
        if (m_serverDelegate)
            m_serverDelegate->queryTabViewControllerEditedChanged(this, false);
    } else if (model && !clean && !marked) {
        QBLog(QStringLiteral("textDidChange: marking tab dirty. Title: %1").arg(title));
        if (!title.isEmpty())
            model->setTitle(TabModel::withEditedMark(title));
        if (m_serverDelegate)
            m_serverDelegate->queryTabViewControllerEditedChanged(this, true);
    }
    if (model)
        retitleWhenTheObjectIsGone(model);
    // The ranges were found in the text before this change and may now lie over other words.
    editor->setErrorRanges(std::nullopt);
    m_cacheDebounce->start();
}

// A tab titled after an object goes back to its untitled name once the text no longer mentions
// that object. The search ignores case and wants whole words: "orders" is found in "FROM Orders"
// but not in "FROM reorders". From 1048576 characters on, the name is dropped without a search.
void QBQueryTabViewController::retitleWhenTheObjectIsGone(TabModel* model)
{
    const QString name = model->titledObject();
    if (name.isEmpty())
        return;
    // A script of this size is no longer a table's query, and is not searched at each key.
    constexpr int kLargestTableQuery = 1 << 20;
    QTextDocument* text = queryTextView()->document();
    if (text->characterCount() < kLargestTableQuery && !text->find(name, 0, QTextDocument::FindWholeWords).isNull())
        return;
    // Clearing the name makes this a single step: later keys return at the empty test above, and
    // typing the name again does not bring the old title back.
    model->setTitledObject(QString());
    const QString untitled = document() ? document()->untitledTitle() : QString();
    if (untitled.isEmpty())
        return;
    // The edited mark was settled just before this call, so it is carried over to the new title.
    model->setTitle(TabModel::hasEditedMark(model->title()) ? TabModel::withEditedMark(untitled) : untitled);
}

void QBQueryTabViewController::textDidEndEditing()
{
    if (QBTextView* editor = queryTextView())
        editor->invalidateAutocomplete();
}

void QBQueryTabViewController::markCurrentQueryAsClean()
{
    if (QBTextView* editor = queryTextView())
        setCleanQueryText(editor);
}

// The copy and the editor's reference point must be set together, because textIsClean compares
// only what changed since that point and takes the rest as equal.
void QBQueryTabViewController::setCleanQueryText(QBTextView* editor)
{
    m_cleanQueryText = editor->string();
    editor->markTextAsReference();
}

// With clean text "SELECT 1" changed to "SELECT 2", the lengths agree and the changed range {7, 1}
// holds "2" against "1", so the text is not clean; typing 1 again makes it clean. Equal lengths
// are what allow the same offsets to be used in both texts.
bool QBQueryTabViewController::textIsClean(QBTextView* editor)
{
    // Only the part edited since the clean text was taken is compared: a
    // copy or a whole comparison of a long script per key would cost what
    // the script is long (a line moved down and back reads as it was).
    if (editor->textLength() != m_cleanQueryText.size())
        return false;
    const QBRange changed = editor->changedSinceReference();
    if (QBNXDocumentTextSource(editor->document()).mid(changed.location, changed.length)
        != QStringView(m_cleanQueryText).mid(changed.location, changed.length))
        return false;
    // The text equals the clean copy again, so the reference moves here and the next comparison
    // starts from an empty range.
    editor->markTextAsReference();
    return true;
}

void QBQueryTabViewController::updateAliasHighlighting()
{
    QBTextView* editor = queryTextView();
    const std::shared_ptr<MorrowDBC> details = TabViewController::dbc();
    if (!editor || editor->isAutocompleteWindowVisible() || !m_editedSinceLastAliasHighlight || !details)
        return;
    // Lowered only after the tests above, so a call turned away while the completion window is
    // open leaves the work due for the next one.
    m_editedSinceLastAliasHighlight = false;
    // A search still running looks at older text, and its result would replace the aliases of the
    // current one.
    if (m_aliasHighlightHelper)
        m_aliasHighlightHelper->cancel();
    const QPointer<QBQueryTabViewController> self(this);
    const auto found = [self](const std::optional<QBDatabaseAutocompleteAliasEntryList>& aliases) {
        if (!self || !self->m_highlighter || !self->m_queryViewController)
            return;
        if (self->m_highlighter->setAliases(aliases.value_or(QBDatabaseAutocompleteAliasEntryList())))
            self->m_queryViewController->highlightCurrentVisibileRange(true);
    };
    // A text too long to be analysed has no aliases: it is not copied to
    // learn that (a long script's copy took milliseconds at every pause).
    if (!QBQueryTabAliasHighlightHelper::analysesLength(editor->textLength())) {
        m_aliasHighlightHelper.reset();
        // Reporting no aliases through the same callback removes those left over from when the
        // text was shorter.
        found(std::nullopt);
        return;
    }
    m_aliasHighlightHelper = QBQueryTabAliasHighlightHelper::create(details);
    m_aliasHighlightHelper->beginDetectingAliasesInString(editor->string(), editor->selectedRange().location, found);
}

// ---- The tab state file ----

QString QBQueryTabViewController::pathForRecoveryFile() const
{
    return TabRecoveryFiles::tabRecoveryPath(tabIdentifier());
}

void QBQueryTabViewController::removeRecoveryFile()
{
    // When the whole application quits, the file stays on disk, so the tab can be restored at the
    // next start.
    if (m_applicationIsTerminating)
        return;
    QFile::remove(pathForRecoveryFile());
}

void QBQueryTabViewController::updateCachedQuery()
{
    if (m_isClosed)
        return;
    doUpdateCache();
}

// A tab with a file stores the file's path and not its text; a tab without one stores the typed
// text itself.
QJsonObject QBQueryTabViewController::tabState() const
{
    const std::shared_ptr<MorrowDBC> details = TabViewController::dbc();
    QJsonObject state{{QStringLiteral("tabName"), tabModel() ? tabModel()->title() : QString()},
                      {QStringLiteral("connectionId"), details ? details->connectionId() : QString()},
                      {QStringLiteral("databaseName"), details ? details->database() : QString()}};
    const TabDocument* tabDocument = document();
    if (m_serverDelegate) {
        if (const QString window = m_serverDelegate->queryTabViewControllerWindowIdentifier(this); !window.isEmpty())
            state.insert(QStringLiteral("WindowIdentifier"), window);
    }
    const QUrl file = tabDocument ? tabDocument->fileURL() : QUrl();
    if (!file.isEmpty())
        state.insert(QStringLiteral("tabURL"), file.toLocalFile());
    else if (QBTextView* editor = queryTextView())
        // A server-side sort's clause and a completion's preview are the
        // program's, shown only while they last.
        state.insert(QStringLiteral("tabQuery"), editor->typedString());
    else
        state.insert(QStringLiteral("tabQuery"), QString());
    return state;
}

void QBQueryTabViewController::doUpdateCache()
{
    // A save arriving after the tab was closed removes the file instead of writing it, as a new
    // file would bring the closed tab back.
    if (m_isClosed) {
        removeRecoveryFile();
        return;
    }
    // A tab that is not inside a window has nothing to restore into.
    if (isWindow())
        return;
    // Started before the state is built, so the time logged below covers collecting the text,
    // converting it to JSON and writing the file.
    MachTimer timer;
    const QByteArray data = QJsonDocument(tabState()).toJson(QJsonDocument::Compact);
    TabRecoveryFiles::writePrivateFile(pathForRecoveryFile(), data);
    QBLogHelper::sharedInstance().logErrorMessage(
        QStringLiteral("QueryTabViewController-SaveTabState"), QBApplicationIdentifier + QStringLiteral(".slow.queryTabeSaveState"),
        QVariantMap{{QStringLiteral("Length"), currentQuery().size()}}, timer.elapsedSeconds(), 0.5);
}
