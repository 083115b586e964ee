#include "SQLDocument.h"

#include "Dialogs/QBDialogProvider.h"
#include "Documents/Document.h"
#include "Documents/MainTabViewController.h"
#include "Documents/MorrowAppStateHelper.h"
#include "Tabs/TabRecoveryFiles.h"
#include "Documents/QBDocumentController.h"
#include "Documents/QBScriptTabViewController.h"
#include "Tabs/TabModel.h"
#include "Tabs/TabViewController.h"
#include "Query/QBQueryTabResultsViewController.h"
#include "Query/QBQueryTabViewController.h"
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>
#include <QUuid>

#include <atomic>

namespace {

long untitledCounter = 0;

// Whether a tab of an open main window shows that title.
bool isTabTitleShown(const QString& title)
{
    QBDocumentController* controller = QBDocumentController::sharedDocumentController();
    if (!controller)
        return false;
    for (QObject* object : controller->documents()) {
        auto* window = qobject_cast<Document*>(object);
        if (!window || window->hasClosed() || !window->mainTabController())
            continue;
        for (const TabDocument* tab : window->mainTabController()->tabDocuments()) {
            if (tab->tabTitleWithoutEditedMark() == title)
                return true;
        }
    }
    return false;
}

quint64 nextEditRevision()
{
    static std::atomic<quint64> revision{0};
    return ++revision;
}

SQLDocument::TabFactory& tabFactory()
{
    static SQLDocument::TabFactory factory;
    return factory;
}

QString orNil(const QUrl& url)
{
    return url.isEmpty() ? QStringLiteral("<nil>") : url.toString();
}

} // namespace

SQLDocument::SQLDocument(QObject* parent)
    : TabDocument(parent)
    , m_autosaveTimer(new QTimer(this))
    , m_editRevision(nextEditRevision())
{
    m_autosaveTimer->setSingleShot(true);
    m_autosaveTimer->setInterval(autosaveDelayMs);
    connect(m_autosaveTimer, &QTimer::timeout, this, [this] {
        QBError error;
        if (!autosave(&error))
            QBLog(QStringLiteral("Autosave failed: %1").arg(error.localizedDescription()));
    });
    // An autosave still waiting is made before the application ends.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        m_quitting = true;
        if (!m_autosaveTimer->isActive())
            return;
        m_autosaveTimer->stop();
        QBError error;
        if (!autosave(&error))
            QBLog(QStringLiteral("Autosave failed: %1").arg(error.localizedDescription()));
    });
    const QString name = QStringLiteral("Temp-%1.sql").arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    m_autosaveURL = QUrl::fromLocalFile(QDir(TabRecoveryFiles::recoverPathBaseDirectory()).filePath(name));
}

SQLDocument::~SQLDocument() = default;

SQLDocument* SQLDocument::makeForURL(const QUrl& url, QBError* error)
{
    const QFileInfo info(url.toLocalFile());
    if (info.isDir()) {
        const QBError refused = QBError::withDescription(QStringLiteral("NSCocoaErrorDomain"), 262,
                                                         QStringLiteral("File packages are not supported."));
        QBLogHelper::sharedInstance().logError(
            refused, QVariantMap{{QStringLiteral("path"), info.fileName().isEmpty() ? QStringLiteral("<unknown>") : info.fileName()},
                                 {QStringLiteral("type"), QStringLiteral("SQLDocument")}});
        QBSetError(error, refused);
        return nullptr;
    }
    auto* document = new SQLDocument();
    document->m_autosaveURL = QUrl();
    document->setFileURL(url);
    return document;
}

QString SQLDocument::titleForUntitledDocument(bool)
{
    // Restored tabs keep the titles of the last run, whose count started at 1
    // too: a number such a tab shows is passed over, so no two tabs share a title.
    QString title;
    do
        title = QStringLiteral("Untitled %1.sql").arg(++untitledCounter);
    while (isTabTitleShown(title));
    return title;
}

