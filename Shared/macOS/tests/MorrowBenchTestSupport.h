#pragma once

#include "Application/AppDelegate.h"
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Tabs/TabDocument.h>

#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

class Document;

// A tab document with a fixed title.
class TitledTab : public TabDocument {
    Q_OBJECT

public:
    // A title ending in " *" stands for a tab with unsaved edits.
    explicit TitledTab(const QString& title) : m_title(title)
    {
        setDisplayName(title);
        if (title.endsWith(QStringLiteral(" *")))
            updateChangeCount(ChangeType::Done);
    }
    QString tabTitle() const override { return m_title; }
    void saveDocument() override { ++autosaves; }
    int autosaves = 0;

private:
    QString m_title;
};

// Answers alerts with a fixed response and records them.
class AnsweringDialogs : public QBDialogProvider {
public:
    AnsweringDialogs() { QBDialogProvider::setShared(this); }
    ~AnsweringDialogs() override { QBDialogProvider::setShared(nullptr); }
    void beginAlert(QWidget* parent, const QBAlert& alert, AlertCompletion completion) override
    {
        alerts.append(alert);
        parents.append(parent);
        if (completion)
            completion(response);
    }
    void beginOpenPanel(QWidget*, const QStringList&, OpenCompletion completion) override
    {
        if (completion)
            completion({});
    }
    int response = QBAlertSecondButtonReturn;
    QList<QBAlert> alerts;
    // The window each alert came over.
    QList<QWidget*> parents;
};

// A new SQLite file at the path holding what the statements make; false
// when it cannot be made or a statement fails.
bool makeSQLiteFile(const QString& path, const QStringList& statements);

// A launched application delegate with its logs in a temporary folder, its
// state file there too, and termination counted instead of performed.
class LaunchedShell {
public:
    explicit LaunchedShell(const QStringList& files = {});
    // Launched as after a last run that left this saved window state.
    LaunchedShell(const QStringList& files, const QByteArray& savedState);
    // A first start: no saved state and no file, so the sample database opens.
    struct FreshStart {};
    explicit LaunchedShell(FreshStart);
    ~LaunchedShell();

    AppDelegate& delegate() { return *m_delegate; }
    Document* newWindowWithTabs(const QStringList& titles);
    QString logsDirectory() const { return m_folder.filePath(QStringLiteral("Logs")); }
    // The current log file's text, once every line written so far is in it.
    QString logText() const;

    QTemporaryDir m_folder;
    int terminations = 0;

private:
    LaunchedShell(const QStringList& files, const QByteArray& savedState, bool withSample);

    std::unique_ptr<AppDelegate> m_delegate;
};
