#pragma once

#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>
#include <MorrowCore/Theme/CoderTheme.h>
#include "MorrowEditorScreenshotTheme.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class SQLiteDatabaseConnectionDetails;

namespace SQLiteUITest {

// A store: customers, orders, two tables whose names hold quotes, and a view.
QString makeStore(const QTemporaryDir& folder, const QString& name = QStringLiteral("store.sqlite"));
std::shared_ptr<SQLiteDatabaseConnectionDetails> detailsFor(const QString& path, const QString& connectionId = QString());

// Answers panels and alerts as told and keeps what they asked.
class Dialogs : public QBDialogProvider {
public:
    Dialogs();
    ~Dialogs() override;
    using QBDialogProvider::beginOpenPanel;
    void beginAlert(QWidget* parent, const QBAlert& alert, AlertCompletion completion) override;
    void beginOpenPanel(QWidget* parent, const QBOpenPanelOptions& options, OpenCompletion completion) override;
    void beginSavePanel(QWidget* parent, const QBSavePanelOptions& options, SaveCompletion completion) override;
    void beginSheet(QWidget* parent, QDialog* sheet) override;

    QList<QBAlert> alerts;
    // The window each alert was shown on.
    QList<QPointer<QWidget>> alertParents;
    // The button every alert is answered with; with answerAlerts off, the
    // last alert's completion waits in pending instead.
    int answer = QBAlertFirstButtonReturn;
    bool answerAlerts = true;
    AlertCompletion pending;
    QStringList openAnswer;
    QStringList panels;
    QString saveAnswer;
    QList<QBSavePanelOptions> savePanels;
    int openPanels = 0;
    int sheets = 0;
};

// Records what entries tell the tree.
class EntryDelegate : public QBDatabaseTreeEntryProtocol {
public:
    std::shared_ptr<MorrowDatabaseClientDelegate> sshDelegateForDBC(const std::shared_ptr<MorrowDBC>&) override { return nullptr; }
    void toggleTreeNodeExpanded(const QBDatabaseTreeEntryPointer&) override {}
    void databaseTreeEntryDidBeginLoading(const QBDatabaseTreeEntryPointer&) override { ++began; }
    void databaseTreeEntryDidFinishLoading(const QBDatabaseTreeEntryPointer&) override { ++finished; }
    void databaseTreeAddEntry(const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryPointer&) override
    {
        added.append(entry);
    }
    void databaseTreeRemoveEntry(const QBDatabaseTreeEntryPointer&, const QBDatabaseTreeEntryPointer&) override {}
    QObject* databaseTreeContextHelperForEntry(const QBDatabaseTreeEntryPointer&) override { return nullptr; }

    int began = 0;
    int finished = 0;
    QBDatabaseTreeEntryList added;
};

// The rows of a query on the file, each as its values joined by "|"; CSV
// virtual tables answer, as on the core's connections.
QStringList rows(const QString& path, const QString& query);
QStringList namesOf(const std::optional<QBDatabaseTreeEntryList>& entries);
// The titles of a menu's items, "-" for a separator, submenus as "Title>".
QStringList menuTitles(const QMenu* menu);

// The dark screenshots' look: the dark palette with the editor theme the
// application takes for it and colouring on; all put back when it goes.
class DarkEditorScreenshot : public MorrowTest::EditorScreenshotTheme {
public:
    DarkEditorScreenshot()
        : EditorScreenshotTheme(true, false)
    {
    }
};

} // namespace SQLiteUITest