bool SQLDocument::autosavesInPlace()
{
    return !MorrowApplicationPreferences::sharedInstance().disableAutosaveFiles();
}

void SQLDocument::setTabFactory(TabFactory factory)
{
    tabFactory() = std::move(factory);
}

TabViewController* SQLDocument::makeTabViewController()
{
    TabViewController* controller = tabFactory() ? tabFactory()() : nullptr;
    if (!controller)
        controller = new QBScriptTabViewController();
    connect(controller, &TabViewController::queryChanged, this, &SQLDocument::queryTextDidChange);
    return controller;
}

void SQLDocument::queryTextDidChange()
{
    // Typing marks the document; returning to the saved text clears it.
    if (!tabViewController())
        return;
    m_editRevision = nextEditRevision();
    const bool differs = tabViewController()->currentQuery() != m_savedText;
    if (differs != (TabDocument::isDocumentEdited()))
        updateChangeCount(differs ? ChangeType::Done : ChangeType::Cleared);
    if (tabViewController()->tabModel())
        tabViewController()->tabModel()->setIsEdited(isDocumentEdited());
    if (autosavesInPlace())
        m_autosaveTimer->start();
}

QString SQLDocument::displayName() const
{
    if (tabViewController() && tabViewController()->tabModel() && !tabViewController()->tabModel()->title().isEmpty())
        return tabViewController()->tabModel()->title();
    return TabDocument::displayName();
}

QUrl SQLDocument::autosavedContentsFileURL() const
{
    if (!m_autosaveURL.path().isEmpty())
        return m_autosaveURL;
    return fileURL();
}

void SQLDocument::setFileURL(const QUrl& url)
{
    if (m_ignoreNextSetFileURL) {
        QBLog(QStringLiteral("setFileURL called (%1) but ignored.").arg(orNil(url)));
        m_ignoreNextSetFileURL = false;
        return;
    }
    QBLog(QStringLiteral("setFileURL called (%1).").arg(orNil(url)));
    const QString previousCopy = recoveryCopyPath();
    TabDocument::setFileURL(url);
    // A renamed file keeps its unsaved text.
    const QString copy = recoveryCopyPath();
    if (!previousCopy.isEmpty() && previousCopy != copy && QFileInfo::exists(previousCopy)) {
        if (!copy.isEmpty())
            QFile::remove(copy);
        if (copy.isEmpty() || !QFile::rename(previousCopy, copy))
            QBLog(QStringLiteral("The recovery copy %1 stays where it was.").arg(previousCopy));
    }
    // A Save As or a rename: the next launch restores the tab from the file
    // it names now.
    if (auto* queryTab = qobject_cast<QBQueryTabViewController*>(tabViewController()))
        queryTab->updateCachedQuery();
    QBLog(QStringLiteral("setFileURL finished"));
}

bool SQLDocument::isDocumentEdited() const
{
    if (!TabDocument::isDocumentEdited())
        return false;
    if (!fileURL().isEmpty())
        return true;
    return tabViewController() && !tabViewController()->currentQuery().isEmpty();
}

QString SQLDocument::recoveryCopyPathFor(const QString& filePath)
{
    return TabRecoveryFiles::recoveryCopyPathFor(filePath);
}

QString SQLDocument::recoveryCopyPath() const
{
    const QString path = fileURL().toLocalFile();
    return path.isEmpty() ? QString() : recoveryCopyPathFor(path);
}

void SQLDocument::removeRecoveryCopy() const
{
    const QString copy = recoveryCopyPath();
    if (!copy.isEmpty() && QFileInfo::exists(copy) && !QFile::remove(copy))
        QBLog(QStringLiteral("Could not delete the recovery copy %1.").arg(copy));
}

