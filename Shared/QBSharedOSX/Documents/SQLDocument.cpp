#include "SQLDocument.h"
#include "Editor/QBLoadingKeyHolder.h"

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
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/SQL/QBScriptFileReader.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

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

QByteArray sha256Of(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// Restore questions waiting for the one shown, and the document showing it
// (null when none is shown, or its document went without an answer).
std::deque<std::function<void()>>& waitingRecoveryQuestions()
{
    static std::deque<std::function<void()>> waiting;
    return waiting;
}

QPointer<SQLDocument>& recoveryQuestionAsker()
{
    static QPointer<SQLDocument> asker;
    return asker;
}

// The recovery copy and the record beside it go together.
void removeRecoveryCopyAt(const QString& copy)
{
    if (copy.isEmpty())
        return;
    if (QFileInfo::exists(copy) && !QFile::remove(copy))
        QBLog(QStringLiteral("Could not delete the recovery copy %1.").arg(copy));
    QFile::remove(SQLDocument::recoveryRecordPathFor(copy));
}

// The editor keeps "\n" between lines whatever the file had.
QString withEditorLineEnds(QString text)
{
    // A long script without a CR is not copied.
    if (!text.contains(u'\r'))
        return text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// The first lines of a file when its first bytes are ASCII, which reads as
// the same text in UTF-8, Windows-1252 and Latin-1 alike (and has no byte
// of a mark nor a NUL); empty otherwise. A screen's worth and more.
QString scriptFileStart(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray start = file.read(16 * 1024);
    const bool ascii = std::all_of(start.cbegin(), start.cend(), [](char c) { return c > 0; });
    const qsizetype lineEnd = start.lastIndexOf('\n');
    if (!ascii || lineEnd < 0)
        return QString();
    return QString::fromLatin1(start.left(lineEnd + 1));
}

std::atomic<qint64>& maximumScriptSizeSetting()
{
    static std::atomic<qint64> bytes{SQLDocument::defaultMaximumScriptSize};
    return bytes;
}

// A file's size as a file manager shows it.
QString scriptSizeText(qint64 bytes)
{
    return QLocale::system().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

} // namespace

qint64 SQLDocument::maximumScriptSize()
{
    return maximumScriptSizeSetting().load();
}

void SQLDocument::setMaximumScriptSize(qint64 bytes)
{
    maximumScriptSizeSetting() = bytes > 0 ? bytes : defaultMaximumScriptSize;
}

SQLDocument::SQLDocument(QObject* parent)
    : TabDocument(parent)
    , m_autosaveTimer(new QTimer(this))
    , m_editRevision(nextEditRevision())
{
    m_autosaveTimer->setSingleShot(true);
    m_autosaveTimer->setInterval(autosaveDelayMs);
    connect(m_autosaveTimer, &QTimer::timeout, this, [this] {
        QBError error;
        if (!autosaveInBackground() && !autosave(&error))
            QBLog(QStringLiteral("Autosave failed: %1").arg(error.localizedDescription()));
    });
    // An autosave still waiting is made before the application ends, and
    // one being written is finished.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        m_quitting = true;
        settleRecoveryWrites();
        if (!m_autosaveTimer->isActive())
            return;
        m_autosaveTimer->stop();
        QBError error;
        if (!autosave(&error))
            QBLog(QStringLiteral("Autosave failed: %1").arg(error.localizedDescription()));
    });
    // Another program may have changed or deleted the file while the user
    // was in it.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                checkFileOnDisk();
        });
    const QString name = QStringLiteral("Temp-%1.sql").arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    // Without a usable folder there is no copy, never one beside the program.
    const QString folder = TabRecoveryFiles::recoverPathBaseDirectory();
    if (!folder.isEmpty())
        m_autosaveURL = QUrl::fromLocalFile(QDir(folder).filePath(name));
}

SQLDocument::~SQLDocument()
{
    settleRecoveryWrites();
}

void SQLDocument::settleRecoveryWrites() const
{
    if (m_recoveryWrites)
        m_recoveryWrites->sync([] {});
}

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

void SQLDocument::takeSavedText()
{
    // One copy of a long script's text, shared with the query tab's clean
    // text, against which a key compares only what it changed.
    if (auto* queryTab = qobject_cast<QBQueryTabViewController*>(tabViewController())) {
        queryTab->markCurrentQueryAsClean();
        m_savedText = queryTab->cleanQueryText();
    } else {
        m_savedText = tabViewController() ? tabViewController()->currentQuery() : QString();
    }
}

void SQLDocument::queryTextDidChange()
{
    // Typing marks the document; returning to the saved text clears it.
    if (!tabViewController())
        return;
    m_editRevision = nextEditRevision();
    const bool differs = !tabViewController()->queryTextIs(m_savedText);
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
    settleRecoveryWrites();
    const QString previousCopy = recoveryCopyPath();
    TabDocument::setFileURL(url);
    // A renamed file keeps its unsaved text.
    const QString copy = recoveryCopyPath();
    if (!previousCopy.isEmpty() && previousCopy != copy && QFileInfo::exists(previousCopy)) {
        if (!copy.isEmpty())
            QFile::remove(copy);
        QFile::remove(recoveryRecordPathFor(copy));
        if (copy.isEmpty() || !QFile::rename(previousCopy, copy))
            QBLog(QStringLiteral("The recovery copy %1 stays where it was.").arg(previousCopy));
        else
            QFile::rename(recoveryRecordPathFor(previousCopy), recoveryRecordPathFor(copy));
    }
    // A Save As or a rename: the next launch restores the tab from the file
    // it names now.
    if (auto* queryTab = qobject_cast<QBQueryTabViewController*>(tabViewController()))
        queryTab->updateCachedQuery();
    QBLog(QStringLiteral("setFileURL finished"));
}

