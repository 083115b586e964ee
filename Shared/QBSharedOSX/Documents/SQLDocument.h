#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Documents/ScriptFileFormat.h>
#include <QBSharedOSX/Tabs/TabDocument.h>
#include <QBCore/Platform/QBDispatch.h>

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QBError;
class QBLoadingKeyHolder;
class QObject;
class QTimer;

// The document of an SQL query tab: an untitled script or a ".sql" file.
// The text lives in the tab; the document writes it (through QSaveFile).
// Autosave never writes the user's file: an untitled script goes to
// "Temp-<uuid>.sql" in the recovery folder, a script with a file to its
// recovery copy in the program's state folder; closing the tab (or saving)
// deletes the copy, and a copy found when the file opens again, left by an
// unclean end or a quit with unsaved changes, is offered. Main thread only;
// files are read on a worker.
class QBSHARED_EXPORT SQLDocument : public TabDocument {
    Q_OBJECT
    Q_PROPERTY(bool areResultsVisible READ areResultsVisible)

public:
    enum class SaveOperation { Save, SaveAs, SaveTo, Autosave, AutosaveElsewhere, AutosaveAs };
    // Largest script read into a tab's editor. The editor keeps seven to
    // eight bytes of memory for each byte of an ASCII dump of short lines
    // (its text in UTF-16, a block per line, the clean copy a key compares
    // with), so 256 MB take some 2 GB; a larger file is offered to run from
    // the file without being opened.
    static constexpr qint64 defaultMaximumScriptSize = 256 * 1024 * 1024;
    static qint64 maximumScriptSize();
    // For tests, which cannot write files of that size quickly; 0 restores the default.
    static void setMaximumScriptSize(qint64 bytes);
    // Quiet time after the last edit before an autosave writes.
    static constexpr int autosaveDelayMs = 5000;
    // Makes the tab's controller; the application sets the query tab's maker.
    using TabFactory = std::function<TabViewController*()>;

    // An untitled script.
    explicit SQLDocument(QObject* parent = nullptr);
    ~SQLDocument() override;

    // A script from a file; null with code 262 for a folder.
    static SQLDocument* makeForURL(const QUrl& url, QBError* error);
    // "Untitled N.sql", N counting from 1 for the process.
    static QString titleForUntitledDocument(bool unused = false);
    // False when the user turned autosave files off.
    static bool autosavesInPlace();
    static void setTabFactory(TabFactory factory);

    QString typeName() const override { return QStringLiteral("SQLDocument"); }
    TabViewController* makeTabViewController() override;
    QString displayName() const override;
    QString untitledTitle() const override { return titleForUntitledDocument(); }
    QUrl autosaveURL() const { return m_autosaveURL; }
    // The autosave URL when it has a path, else the file's.
    QUrl autosavedContentsFileURL() const;
    void setFileURL(const QUrl& url) override;

