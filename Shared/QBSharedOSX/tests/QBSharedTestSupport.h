#pragma once

#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Tabs/TabDocument.h>

#include <MorrowCore/Dummy/MorrowDummyDBC.h>

#include "Scripted/ScriptedTable.h"
#include <QBCore/Logging/QBLogHelperDelegate.h>

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <mutex>

// The rating counters over stores of their own, as a first start of the
// version finds them; the stores live to the end of the program.
void startFreshRatingCounters(const QString& version);

// A tab document with a title and an optional file, counting its autosaves.
class TestTabDocument : public TabDocument {
    Q_OBJECT

public:
    explicit TestTabDocument(const QString& title, const QUrl& url = QUrl());
    ~TestTabDocument() override;

    QString tabTitle() const override { return m_title; }
    QUrl fileURL() const override { return m_url; }
    void saveDocument() override { ++autosaves; }
    void setTitle(const QString& title);

    int autosaves = 0;

private:
    QString m_title;
    QUrl m_url;
};

// Connection details of a connection that lists no tables.
class TestConnectionDetails : public MorrowDummyDBC {
public:
    explicit TestConnectionDetails(const QString& connectionId = QString())
    {
        if (!connectionId.isEmpty())
            setConnectionId(connectionId);
    }
    std::shared_ptr<QBSystemDatabaseQueryHelper> queryLoader() override { return nullptr; }
    std::shared_ptr<MorrowDBC> copyWithZone() const override
    {
        auto copy = std::make_shared<TestConnectionDetails>();
        copyBaseFieldsTo(*copy);
        return copy;
    }
};

// Answers every alert with a fixed response and keeps what it was shown.
class RecordingDialogProvider : public QBDialogProvider {
public:
    RecordingDialogProvider();
    ~RecordingDialogProvider() override;

    void beginAlert(QWidget* parent, const QBAlert& alert, AlertCompletion completion) override;
    void beginOpenPanel(QWidget* parent, const QStringList& filters, OpenCompletion completion) override;
    void beginSavePanel(QWidget* parent, const QBSavePanelOptions& options, SaveCompletion completion) override;

    void beginSheet(QWidget* parent, QDialog* sheet) override;

    int response = QBAlertSecondButtonReturn;
    // Keeps alerts open: their completions wait in heldAlerts.
    bool holdAlerts = false;
    QList<AlertCompletion> heldAlerts;
    QList<QWidget*> heldAccessoryViews;
    QStringList openAnswer;
    QList<QBAlert> alerts;
    int openPanels = 0;
    // The path every save panel answers (empty: cancelled), and what they proposed.
    QString saveAnswer;
    QList<QBSavePanelOptions> savePanels;
    // Sheets begun; they are not shown.
    QList<QPointer<QDialog>> sheets;
};

// Installs itself as the logger's delegate and keeps the messages.
class LogCapture : public QBLogHelperDelegate {
public:
    LogCapture();
    ~LogCapture() override;

    bool logMessageType(QBLogHelper& logger, quint64 type, const QString& message) override;
    QStringList messages() const;
    bool hasMessage(const QString& text) const { return messages().contains(text); }
    void clear();

private:
    mutable std::mutex m_mutex;
    QStringList m_messages;
};

// A main window of realistic size and content for dialogs to stand on: the
// tree of a connection on the left, a query and its rows on the right.
QWidget* makeHostWindow(const QString& title = QStringLiteral("orders.sqlite — Query 1"));

class ScriptedDBC;

// A table of a scripted server's catalogue in the database's "public"
// schema, without rows; its columns are "name type" texts, the first its key.
ScriptedTable scriptedCatalogueTable(const QString& database, const QString& name, const QStringList& columns);
// Scripted details on a server of their own whose catalogue holds the
// tables, on the first table's database, with the interface of QBShared's
// own pieces registered (the catalogue tree).
std::shared_ptr<ScriptedDBC> scriptedCatalogueDetails(const QString& connectionId, const QList<ScriptedTable>& tables);

class Document;

// Waits for the query runs of the document's tabs to end, then closes its
// tabs and the document.
void closeDocumentAndTabs(Document* document);