void SQLDocument::offerRecoveredText(const QString& recovered)
{
    m_offeringRecoveredText = true;
    QBAlert alert;
    alert.messageText = tr("“%1” has changes that were not saved when Morrow Bench last ended.")
                            .arg(QFileInfo(fileURL().toLocalFile()).fileName());
    alert.informativeText = tr("The file is as you last saved it. Restore Changes puts the recovered text in the "
                               "editor, where you can review and save it; Discard Changes deletes the recovered text.");
    alert.buttons = {tr("Restore Changes"), tr("Discard Changes")};
    // Escape keeps the recovered text: nothing is lost without a choice.
    alert.cancelButton = 0;
    alert.destructiveButton = 1;
    QPointer<SQLDocument> self(this);
    QBDialogProvider::shared().beginAlert(windowForSheet(), alert, [self, recovered](int response) {
        if (!self)
            return;
        self->m_offeringRecoveredText = false;
        if (response == QBAlertSecondButtonReturn) {
            self->removeRecoveryCopy();
            return;
        }
        if (!self->tabViewController())
            return;
        // The recovered text is unsaved work until it is saved or discarded:
        // the tab and the close and quit questions count it as such.
        self->tabViewController()->replaceQueryTextAsEdit(recovered);
    });
}

void SQLDocument::saveDocument()
{
    m_autosaveTimer->stop();
    QBError error;
    if (!autosave(&error))
        QBLog(QStringLiteral("Autosave failed: %1").arg(error.localizedDescription()));
}

void SQLDocument::canCloseDocument(const std::function<void(bool shouldClose)>& answer)
{
    if (fileURL().isEmpty() && (!tabViewController() || tabViewController()->currentQuery().isEmpty())) {
        QBLog(QStringLiteral("canCloseDocumentWithDelegate setting NSChangeCleared to empty."));
        updateChangeCount(ChangeType::Cleared);
    }
    TabDocument::canCloseDocument(answer);
}

QByteArray SQLDocument::dataOfType(const QString&) const
{
    return tabViewController() ? tabViewController()->currentQuery().toUtf8() : QByteArray();
}

bool SQLDocument::writeSafelyToURL(const QUrl& url, const QString& typeName, SaveOperation operation, QBError* error)
{
    QBLog(QStringLiteral("writeSafelyToURL entered. URL: %1. ofType: %2. forSaveOperation: %3. Local URL is: %4.")
              .arg(orNil(url), typeName.isEmpty() ? QStringLiteral("<nil>") : typeName)
              .arg(int(operation))
              .arg(orNil(fileURL())));
    if (!MorrowAppStateHelper::sharedInstance().hasRestoredState()) {
        QBSetError(error, QBError::withDescription(QString(), 0, QStringLiteral("Cannot save until state has been restored.")));
        return false;
    }
    if (typeName != QStringLiteral("SQLDocument")) {
        QBLog(QStringLiteral("writeSafelyToURL entered with invalid typeName: %1").arg(typeName));
        QBSetError(error, QBError::withDescription(QString(), 0, QStringLiteral("Invalid typeName")));
        return false;
    }
    QUrl target = url;
    if (fileURL().isEmpty() && (operation == SaveOperation::AutosaveAs || operation == SaveOperation::AutosaveElsewhere)) {
        QBLog(QStringLiteral("writeSafelyToURL - no self.fileURL && (NSAutosaveAsOperation || NSAutosaveElsewhereOperation)"));
        target = autosavedContentsFileURL();
        m_ignoreNextSetFileURL = true;
    }
    const QString path = target.toLocalFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    const QByteArray data = dataOfType(typeName);
    bool success = file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
    QBLog(QStringLiteral("writeSafelyToURL - finished super writeSafelyToURL. Success: %1")
              .arg(success ? QStringLiteral("YES") : QStringLiteral("NO")));
    // The file as this document left it, for the next write in place.
    if (success && (target == fileURL() || operation == SaveOperation::SaveAs))
        m_fileState = fileStateOf(path);
    if (!success) {
        const QString description = file.errorString().isEmpty() ? QStringLiteral("(unknown error)") : file.errorString();
        QBLog(QStringLiteral("Had an error saving to file: %1").arg(description));
        QBSetError(error, QBError::withDescription(QStringLiteral("NSCocoaErrorDomain"), 512, description));
    }
    return success;
}