bool SQLDocument::isDocumentEdited() const
{
    // The file is gone: the tab holds the only copy of its text.
    if (m_fileDeleted && tabViewController() && !tabViewController()->currentQuery().isEmpty())
        return true;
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

QString SQLDocument::recoveryRecordPathFor(const QString& copyPath)
{
    if (copyPath.isEmpty())
        return QString();
    const QFileInfo copy(copyPath);
    return copy.dir().filePath(copy.completeBaseName() + QStringLiteral(".origin"));
}

void SQLDocument::removeRecoveryCopy() const
{
    settleRecoveryWrites();
    removeRecoveryCopyAt(recoveryCopyPath());
}

QByteArray SQLDocument::recoveryRecord() const
{
    // Restored text made from an older file keeps that file's record: a
    // second unclean end still knows the file changed under it.
    if (m_restoredOverOutsideChange && !m_restoredRecord.isEmpty())
        return m_restoredRecord;
    QJsonObject record;
    if (m_fileState && !m_fileDigest.isEmpty()) {
        record.insert(QStringLiteral("size"), double(m_fileState->size));
        record.insert(QStringLiteral("modified"), m_fileState->modified.toUTC().toString(Qt::ISODateWithMs));
        record.insert(QStringLiteral("sha256"), QString::fromLatin1(m_fileDigest));
    } else {
        record.insert(QStringLiteral("missing"), true);
    }
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

bool SQLDocument::asksRecoveryQuestion() const
{
    if (m_offeringRecoveredText || m_offeredRecoveredText)
        return true;
    const QString copy = recoveryCopyPath();
    return m_loading && !copy.isEmpty() && QFileInfo::exists(copy);
}

void SQLDocument::offerRecoveredText(const QString& recovered, RecordedFile file, const QByteArray& record)
{
    m_offeringRecoveredText = true;
    m_offeredRecoveredText = true;
    // One question at a time, however many scripts a start restores: the
    // others wait for the answer to the one shown.
    QPointer<SQLDocument> self(this);
    waitingRecoveryQuestions().push_back([self, recovered, file, record] {
        if (!self || self->isClosed()) {
            askNextRecoveryQuestion();
            return;
        }
        self->askAboutRecoveredText(recovered, file, record);
    });
    if (!recoveryQuestionAsker())
        askNextRecoveryQuestion();
}

void SQLDocument::askNextRecoveryQuestion()
{
    recoveryQuestionAsker() = nullptr;
    if (waitingRecoveryQuestions().empty())
        return;
    const std::function<void()> ask = waitingRecoveryQuestions().front();
    waitingRecoveryQuestions().pop_front();
    ask();
}

void SQLDocument::askAboutRecoveredText(const QString& recovered, RecordedFile file, const QByteArray& record)
{
    recoveryQuestionAsker() = this;
    // In front of every other window, with the keyboard's focus: over the
    // Connections window too, which a start may show modal over the main
    // window (a question under it could only be reached with the mouse).
    QWidget* parent = windowForSheet();
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        parent = modal;
    if (parent) {
        parent->raise();
        parent->activateWindow();
    }
    QBAlert alert;
    alert.messageText = tr("“%1” has changes that were not saved when Morrow Bench last ended.")
                            .arg(QFileInfo(fileURL().toLocalFile()).fileName());
    const QString choices = tr("Restore Changes puts the recovered text in the editor, where you can review and save "
                               "it; Discard Changes deletes the recovered text.");
    switch (file) {
    case RecordedFile::Unchanged:
        alert.informativeText = tr("The file is as you last saved it. %1").arg(choices);
        break;
    case RecordedFile::Changed:
        alert.informativeText = tr("Another program changed the file after these changes were made: the editor shows "
                                   "the file as it is now. %1 Saving restored text asks before it writes over the other "
                                   "program's change.")
                                    .arg(choices);
        break;
    case RecordedFile::Unknown:
        alert.informativeText = tr("Morrow Bench cannot tell whether another program changed the file since. %1 Saving "
                                   "restored text asks before it writes over the file.")
                                    .arg(choices);
        break;
    }
    alert.buttons = {tr("Restore Changes"), tr("Discard Changes")};
    // Escape keeps the recovered text: nothing is lost without a choice.
    alert.cancelButton = 0;
    alert.destructiveButton = 1;
    QPointer<SQLDocument> self(this);
    QBDialogProvider::shared().beginAlert(parent, alert, [self, recovered, file, record](int response) {
        // The next question once this answer has done its work.
        const auto next = qScopeGuard([] { askNextRecoveryQuestion(); });
        if (!self)
            return;
        self->m_offeringRecoveredText = false;
        // The user goes on typing in the script the question was about.
        const auto focus = qScopeGuard([self] {
            if (self && self->tabViewController())
                if (QPlainTextEdit* editor = self->tabViewController()->queryEditor())
                    editor->setFocus(Qt::OtherFocusReason);
        });
        if (response == QBAlertSecondButtonReturn) {
            self->removeRecoveryCopy();
            self->releaseHeldKeys();
            return;
        }
        if (!self->tabViewController())
            return;
        if (file != RecordedFile::Unchanged) {
            self->m_restoredOverOutsideChange = true;
            self->m_restoredRecord = record;
        }
        // The recovered text is unsaved work until it is saved or discarded:
        // the tab and the close and quit questions count it as such.
        self->tabViewController()->replaceQueryTextAsEdit(recovered);
        self->releaseHeldKeys();
        self->updateFileStatus();
    });
}

void SQLDocument::releaseHeldKeys()
{
    if (auto* holder = m_heldKeys) {
        m_heldKeys = nullptr;
        holder->replay();
        holder->deleteLater();
    }
}

QString SQLDocument::closeQuestionInformativeText() const
{
    if (m_fileDeleted)
        return tr("Another program deleted the file: this tab holds the only copy of its text, which is lost if you "
                  "don’t save it.");
    return TabDocument::closeQuestionInformativeText();
}

void SQLDocument::updateFileStatus()
{
    TabViewController* tab = tabViewController();
    if (!tab || fileURL().isEmpty())
        return;
    QString notice;
    if (!m_readProblem.isEmpty())
        notice = m_readProblem;
    else if (!m_recoveryProblem.isEmpty())
        notice = tr("No recovery copy is kept: %1").arg(m_recoveryProblem);
    else if (m_fileDeleted)
        notice = tr("Deleted by another program: Save writes it again");
    else if (m_restoredOverOutsideChange || (isDocumentEdited() && fileChangedElsewhere()))
        notice = tr("Changed by another program: Save asks first");
    else if (m_fileFormat.mixedUtf8Line > 0)
        notice = tr("Not UTF-8 at line %1, though it holds UTF-8 text: read as %2, that text and any binary values "
                    "in it run changed")
                     .arg(QString::number(m_fileFormat.mixedUtf8Line), m_fileFormat.encodingName());
    else if (!m_fileFormat.sure && m_chosenEncoding.isEmpty())
        notice = tr("%1 is a guess: File ▸ Reopen with Encoding… reads the script in another")
                     .arg(m_fileFormat.encodingName());
    tab->setFileStatus(QStringLiteral("%1 · %2").arg(m_fileFormat.encodingName(), m_fileFormat.lineEndName()), notice);
}

void SQLDocument::checkFileOnDisk()
{
    const QString path = fileURL().toLocalFile();
    if (path.isEmpty() || !m_hasLoaded || m_loading || isLoadingText() || m_offeringRecoveredText || isClosed()
        || !tabViewController())
        return;
    const bool wasDeleted = m_fileDeleted;
    m_fileDeleted = !QFileInfo::exists(path);
    if (m_fileDeleted != wasDeleted) {
        QBLog(m_fileDeleted ? QStringLiteral("%1 was deleted by another program.").arg(path)
                            : QStringLiteral("%1 is back.").arg(path));
        if (TabModel* model = tabViewController()->tabModel())
            model->setIsEdited(isDocumentEdited());
        // The tab's title shows the mark of unsaved work.
        updateEditedMark();
        Q_EMIT editedChanged();
    }
    if (m_fileDeleted || (!wasDeleted && !fileChangedElsewhere()) || isDocumentEdited()) {
        // Unsaved text stays: the next save asks before it writes over the change.
        updateFileStatus();
        Q_EMIT fileChecked();
        return;
    }
    loadFromFile(LoadKind::OutsideChange);
}

void SQLDocument::saveDocument()
{
    // Keys typed while the text goes in are kept too: the rest of a text
    // read already goes in at once, and they follow.
    const auto* holder = m_heldKeys;
    if (isLoadingText() && holder && holder->holdsKeys())
        tabViewController()->finishLoadingQueryText();
    m_autosaveTimer->stop();
    QBError error;
    if (!autosave(&error))
        QBLog(QStringLiteral("Autosave failed: %1").arg(error.localizedDescription()));
}

void SQLDocument::canCloseDocument(const std::function<void(bool shouldClose)>& answer)
{
    // Keys typed while the text goes in are unsaved work: the rest goes in
    // at once, they follow, and the question, asked once the load is done,
    // counts them.
    const auto* holder = m_heldKeys;
    if ((m_loading || isLoadingText()) && holder && holder->holdsKeys()) {
        tabViewController()->finishLoadingQueryText();
        if (m_loading || isLoadingText()) {
            // The text, once read, goes in at once too.
            m_closeWaitsForLoad = true;
            const QPointer<SQLDocument> self(this);
            whenLoaded([self, answer] {
                if (self)
                    self->canCloseDocument(answer);
                else
                    answer(true);
            });
            return;
        }
    }
    // Deleted while the window had the focus: the question must know.
    if (m_hasLoaded && !m_fileDeleted && !fileURL().isEmpty() && !QFileInfo::exists(fileURL().toLocalFile()))
        checkFileOnDisk();
    if (fileURL().isEmpty() && (!tabViewController() || tabViewController()->currentQuery().isEmpty())) {
        QBLog(QStringLiteral("canCloseDocumentWithDelegate setting NSChangeCleared to empty."));
        updateChangeCount(ChangeType::Cleared);
    }
    TabDocument::canCloseDocument(answer);
}

QByteArray SQLDocument::dataOfType(const QString&) const
{
    // Still going in: the tab holds part of it, and the file's text is all of it.
    if (isLoadingText())
        return m_fileFormat.encode(withEditorLineEnds(m_savedText));
    return tabViewController() ? m_fileFormat.encode(tabViewController()->currentQuery()) : QByteArray();
}

bool SQLDocument::writeSafelyToURL(const QUrl& url, const QString& typeName, SaveOperation operation, QBError* error)
{
    QBLog(QStringLiteral("writeSafelyToURL entered. URL: %1. ofType: %2. forSaveOperation: %3. Local URL is: %4.")
              .arg(orNil(url), typeName.isEmpty() ? QStringLiteral("<nil>") : typeName, QString::number(int(operation)),
                   orNil(fileURL())));
    if (!MorrowAppStateHelper::sharedInstance().hasRestoredState()) {
        QBSetError(error, QBError::withDescription(QString(), 0, QStringLiteral("Cannot save until state has been restored.")));
        return false;
    }
    // Never part of the text: the saves wait for it to be whole.
    if (isLoadingText()) {
        QBSetError(error, QBError::withDescription(QStringLiteral("NSCocoaErrorDomain"), 512,
                                                   QStringLiteral("The script is still loading.")));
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
    bool representable = true;
    const QByteArray data =
        tabViewController() ? m_fileFormat.encode(tabViewController()->currentQuery(), &representable) : QByteArray();
    bool success = file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
    // A character the file's encoding lacks: the text went out as UTF-8,
    // which holds every character, and the file is UTF-8 from now on.
    if (success && !representable) {
        QBLog(QStringLiteral("The script has characters %1 lacks; it was written as UTF-8.").arg(m_fileFormat.encodingName()));
        m_fileFormat.encoding = ScriptFileFormat::Encoding::Utf8;
        m_fileFormat.byteOrderMark = false;
        m_fileFormat.mixedUtf8Line = 0;
    }
    QBLog(QStringLiteral("writeSafelyToURL - finished super writeSafelyToURL. Success: %1")
              .arg(success ? QStringLiteral("YES") : QStringLiteral("NO")));
    // The file as this document left it, for the next write in place.
    if (success && (target == fileURL() || operation == SaveOperation::SaveAs)) {
        m_fileState = fileStateOf(path);
        m_fileDigest = sha256Of(data);
        m_fileDeleted = false;
    }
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
    QBLog(QStringLiteral("Calling saveToUrl: %1, type: %2 saveOperation: %3")
              .arg(orNil(url), typeName(), QString::number(int(operation))));
    // The text is in the file now: the copy kept for it has served its purpose.
    settleRecoveryWrites();
    const QString previousCopy = recoveryCopyPath();
    // Saving a text that is the file's as it was read writes nothing: the
    // file stays byte for byte as it is, with its time.
    const bool unchanged = operation == SaveOperation::Save && url == fileURL() && !m_fileDeleted
                           && !m_restoredOverOutsideChange && tabViewController()
                           && tabViewController()->queryTextIs(m_savedText) && !fileChangedElsewhere()
                           && QFileInfo::exists(url.toLocalFile()) && MorrowAppStateHelper::sharedInstance().hasRestoredState();
    if (unchanged)
        QBLog(QStringLiteral("%1 is unchanged; it is not written.").arg(url.toLocalFile()));
    else if (!writeSafelyToURL(url, typeName(), operation, error))
        return false;
    if (operation == SaveOperation::Save || operation == SaveOperation::SaveAs) {
        if (tabViewController())
            tabViewController()->endTypingRun();
        removeRecoveryCopyAt(previousCopy);
        removeRecoveryCopyAt(recoveryCopyPathFor(url.toLocalFile()));
        m_restoredOverOutsideChange = false;
        m_restoredRecord.clear();
    }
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
    takeSavedText();
    updateFileStatus();
    return true;
}

void SQLDocument::saveWithCompletion(const std::function<void(bool saved)>& completion)
{
    if (isLoadingText()) {
        const QPointer<SQLDocument> self(this);
        whenLoaded([self, completion] {
            if (self)
                self->saveWithCompletion(completion);
            else if (completion)
                completion(false);
        });
        return;
    }
    if (fileURL().isEmpty()) {
        saveDocumentAs(completion);
        return;
    }
    if (fileChangedElsewhere() || m_restoredOverOutsideChange) {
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
            self->m_restoredOverOutsideChange = false;
            self->TabDocument::saveWithCompletion(completion);
        } else if (completion) {
            completion(false);
        }
    });
}

void SQLDocument::saveDocumentAs(const std::function<void(bool saved)>& completion, const QString& proposedName)
{
    if (isLoadingText()) {
        const QPointer<SQLDocument> self(this);
        whenLoaded([self, completion, proposedName] {
            if (self)
                self->saveDocumentAs(completion, proposedName);
            else if (completion)
                completion(false);
        });
        return;
    }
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
    // The text going in is the file's own: nothing to keep yet.
    if (!autosavesInPlace() || isLoadingText())
        return true;
    const bool edited = TabDocument::isDocumentEdited() || isDocumentEdited();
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
    // After the copy being written off the main thread: this one is newer.
    settleRecoveryWrites();
    QString message;
    QBError folderError;
    const QString copy = TabRecoveryFiles::recoveryCopyPathFor(fileURL().toLocalFile(), &folderError);
    if (copy.isEmpty())
        message = folderError.localizedDescription();
    // The record first: a copy is never without the file it was made from.
    // The copy itself is the editor's text in UTF-8, whatever the file's form.
    const QString text = tabViewController() ? tabViewController()->currentQuery() : QString();
    if (copy.isEmpty() || !TabRecoveryFiles::writePrivateFile(recoveryRecordPathFor(copy), recoveryRecord(), &message)
        || !TabRecoveryFiles::writePrivateFile(copy, text.toUtf8(), &message)) {
        QBLog(QStringLiteral("Could not write the recovery copy of %1: %2").arg(fileURL().toLocalFile(), message));
        QBSetError(error, QBError::withDescription(QStringLiteral("NSCocoaErrorDomain"), 512, message));
        // Said in the tab: the text is not kept anywhere but here until saved.
        m_recoveryProblem = message;
        updateFileStatus();
        return false;
    }
    if (!m_recoveryProblem.isEmpty()) {
        m_recoveryProblem.clear();
        updateFileStatus();
    }
    return true;
}

bool SQLDocument::autosaveInBackground()
{
    TabViewController* tab = tabViewController();
    QPlainTextEdit* editor = tab ? tab->queryEditor() : nullptr;
    // What autosave() does on the spot: an untitled script's copy, a short
    // text, nothing to keep or a copy to remove, and every error.
    if (!autosavesInPlace() || isLoadingText() || fileURL().isEmpty() || m_offeringRecoveredText || !editor
        || editor->document()->characterCount() < backgroundAutosaveLength
        || !(TabDocument::isDocumentEdited() || isDocumentEdited())
        || !MorrowAppStateHelper::sharedInstance().hasRestoredState())
        return false;
    const QString copy = TabRecoveryFiles::recoveryCopyPathFor(fileURL().toLocalFile());
    if (copy.isEmpty())
        return false;
    if (!m_recoveryWrites)
        m_recoveryWrites = QBDispatch::createSerialQueue(QStringLiteral("com.morrow.bench.recovery-copy"));
    // The record first, as autosave() writes them; the copy is the
    // editor's text in UTF-8, joined and encoded on the worker.
    const std::function<QString()> text = tab->queryTextSnapshot();
    const QByteArray record = recoveryRecord();
    const QString file = fileURL().toLocalFile();
    const QPointer<QObject> self(this);
    m_recoveryWrites->async([self, copy, record, text, file] {
        QString message;
        const bool written = TabRecoveryFiles::writePrivateFile(recoveryRecordPathFor(copy), record, &message)
                             && TabRecoveryFiles::writePrivateFile(copy, text().toUtf8(), &message);
        if (!written)
            QBLog(QStringLiteral("Could not write the recovery copy of %1: %2").arg(file, message));
        fc_executeOnMainThread(self, [self, written, message] {
            auto* document = qobject_cast<SQLDocument*>(self.data());
            if (!document || (written && document->m_recoveryProblem.isEmpty()))
                return;
            // Said in the tab: the text is not kept anywhere but here until saved.
            document->m_recoveryProblem = written ? QString() : message;
            document->updateFileStatus();
        });
    });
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
    if (recoveryQuestionAsker() == this)
        fc_executeOnMainThread([] {
            if (!recoveryQuestionAsker() || recoveryQuestionAsker()->isClosed())
                askNextRecoveryQuestion();
        });
    m_autosaveTimer->stop();
    settleRecoveryWrites();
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

bool SQLDocument::isLoadingText() const
{
    return m_pendingLoad || (tabViewController() && tabViewController()->isLoadingQueryText());
}

void SQLDocument::loadQueryFromFileIfNeeded()
{
    loadFromFile(m_hasLoaded ? LoadKind::Reload : LoadKind::Open);
}

void SQLDocument::reopenWithEncoding(const QString& encoding)
{
    if (fileURL().isEmpty() || encoding.isEmpty())
        return;
    QPointer<SQLDocument> self(this);
    whenLoaded([self, encoding] {
        if (!self || self->isClosed())
            return;
        // The user gave the changes up: no later start offers them again.
        self->removeRecoveryCopy();
        self->m_reopenEncoding = encoding;
        self->loadFromFile(LoadKind::Reload);
    });
}

void SQLDocument::askToReopenWithEncoding()
{
    if (fileURL().isEmpty())
        return;
    auto* choice = new QComboBox;
    choice->setObjectName(QStringLiteral("encodingChoice"));
    const QStringList encodings = ScriptFileFormat::chosenEncodings();
    choice->addItems(encodings);
    const QString current = m_fileFormat.converterName();
    if (!encodings.contains(current))
        choice->insertItem(0, current);
    choice->setCurrentText(current);
    QBAlert alert;
    alert.messageText = tr("Reopen “%1” in another encoding").arg(QFileInfo(fileURL().toLocalFile()).fileName());
    alert.informativeText = isDocumentEdited() ? tr("The changes you made since the last save are lost.")
                                               : tr("The file is read again in the encoding you choose; a save "
                                                    "writes that encoding.");
    alert.style = isDocumentEdited() ? QBAlert::Style::Warning : QBAlert::Style::Informational;
    alert.accessoryView = choice;
    alert.buttons = {tr("Reopen"), tr("Cancel")};
    alert.cancelButton = 1;
    // The alert owns the list and may be gone with it when it answers.
    const auto chosen = std::make_shared<QString>(current);
    QObject::connect(choice, &QComboBox::currentTextChanged, choice, [chosen](const QString& text) { *chosen = text; });
    QPointer<SQLDocument> self(this);
    QBDialogProvider::shared().beginAlert(windowForSheet(), alert, [self, chosen](int response) {
        if (self && response == QBAlertFirstButtonReturn)
            self->reopenWithEncoding(*chosen);
    });
}

void SQLDocument::loadFromFile(LoadKind kind)
{
    const QString path = fileURL().toLocalFile();
    if (path.isEmpty())
        return;
    m_loading = true;
    if (kind == LoadKind::Open && !m_heldKeys && tabViewController()) {
        if (QPlainTextEdit* editor = tabViewController()->queryEditor())
            m_heldKeys = new QBLoadingKeyHolder(editor, this);
    }
    QPointer<SQLDocument> self(this);
    const QString copy = kind == LoadKind::OutsideChange ? QString() : recoveryCopyPath();
    const QString reopening = std::exchange(m_reopenEncoding, QString());
    const QString encoding = reopening.isEmpty() ? m_chosenEncoding : reopening;
    QBDispatch::globalQueue()->async([self, kind, path, copy, encoding, reopening] {
        // Taken before the read: a change made while reading shows later as
        // a change, never as the text read.
        const std::optional<FileState> state = fileStateOf(path);
        QString text;
        QString errorMessage;
        ScriptFileFormat format;
        // Too large for the editor: only its start is read, for its form.
        const qint64 size = state ? state->size : -1;
        const bool tooLarge = QFileInfo(path).isFile() && size > maximumScriptSize();
        if (tooLarge) {
            QFile start(path);
            if (start.open(QIODevice::ReadOnly))
                format = ScriptFileFormat::ofStart(start.read(64 * 1024));
        }
        // A long script's first screen shows while the whole of it is read.
        if (kind == LoadKind::Open && !tooLarge && size > QBQueryTabViewController::loadInPiecesLength) {
            const QString start = scriptFileStart(path);
            if (!start.isEmpty())
                fc_executeOnMainThread([self, start] {
                    if (self && !self->isClosed() && self->tabViewController())
                        self->tabViewController()->showQueryTextStart(start);
                });
        }
        QByteArray bytes;
        const bool read = !tooLarge && readScriptFile(path, &text, &errorMessage, &bytes, &format, nullptr, encoding);
        if (tooLarge)
            errorMessage = QStringLiteral("%1 is larger than %2.").arg(path, scriptSizeText(maximumScriptSize()));
        // The text read at an open or a reload goes to the tab at once, so
        // a long script shows as soon as it is decoded; its digest and what
        // a recovery copy holds follow, and what comes after the load waits
        // for both. A check after an outside change compares the digest
        // before it takes any text.
        const bool early = read && kind != LoadKind::OutsideChange;
        if (early)
            fc_executeOnMainThread([self, kind, text, state, format, encoding] {
                if (self && !self->isClosed() && self->tabViewController()) {
                    self->m_chosenEncoding = encoding;
                    self->putReadText(kind, text, state, format);
                }
            });
        const QByteArray digest = read ? sha256Of(bytes) : QByteArray();
        bytes = QByteArray();
        QString recovered;
        QString recoveryError;
        const bool hasCopy = !copy.isEmpty() && QFileInfo::exists(copy) && readScriptFile(copy, &recovered, &recoveryError);
        // What the copy's record says of the file read now.
        QByteArray record;
        RecordedFile recorded = RecordedFile::Unknown;
        if (hasCopy) {
            QFile recordFile(recoveryRecordPathFor(copy));
            if (recordFile.open(QIODevice::ReadOnly))
                record = recordFile.read(64 * 1024);
            const QJsonObject fields = QJsonDocument::fromJson(record).object();
            const QString digestWas = fields.value(QStringLiteral("sha256")).toString();
            if (!digestWas.isEmpty() && read)
                recorded = digestWas.toLatin1() == digest ? RecordedFile::Unchanged : RecordedFile::Changed;
            else if (fields.value(QStringLiteral("missing")).toBool())
                recorded = RecordedFile::Changed;
        }
        fc_executeOnMainThread([self, kind, read, early, text, errorMessage, state, digest, format, hasCopy, recovered,
                                recorded, record, tooLarge, size] {
            if (!self || self->isClosed() || !self->tabViewController())
                return;
            self->m_loading = false;
            // A read that ends without a text going in: what waited for it goes on.
            const auto settle = qScopeGuard([self] {
                if (self && !self->m_loading && !self->isLoadingText())
                    self->runAfterLoad();
            });
            // The recovery check's answer joins the load that waits for it.
            const auto takeCheck = [&] {
                self->m_pendingLoad->hasCopy = hasCopy;
                self->m_pendingLoad->recovered = recovered;
                self->m_pendingLoad->recorded = recorded;
                self->m_pendingLoad->record = record;
                self->m_pendingLoad->checked = true;
                self->finishLoadWhenWhole();
            };
            if (early) {
                if (!self->m_pendingLoad)
                    return;
                self->m_fileDigest = digest;
                takeCheck();
                return;
            }
            if (kind == LoadKind::OutsideChange) {
                // Typed into meanwhile, or the same bytes with a new time:
                // nothing to read again.
                if (!read || self->isDocumentEdited() || digest == self->m_fileDigest) {
                    if (read && digest == self->m_fileDigest)
                        self->m_fileState = state;
                    self->updateFileStatus();
                    Q_EMIT self->fileChecked();
                    return;
                }
                QBLog(QStringLiteral("%1 was changed by another program; the tab reads it again.")
                          .arg(self->fileURL().toLocalFile()));
            }
            // Never the reason as the tab's text, which a run would send. A
            // file with unsaved text of its own kept stays open, empty, for
            // that text to be offered.
            if (!read && tooLarge && kind == LoadKind::Open && !hasCopy) {
                self->offerToRunWithoutOpening(size, format);
                return;
            }
            if (!read && (kind != LoadKind::Open || !hasCopy)) {
                self->refuseFile(kind, errorMessage);
                return;
            }
            self->putReadText(kind, read ? text : QString(), state, format, errorMessage, !read);
            if (read)
                self->m_fileDigest = digest;
            if (self->m_pendingLoad)
                takeCheck();
        });
    });
}

void SQLDocument::putReadText(LoadKind kind, const QString& text, const std::optional<FileState>& state,
                              const ScriptFileFormat& format, const QString& readProblem, bool unread)
{
    TabViewController* tab = tabViewController();
    m_readProblem = unread ? readProblem : QString();
    // A file opened for the first time starts at its first line; one read
    // again keeps the caret where it was.
    PendingLoad pending;
    pending.kind = kind;
    pending.caret = kind == LoadKind::Open ? 0 : tab->caretPosition();
    m_pendingLoad = pending;
    if (!unread) {
        m_fileState = state;
        m_fileFormat = format;
        m_fileDeleted = false;
    }
    // The line ends as read until the text is whole, when the editor's text
    // becomes the saved one: the editor makes a line of a CR and of a CRLF
    // as it does of an LF, and a long script's first screen does not wait
    // for a pass over all of it.
    m_savedText = text;
    // A long script goes in a piece at a time.
    QPointer<SQLDocument> self(this);
    tab->loadQueryText(m_savedText, [self] {
        if (!self || !self->m_pendingLoad)
            return;
        self->m_pendingLoad->whole = true;
        self->finishLoadWhenWhole();
    });
    if (m_closeWaitsForLoad && tab->isLoadingQueryText())
        tab->finishLoadingQueryText();
}

void SQLDocument::finishLoadWhenWhole()
{
    if (!m_pendingLoad || !m_pendingLoad->whole || !m_pendingLoad->checked)
        return;
    const PendingLoad load = *m_pendingLoad;
    m_pendingLoad.reset();
    queryTextLoaded(load.kind, load.caret, load.hasCopy, load.recovered, load.recorded, load.record);
    // The saves (and a close's question) asked for meanwhile, in order.
    runAfterLoad();
}

void SQLDocument::whenLoaded(const std::function<void()>& action)
{
    if (m_loading || isLoadingText())
        m_afterLoad.append(action);
    else
        action();
}

void SQLDocument::runAfterLoad()
{
    const QList<std::function<void()>> waiting = std::exchange(m_afterLoad, {});
    const QPointer<SQLDocument> self(this);
    for (const std::function<void()>& action : waiting) {
        if (!self || isClosed())
            return;
        action();
    }
}

void SQLDocument::queryTextLoaded(LoadKind kind, qint64 caret, bool hasCopy, const QString& recovered,
                                  RecordedFile recorded, const QByteArray& record)
{
    TabViewController* tab = tabViewController();
    if (!tab)
        return;
    updateChangeCount(ChangeType::Cleared);
    takeSavedText();
    if (TabModel* model = tab->tabModel())
        model->setIsEdited(isDocumentEdited());
    tab->setCaretPosition(caret);
    m_hasLoaded = true;
    updateFileStatus();
    if (kind == LoadKind::OutsideChange) {
        Q_EMIT fileChecked();
        return;
    }
    if (hasCopy && withEditorLineEnds(recovered) == m_savedText) {
        removeRecoveryCopy();
        releaseHeldKeys();
    } else if (hasCopy) {
        // The keys typed meanwhile go in after the answer.
        offerRecoveredText(recovered, recorded, record);
    } else {
        releaseHeldKeys();
    }
    Q_EMIT queryLoaded();
}

void SQLDocument::refuseFile(LoadKind kind, const QString& reason)
{
    const QString name = QFileInfo(fileURL().toLocalFile()).fileName();
    QBLog(QStringLiteral("%1 is not opened: %2").arg(fileURL().toLocalFile(), reason));
    QBAlert alert;
    alert.style = QBAlert::Style::Critical;
    alert.messageText = kind == LoadKind::Open ? tr("“%1” cannot be opened.").arg(name)
                                               : tr("“%1” cannot be read again; the tab keeps its text.").arg(name);
    alert.informativeText = reason;
    alert.buttons = {tr("OK")};
    QWidget* window = windowForSheet();
    updateFileStatus();
    Q_EMIT queryLoaded();
    // The tab opened for the file goes: it has nothing of the file's.
    TabViewController* tab = tabViewController();
    if (kind == LoadKind::Open && tab) {
        releaseHeldKeys();
        if (MainTabViewController* tabs = MainTabViewController::showing(tab))
            tabs->closeTabWithoutAsking(tab);
    }
    QBDialogProvider::shared().beginAlert(window, alert, {});
}

void SQLDocument::offerToRunWithoutOpening(qint64 size, const ScriptFileFormat& format)
{
    const QString path = fileURL().toLocalFile();
    const QString name = QFileInfo(path).fileName();
    QBLog(QStringLiteral("%1 is not opened: it is larger than the editor holds.").arg(path));
    TabViewController* tab = tabViewController();
    const std::shared_ptr<MorrowDBC> dbc = tab ? tab->dbc() : nullptr;
    MainTabViewController* tabs = MainTabViewController::showing(tab);
    QBAlert alert;
    alert.style = QBAlert::Style::Warning;
    alert.messageText = tr("“%1” is too large to edit.").arg(name);
    const QString sizes = tr("It is %1; the editor holds scripts of up to %2.")
                              .arg(scriptSizeText(size), scriptSizeText(maximumScriptSize()));
    const bool canRun = dbc && tabs;
    alert.informativeText = canRun ? sizes + QLatin1Char(' ')
            + tr("It can run from the file on this tab's connection without being opened, statement by statement "
                 "in a new query tab, stopping at the first error.")
                                   : sizes + QLatin1Char(' ')
            + tr("To run it without opening it, open it from a query tab with a connection.");
    alert.buttons = canRun ? QStringList{tr("Run Without Opening"), tr("Cancel")} : QStringList{tr("OK")};
    QWidget* window = windowForSheet();
    updateFileStatus();
    Q_EMIT queryLoaded();
    // Never the file's text, nor a note in its place, in a tab a run would send.
    if (tab && tabs) {
        releaseHeldKeys();
        tabs->closeTabWithoutAsking(tab);
    }
    const QPointer<MainTabViewController> owner(tabs);
    QBDialogProvider::shared().beginAlert(window, alert, [owner, canRun, dbc, path, format](int response) {
        if (!canRun || response != QBAlertFirstButtonReturn || !owner)
            return;
        // A new query tab of the window, as the File menu's makes one.
        SQLDocument* runner = nullptr;
        for (Document* window : Document::allDocuments()) {
            if (window->mainTabController() == owner)
                runner = window->addQueryTabWithText(QString(), QString(), dbc);
        }
        const bool made = runner;
        if (!made) {
            runner = new SQLDocument();
            owner->addTabForDocument(runner);
        }
        auto* queryTab = qobject_cast<QBQueryTabViewController*>(runner->tabViewController());
        if (!queryTab)
            return;
        if (!made)
            queryTab->setDbc(dbc);
        auto reader = std::make_shared<QBScriptFileReader>(path, dbc);
        reader->setEncoding(format.converterName());
        reader->setSplitForExecution(true);
        queryTab->runScriptFile(reader);
    });
}

bool SQLDocument::readScriptFile(const QString& path, QString* text, QString* errorMessage, QByteArray* bytes,
                                 ScriptFileFormat* format, QByteArray* digest, const QString& encoding)
{
    const QFileInfo info(path);
    // Only regular files: a FIFO or a device would never end.
    if (!info.isFile()) {
        *errorMessage = QStringLiteral("%1 is not a regular file.").arg(path);
        return false;
    }
    const qint64 limit = maximumScriptSize();
    const QString tooLarge = QStringLiteral("%1 is larger than %2.").arg(path, scriptSizeText(limit));
    if (info.size() > limit) {
        *errorMessage = tooLarge;
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *errorMessage = file.errorString();
        return false;
    }
    // As long as the file is, and one byte more to see whether it grew.
    QByteArray data = file.read(info.size() + 1);
    if (data.size() > info.size())
        data += file.read(limit + 1 - data.size());
    if (data.size() > limit) {
        *errorMessage = tooLarge;
        return false;
    }
    QString reason;
    // A long script's digest costs what its decoding does: both at once.
    std::thread hashing;
    if (digest)
        hashing = std::thread([&data, digest] { *digest = sha256Of(data); });
    QBError chosenError;
    const bool decoded = encoding.isEmpty() ? ScriptFileFormat::decode(data, text, format, &reason)
                                            : ScriptFileFormat::decodeAs(data, encoding, text, format, &chosenError);
    if (!decoded && !encoding.isEmpty())
        reason = chosenError.localizedDescription();
    if (hashing.joinable())
        hashing.join();
    if (!decoded) {
        *errorMessage = QStringLiteral("%1 cannot be read as a script: %2.").arg(path, reason);
        return false;
    }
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