    bool isDocumentEdited() const override;
    void canCloseDocument(const std::function<void(bool shouldClose)>& answer) override;
    // The quit's autosave: an edit still waiting for its autosave is written
    // (keys typed while a long text goes in included, once it is read).
    void saveDocument() override;
    // Where the unsaved text of the script with that file is kept: one copy
    // per file, named by a digest of its absolute path, in the state folder.
    static QString recoveryCopyPathFor(const QString& filePath);
    // The copy of this document's file; empty for an untitled script.
    QString recoveryCopyPath() const;
    // Beside each recovery copy, the record of the file its text was made
    // from (size, time, SHA-256), so a later start can tell whether another
    // program changed the file since.
    static QString recoveryRecordPathFor(const QString& copyPath);
    // The form the file was read in (encoding, BOM, line ends), which every
    // save keeps.
    ScriptFileFormat fileFormat() const { return m_fileFormat; }
    // Another program deleted the file after it was read: the tab's text is
    // its only copy, unsaved work until it is saved.
    bool isFileDeleted() const { return m_fileDeleted; }
    // Looks at the file again, as when the application becomes active: a
    // deletion is said in the tab, and a tab without unsaved text whose file
    // another program changed reads it again (fileChecked follows).
    void checkFileOnDisk();
    // The tab's text in the file's form.
    QByteArray dataOfType(const QString& typeName) const;
    // Changes with every edit of the text, and is never the same for two
    // documents: a copy taken at one revision is the text until it moves.
    quint64 editRevision() const { return m_editRevision; }
    // The one path every save and autosave writes through.
    bool writeSafelyToURL(const QUrl& url, const QString& typeName, SaveOperation operation, QBError* error);
    bool saveToFile(QString* errorMessage) override;
    bool canSaveAs() const override { return true; }
    void saveElsewhere(const std::function<void(bool saved)>& completion) override { saveDocumentAs(completion); }
    // Without a file: asks where through the save panel, then saves there.
    void saveWithCompletion(const std::function<void(bool saved)>& completion) override;
    // Asks where through the save panel (proposing the given name, else
    // proposedSaveName(), in the file's folder) and saves there; the tab
    // then shows the file.
    void saveDocumentAs(const std::function<void(bool saved)>& completion = {}, const QString& proposedName = {});
    // Writes to the file and makes it the document's file, titling the tab
    // with its name; false with the error, leaving the document as it was.
    bool saveToURL(const QUrl& url, SaveOperation operation, QBError* error);
    // The Save and Save As commands.
    void customSaveDocument();
    void customSaveDocumentAs();
    // Keeps an edited script's text: a script with a file in its recovery
    // copy (deleted once the text is back to the saved one), an untitled one
    // in its temporary copy. Nothing with autosave files off. The user's file
    // is never written here.
    bool autosave(QBError* error = nullptr);
    // The autosave after an edit: a long script's recovery copy is written
    // off the main thread from a snapshot of its text (the clean copy and
    // the part edited since), the main thread only taking the snapshot;
    // false when there was nothing to write that way, and autosave() did
    // what there was to do. Later writes, removals of the copy, the quit
    // and closing wait for it.
    bool autosaveInBackground();
    // Scripts of at least this many characters have their copy written so.
    static constexpr qsizetype backgroundAutosaveLength = 1024 * 1024;
    // The file is there and is not as this document last read or wrote it.
    bool fileChangedElsewhere() const;
    // The name the save panel proposes.
    QString proposedSaveName() const;
    void close() override;

    // A question whether to restore unsaved text from the last run is
    // asked about this script (waiting, shown or answered), or may be once
    // its file is read: the user comes back to the script, which keeps the
    // keyboard, and the window shows no connection sheet over it at a start.
    bool asksRecoveryQuestion() const;

    // The results pane of the tab below its query.
    bool areResultsVisible() const;
    void toggleResults();

    TabResultsArea* resultsArea() const override;
    bool hasResults() const override;

