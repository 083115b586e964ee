#include "SQLiteQueryViewController.h"

#include "Document/SQLiteDocument.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/History/MorrowQueryHistoryHelper.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBSharedOSX/Controls/QBQuerySplitView.h>
#include <QBSharedOSX/Query/QBQueryTabResultsViewController.h>
#include <QBSharedOSX/Tabs/TabRecoveryFiles.h>

#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <utility>

SQLiteQueryViewController::SQLiteQueryViewController(QWidget* parent)
    : QBQueryTabViewController(parent)
{
    connect(this, &QBQueryTabViewController::queryExecutionDidFinish, this, &SQLiteQueryViewController::noteRunFinished);
}

SQLiteQueryViewController::~SQLiteQueryViewController() = default;

QString SQLiteQueryViewController::textKeyForDescription(const QString& description)
{
    return QStringLiteral("%1 - %2").arg(kSavePrefix, description);
}

namespace {

// Earlier versions' texts are moved out of user defaults once per run, when
// the first text is read or written.
void moveEarlierTextsOnce()
{
    static bool moved = false;
    if (!std::exchange(moved, true))
        SQLiteQueryViewController::moveTextsOutOfUserDefaults(QBUserDefaults::standardUserDefaults());
}

bool writeText(const QString& description, const QString& text)
{
    QBError folderError;
    const QString path = TabRecoveryFiles::queryTextPathFor(description, &folderError);
    QString reason = folderError.localizedDescription();
    bool kept = false;
    if (path.isEmpty())
        kept = false;
    else if (text.isEmpty())
        kept = !QFile::exists(path) || QFile::remove(path);
    else
        kept = TabRecoveryFiles::writePrivateFile(path, text.toUtf8(), &reason);
    if (!kept)
        QBLog(QStringLiteral("The query text of %1 could not be kept: %2").arg(description, reason));
    return kept;
}

} // namespace

void SQLiteQueryViewController::moveTextsOutOfUserDefaults(QBUserDefaults& defaults)
{
    const QString prefix = textKeyForDescription(QString());
    for (const QString& key : defaults.storedKeys()) {
        if (!key.startsWith(prefix))
            continue;
        const QString description = key.mid(prefix.size());
        const QString path = TabRecoveryFiles::queryTextPathFor(description);
        // A text written by this version is newer than the one left behind.
        if (path.isEmpty() || (!QFile::exists(path) && !writeText(description, defaults.stringForKey(key))))
            continue;
        defaults.removeObjectForKey(key);
    }
    defaults.synchronize();
}

QString SQLiteQueryViewController::storedText(const QString& description)
{
    moveEarlierTextsOnce();
    QFile file(TabRecoveryFiles::queryTextPathFor(description));
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return QString();
    // Never more than a text the tab keeps, whatever else lies there.
    return QString::fromUtf8(file.read(4 * (kMaximumStoredLength + 1)));
}

bool SQLiteQueryViewController::storeText(const QString& description, const QString& text)
{
    moveEarlierTextsOnce();
    if (text.size() > kMaximumStoredLength)
        return true;
    return writeText(description, text);
}

QString SQLiteQueryViewController::splitKeyForFileName(const QString& fileName)
{
    return kSavePrefix + fileName;
}

void SQLiteQueryViewController::loadView()
{
    QBQueryTabViewController::loadView();
    hideServerDropdown();
    m_splitAwaitsLayout = true;
    // What a loader would have put there had the tab been built at restore,
    // at once: nothing typed or run after the tab appears is replaced later.
    if (m_restoredText) {
        const QString text = std::exchange(m_restoredText, std::nullopt)->trimmed();
        setQueryText(text);
        setRowLimitOfQuery(0);
    }
}

QString SQLiteQueryViewController::currentQuery() const
{
    return m_restoredText ? *m_restoredText : QBQueryTabViewController::currentQuery();
}

std::shared_ptr<MorrowDBC> SQLiteQueryViewController::currentDbc() const
{
    return m_document ? m_document->dbc() : nullptr;
}

void SQLiteQueryViewController::setSQLiteDocument(SQLiteDocument* document)
{
    disconnect(m_savedConnection);
    m_document = document;
    if (document)
        m_savedConnection = connect(document, &SQLiteDocument::savedToFile, this, &SQLiteQueryViewController::noteWriteBack);
    setDocument(document);
    setDbc(currentDbc());
}

void SQLiteQueryViewController::doUpdateCache()
{
    // An editor not built yet has changed nothing: the stored text stays as it is.
    if (m_restoredText)
        return;
    const std::shared_ptr<MorrowDBC> dbc = currentDbc();
    const QString description = dbc ? dbc->description() : QString();
    if (description.isEmpty())
        return;
    storeText(description, currentQuery());
}