bool SQLDocument::saveToFile(QString* errorMessage)
{
    if (fileURL().isEmpty()) {
        if (errorMessage)
            *errorMessage = tr("The script has no file yet.");
        return false;
    }
    QBError error;
    if (!saveToURL(fileURL(), SaveOperation::Save, &error)) {
        if (errorMessage)
            *errorMessage = error.localizedDescription();
        return false;
    }
    return true;
}

bool SQLDocument::saveToURL(const QUrl& url, SaveOperation operation, QBError* error)
{
    QBLog(QStringLiteral("Calling saveToUrl: %1, type: %2 saveOperation: %3").arg(orNil(url), typeName()).arg(int(operation)));
    // The text is in the file now: the copy kept for it has served its purpose.
    const QString previousCopy = recoveryCopyPath();
    if (!writeSafelyToURL(url, typeName(), operation, error))
        return false;
    if (operation == SaveOperation::Save || operation == SaveOperation::SaveAs) {
        if (tabViewController())
            tabViewController()->endTypingRun();
        if (!previousCopy.isEmpty())
            QFile::remove(previousCopy);
        QFile::remove(recoveryCopyPathFor(url.toLocalFile()));
    }
    m_savedText = tabViewController() ? tabViewController()->currentQuery() : QString();
    if (operation == SaveOperation::SaveAs && !url.isEmpty()) {
        setFileURL(url);
        // The script has a file now: its untitled copy has served its purpose.
        const QString copy = m_autosaveURL.toLocalFile();
        if (!copy.isEmpty() && QFileInfo::exists(copy))
            QFile::remove(copy);
        m_autosaveURL = QUrl();
    }
    updateChangeCount(ChangeType::Cleared);
    if (tabViewController() && tabViewController()->tabModel()) {
        tabViewController()->tabModel()->setTitle(QFileInfo(url.toLocalFile()).fileName());
        tabViewController()->tabModel()->setIsEdited(false);
    }
    if (auto* queryTab = qobject_cast<QBQueryTabViewController*>(tabViewController()))
        queryTab->markCurrentQueryAsClean();
    return true;
}

void SQLDocument::saveWithCompletion(const std::function<void(bool saved)>& completion)
{
    if (fileURL().isEmpty()) {
        saveDocumentAs(completion);
        return;
    }
    if (fileChangedElsewhere()) {
        askAboutOutsideChange(completion);
        return;
    }
    TabDocument::saveWithCompletion(completion);
}

std::optional<SQLDocument::FileState> SQLDocument::fileStateOf(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return std::nullopt;
    return FileState{info.size(), info.lastModified()};
}

bool SQLDocument::fileChangedElsewhere() const
{
    const std::optional<FileState> now = fileStateOf(fileURL().toLocalFile());
    // A file that is gone holds nothing of anyone's to write over; one this
    // document never read (its text still loading) is someone else's.
    return now && (!m_fileState || *now != *m_fileState);
}

void SQLDocument::askAboutOutsideChange(const std::function<void(bool saved)>& completion)
{
    const QString path = fileURL().toLocalFile();
    QBLog(QStringLiteral("%1 was changed by another program; the script is not written over it.").arg(path));
    QBAlert alert;
    alert.messageText = tr("“%1” was changed by another program.").arg(QFileInfo(path).fileName());
    alert.informativeText = tr("Your changes to the script have not been written to it. Save them to another file and "
                               "leave the file as the other program left it, or overwrite the other program's changes "
                               "with yours.");
    alert.buttons = {tr("Save Mine Elsewhere…"), tr("Overwrite Theirs"), tr("Cancel")};
    alert.cancelButton = 2;
    alert.destructiveButton = 1;
    QPointer<SQLDocument> self(this);
    QBDialogProvider::shared().beginAlert(windowForSheet(), alert, [self, path, completion](int response) {
        if (!self) {
            if (completion)
                completion(false);
            return;
        }
        if (response == QBAlertFirstButtonReturn) {
            const QFileInfo info(path);
            self->saveDocumentAs(completion, info.completeBaseName() + QStringLiteral(" (mine).") + info.suffix());
        } else if (response == QBAlertSecondButtonReturn) {
            // The user chose: the file as it is now is the one written over.
            self->m_fileState = fileStateOf(path);
            self->TabDocument::saveWithCompletion(completion);
        } else if (completion) {
            completion(false);
        }
    });
}