    // The file's text is still going into the tab a piece at a time: until
    // it is whole nothing writes it (a save waits for it, an autosave has
    // nothing to keep).
    bool isLoadingText() const;
    void loadQueryFromFileIfNeeded() override;
    void reloadDocumentFromFile() { loadQueryFromFileIfNeeded(); }
    // Reads a regular file of at most maximumScriptSize() bytes in the
    // encoding ScriptFileFormat finds; false with the reason for one that is
    // not a script's text. Runs on any thread. The bytes' SHA-256 (in hex),
    // when asked for, is taken on a second thread while they are decoded.
    // An encoding given (a converter name) reads the file in it.
    static bool readScriptFile(const QString& path, QString* text, QString* errorMessage, QByteArray* bytes = nullptr,
                               ScriptFileFormat* format = nullptr, QByteArray* digest = nullptr,
                               const QString& encoding = QString());
    // Reads the file again in the encoding the user chose (a converter name
    // of ScriptFileFormat::chosenEncodings()), asking first when the tab has
    // unsaved text; later reads and every save keep that encoding. A file
    // with bytes that are no text in it is refused and the tab keeps its text.
    void reopenWithEncoding(const QString& encoding);
    // Reopen with Encoding: asks for the encoding (saying that unsaved
    // changes are lost), then reopens in it.
    void askToReopenWithEncoding();

Q_SIGNALS:
    // The file's text reached the tab, or the file could not be read (and
    // its tab closes at an open).
    void queryLoaded();
    // A check of the file on disk has reached the tab.
    void fileChecked();

protected:
    QString closeQuestionInformativeText() const override;

private:
    // What the document last saw of its file; another writer's change
    // shows as a difference.
    struct FileState {
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const FileState&) const = default;
    };
    static std::optional<FileState> fileStateOf(const QString& path);
    // What a recovery copy's record says of the file now.
    enum class RecordedFile { Unchanged, Changed, Unknown };
    // Reads the file on a worker: at an open (offering a recovery copy), at
    // an explicit reload, or after an outside change to a clean tab.
    enum class LoadKind { Open, Reload, OutsideChange };
    void loadFromFile(LoadKind kind);
    // The text read goes into the tab (or, for a file that could not be
    // read and has a recovery copy, none does).
    void putReadText(LoadKind kind, const QString& text, const std::optional<FileState>& state,
                     const ScriptFileFormat& format, const QString& readProblem = QString(), bool unread = false);
    // Once the text is whole in the tab and the file's digest and recovery
    // copy are read: queryTextLoaded, then the saves that waited.
    void finishLoadWhenWhole();
    // Runs the action now, or once a load under way has finished.
    void whenLoaded(const std::function<void()>& action);
    void runAfterLoad();
    // The file's text is whole in the tab: what an open or a reload does next.
    void queryTextLoaded(LoadKind kind, qint64 caret, bool hasCopy, const QString& recovered, RecordedFile recorded,
                         const QByteArray& record);
    // A file that could not be read: said in an alert; at an open, its tab
    // closes, and at a reload the tab keeps its text.
    void refuseFile(LoadKind kind, const QString& reason);
    // A file larger than the editor holds, at an open: its tab closes, and
    // an alert says so and offers to run it from the file on the tab's
    // connection, in a new empty query tab that shows the run.
    void offerToRunWithoutOpening(qint64 size, const ScriptFileFormat& format);
    // The record written beside the recovery copy.
    QByteArray recoveryRecord() const;
    void updateFileStatus();
    // Gives the keys typed while the file was read to the editor.
    void releaseHeldKeys();
    // Save Mine Elsewhere, Overwrite Theirs or Cancel, before a write over
    // another program's change.
    void askAboutOutsideChange(const std::function<void(bool saved)>& completion);
    void removeRecoveryCopy() const;
    // Restore Changes or Discard Changes, for a recovery copy found when the
    // file opened whose text is not the file's.
    void offerRecoveredText(const QString& recovered, RecordedFile file, const QByteArray& record);
    void askAboutRecoveredText(const QString& recovered, RecordedFile file, const QByteArray& record);
    static void askNextRecoveryQuestion();
    void queryTextDidChange();
    // The tab's text as it is now becomes the saved text.
    void takeSavedText();

    // Waits for the recovery copy being written off the main thread.
    void settleRecoveryWrites() const;

    QTimer* m_autosaveTimer;
    // Writes the recovery copies of a long script, one after another.
    QBDispatch::QueuePtr m_recoveryWrites;
    std::optional<FileState> m_fileState;
    bool m_quitting = false;
    // A recovery copy is being offered: nothing writes or deletes it meanwhile.
    bool m_offeringRecoveredText = false;
    bool m_offeredRecoveredText = false;
    QUrl m_autosaveURL;
    bool m_ignoreNextSetFileURL = false;
    QString m_savedText;
    quint64 m_editRevision;
    ScriptFileFormat m_fileFormat;
    // The encoding the user chose to read the file in; empty: as it is found.
    QString m_chosenEncoding;
    // The one the next read is to try.
    QString m_reopenEncoding;
    // SHA-256 of the file as this document last read or wrote it.
    QByteArray m_fileDigest;
    bool m_hasLoaded = false;
    // A load whose text went to the tab: what it waits for and what it then does.
    struct PendingLoad {
        LoadKind kind = LoadKind::Open;
        qint64 caret = 0;
        bool whole = false;
        bool checked = false;
        bool hasCopy = false;
        QString recovered;
        RecordedFile recorded = RecordedFile::Unknown;
        QByteArray record;
    };
    std::optional<PendingLoad> m_pendingLoad;
    QList<std::function<void()>> m_afterLoad;
    // A close question waits for the load, which then goes in at once.
    bool m_closeWaitsForLoad = false;
    bool m_fileDeleted = false;
    bool m_loading = false;
    // Restored text made from an older state of the file than the one on
    // disk: the next save asks as for an outside change, and a recovery copy
    // keeps the older record.
    bool m_restoredOverOutsideChange = false;
    QByteArray m_restoredRecord;
    // Why the file could not be read when its tab stays to offer its
    // recovered text; empty once it is read.
    QString m_readProblem;
    // Why the last recovery copy could not be written; empty when it was.
    QString m_recoveryProblem;
    // Keys typed while the file is read, replayed once its text is in.
    QBLoadingKeyHolder* m_heldKeys = nullptr;
};