void SQLiteQueryViewController::restoredFromVersions()
{
    if (!m_document)
        return;
    const std::shared_ptr<MorrowDBC> dbc = currentDbc();
    const QString description = dbc ? dbc->description() : QString();
    if (dbc && description.isEmpty())
        return;
    // Nothing saved yet: an empty editor.
    const QString text = dbc ? storedText(description) : QString();
    if (!isViewLoaded()) {
        m_restoredText = text;
        return;
    }
    setQueryLoader(std::make_shared<MorrowStaticQueryLoader>(text), false);
}

void SQLiteQueryViewController::focusQuery()
{
    if (!m_hasCalledFocus) {
        if (const std::shared_ptr<MorrowDBC> dbc = currentDbc()) {
            const QList<MorrowQueryHistoryEntry> history =
                MorrowQueryHistoryHelper::sharedInstance().queryHistoryForConnection(dbc->connectionId());
            if (!history.isEmpty() && !history.first().query().isEmpty())
                setCurrentQuery(history.first().query());
        }
        m_hasCalledFocus = true;
    }
    QBQueryTabViewController::focusQuery();
}

void SQLiteQueryViewController::hasReceivedFocus()
{
    m_allowStoreSplitViewResize = false;
    if (m_document) {
        const QString fileName = QFileInfo(m_document->fileURL().toLocalFile()).fileName();
        const QVariant split = QBUserDefaults::standardUserDefaults().objectForKey(splitKeyForFileName(fileName));
        restoreSplitViewSize(split);
        // A tab built as it came forward lays its panes out on the next turn,
        // which would spread them anew: the split is restored again once
        // they have their sizes, unless a run has taken the results meanwhile.
        if (std::exchange(m_splitAwaitsLayout, false)) {
            QPointer<SQLiteQueryViewController> tab(this);
            QTimer::singleShot(0, this, [tab, split] {
                if (tab && !tab->isRunning() && !tab->hasResults())
                    tab->restoreSplitViewSize(split);
            });
        }
    }
    // Restoring the split must not store the position it produces.
    QPointer<SQLiteQueryViewController> self(this);
    QTimer::singleShot(1500, this, [self] {
        if (self)
            self->m_allowStoreSplitViewResize = true;
    });
}

void SQLiteQueryViewController::storeSplitViewPosition(QBQuerySplitView* splitView)
{
    if (!m_allowStoreSplitViewResize || !m_document || !m_document->fileURL().isLocalFile())
        return;
    double value = 0;
    if (areResultsVisible() && splitView && !splitView->sizes().isEmpty())
        value = splitView->sizes().first();
    const QString fileName = QFileInfo(m_document->fileURL().toLocalFile()).fileName();
    QBUserDefaults& defaults = QBUserDefaults::standardUserDefaults();
    defaults.setDouble(value, splitKeyForFileName(fileName));
    defaults.synchronize();
}

void SQLiteQueryViewController::initializeMenu(QBTextView*, QMenu*)
{
    // Only what the text view puts there itself.
}


// A statement the tab reports as completed changed only the working copy:
// the change is in the file once the document has written it back. A
// write-back that fails is said in the tab's messages too, so the tab never
// leaves a failed write standing as a success.
void SQLiteQueryViewController::noteWriteBack(bool saved)
{
    const QBError error = saved || !m_document ? QBError() : m_document->lastSaveError();
    if (isRunning()) {
        m_failedDuringRun = error;
        return;
    }
    if (!m_runAwaitingWriteBack)
        return;
    m_runAwaitingWriteBack = false;
    if (!saved)
        sayWriteBackFailed(error);
}

void SQLiteQueryViewController::noteRunFinished()
{
    if (!m_failedDuringRun.isNull()) {
        sayWriteBackFailed(std::exchange(m_failedDuringRun, QBError()));
        m_runAwaitingWriteBack = false;
        return;
    }
    m_runAwaitingWriteBack = true;
}

void SQLiteQueryViewController::sayWriteBackFailed(const QBError& error)
{
    const QString file = m_document ? QFileInfo(m_document->fileURL().toLocalFile()).fileName() : QString();
    const QString reason = error.isNull() ? QString() : QStringLiteral(": %1").arg(error.localizedDescription());
    if (QBQueryTabResultsViewController* results = queryTabResultsViewController())
        results->appendLateFailure(
        QStringLiteral("The changes were not written to “%1”%2").arg(file, reason));
}

#include "moc_SQLiteQueryViewController.cpp"