void SQLDocument::saveDocumentAs(const std::function<void(bool saved)>& completion, const QString& proposedName)
{
    QBLog(QStringLiteral("SQLDocument saveDocumentAs:"));
    QBLog(QStringLiteral("SQLDocument::prepareSavePanel entered"));
    QBSavePanelOptions options;
    options.nameFieldValue = proposedName.isEmpty() ? proposedSaveName() : proposedName;
    options.directory = fileURL().isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                            : QFileInfo(fileURL().toLocalFile()).absolutePath();
    options.allowedExtensions = {QStringLiteral("sql")};
    options.allowsOtherFileTypes = true;
    QBLog(QStringLiteral("SQLDocument::prepareSavePanel exit with result: YES"));
    QPointer<SQLDocument> self(this);
    QBDialogProvider::shared().beginSavePanel(windowForSheet(), options, [self, completion](const QString& path) {
        if (!self || path.isEmpty()) {
            if (completion)
                completion(false);
            return;
        }
        QBError error;
        if (!self->saveToURL(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()), SaveOperation::SaveAs, &error)) {
            QBAlert failed;
            failed.style = QBAlert::Style::Critical;
            failed.messageText = tr("The document could not be saved.");
            failed.informativeText = error.localizedDescription();
            failed.buttons = {tr("OK")};
            QBDialogProvider::shared().beginAlert(self->windowForSheet(), failed, {});
            if (completion)
                completion(false);
            return;
        }
        if (completion)
            completion(true);
    });
}

void SQLDocument::customSaveDocument()
{
    QBLog(QStringLiteral("SQLDocument customSaveDocument:"));
    saveWithCompletion({});
}

void SQLDocument::customSaveDocumentAs()
{
    QBLog(QStringLiteral("SQLDocument customSaveDocumentAs:"));
    saveDocumentAs();
}

bool SQLDocument::autosave(QBError* error)
{
    if (!autosavesInPlace())
        return true;
    const bool edited = TabDocument::isDocumentEdited();
    if (fileURL().isEmpty()) {
        if (!edited)
            return true;
        const bool written = writeSafelyToURL(m_autosaveURL, typeName(), SaveOperation::AutosaveElsewhere, error);
        // The platform would now adopt the copy as the file; the script stays untitled.
        setFileURL(autosavedContentsFileURL());
        return written;
    }
    if (m_offeringRecoveredText)
        return true;
    // Typed back to the saved text: nothing is left to recover.
    if (!edited) {
        removeRecoveryCopy();
        return true;
    }
    if (!MorrowAppStateHelper::sharedInstance().hasRestoredState()) {
        QBSetError(error, QBError::withDescription(QString(), 0, QStringLiteral("Cannot save until state has been restored.")));
        return false;
    }
    QString message;
    if (!TabRecoveryFiles::writePrivateFile(recoveryCopyPath(), dataOfType(typeName()), &message)) {
        QBLog(QStringLiteral("Could not write the recovery copy of %1: %2").arg(fileURL().toLocalFile(), message));
        QBSetError(error, QBError::withDescription(QStringLiteral("NSCocoaErrorDomain"), 512, message));
        return false;
    }
    return true;
}

QString SQLDocument::proposedSaveName() const
{
    if (!fileURL().isEmpty())
        return QFileInfo(fileURL().toLocalFile()).fileName();
    const QString title = tabTitleWithoutEditedMark();
    return title.endsWith(QStringLiteral(".sql")) ? title : title + QStringLiteral(".sql");
}

void SQLDocument::close()
{
    if (isClosed())
        return;
    m_autosaveTimer->stop();
    if (tabViewController())
        tabViewController()->cleanup();
    // A tab closed by the user leaves nothing to recover; one still open at
    // the quit keeps its unsaved text for the next start.
    if (!m_quitting && !m_offeringRecoveredText)
        removeRecoveryCopy();
    const QString copy = m_autosaveURL.toLocalFile();
    if (!copy.isEmpty() && QFileInfo::exists(copy))
        QFile::remove(copy);
    TabDocument::close();
}

void SQLDocument::loadQueryFromFileIfNeeded()
{
    const QString path = fileURL().toLocalFile();
    if (path.isEmpty())
        return;
    QPointer<SQLDocument> self(this);
    const QString copy = recoveryCopyPath();
    QBDispatch::globalQueue()->async([self, path, copy] {
        // Taken before the read: a change made while reading shows later as
        // a change, never as the text read.
        const std::optional<FileState> state = fileStateOf(path);
        QString text;
        QString errorMessage;
        const bool read = readScriptFile(path, &text, &errorMessage);
        QString recovered;
        QString recoveryError;
        const bool hasCopy = QFileInfo::exists(copy) && readScriptFile(copy, &recovered, &recoveryError);
        fc_executeOnMainThread([self, read, text, errorMessage, state, hasCopy, recovered] {
            if (!self || !self->tabViewController())
                return;
            if (read)
                self->m_fileState = state;
            self->m_savedText = read ? text : QString();
            self->tabViewController()->setQueryText(read ? text : QStringLiteral("-- %1").arg(SQLEscaper::commentText(errorMessage)));
            // The text as loaded is the bottom of the undo history: undoing
            // never goes back to the empty tab it replaced.
            self->tabViewController()->clearUndoHistory();
            self->updateChangeCount(ChangeType::Cleared);
            if (hasCopy && read && recovered == text)
                self->removeRecoveryCopy();
            else if (hasCopy)
                self->offerRecoveredText(recovered);
            Q_EMIT self->queryLoaded();
        });
    });
}

bool SQLDocument::readScriptFile(const QString& path, QString* text, QString* errorMessage, QByteArray* bytes)
{
    const QFileInfo info(path);
    // Only regular files: a FIFO or a device would never end.
    if (!info.isFile()) {
        *errorMessage = QStringLiteral("%1 is not a regular file.").arg(path);
        return false;
    }
    if (info.size() > maximumScriptSize) {
        *errorMessage = QStringLiteral("%1 is larger than %2 MB.").arg(path).arg(maximumScriptSize / (1024 * 1024));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *errorMessage = file.errorString();
        return false;
    }
    const QByteArray data = file.read(maximumScriptSize + 1);
    if (data.size() > maximumScriptSize) {
        *errorMessage = QStringLiteral("%1 is larger than %2 MB.").arg(path).arg(maximumScriptSize / (1024 * 1024));
        return false;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(data);
    if (utf8.hasError()) {
        QStringDecoder windows1252("windows-1252");
        decoded = windows1252.isValid() ? QString(windows1252.decode(data)) : QString::fromLatin1(data);
    }
    *text = decoded;
    if (bytes)
        *bytes = data;
    return true;
}

bool SQLDocument::areResultsVisible() const
{
    const TabViewController* tab = tabViewController();
    return tab && tab->areResultsVisible();
}

void SQLDocument::toggleResults()
{
    if (TabViewController* tab = tabViewController())
        tab->setResultsVisible(!tab->areResultsVisible());
}

TabResultsArea* SQLDocument::resultsArea() const
{
    const auto* tab = qobject_cast<const QBQueryTabViewController*>(tabViewController());
    return tab ? tab->queryTabResultsViewController() : nullptr;
}

bool SQLDocument::hasResults() const
{
    const auto* tab = qobject_cast<const QBQueryTabViewController*>(tabViewController());
    return tab && tab->hasResults();
}

#include "moc_SQLDocument.cpp"
