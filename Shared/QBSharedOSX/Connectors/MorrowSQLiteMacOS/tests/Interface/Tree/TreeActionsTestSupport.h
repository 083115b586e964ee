#pragma once

#include "Grid/SQLiteGridTestSupport.h"
#include "Tree/TreeTestSupport.h"

#include <QBSharedOSX/Documents/MorrowAppStateHelper.h>
#include <QBSharedOSX/Dialogs/QBGridFileServices.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeModel.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>

#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/MorrowSQLiteRegistration.h>
#include <MorrowSQLite/Wrapper/SQLiteDatabase.h>

#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

// The first column of the query's rows, as text.
inline QStringList firstColumn(const QString& path, const QString& query)
{
    QStringList values;
    const auto holder = GridTest::poolFetch(path, query);
    // A null holder and a query without result sets both give an empty list, just as a query
    // without rows does. Only the first result set is read.
    if (!holder || holder->resultSets().isEmpty())
        return values;
    for (const QBDatabaseResultSetRowPtr& row : holder->resultSets().first()->rows())
        values.append(row->asArray().value(0).toString());
    return values;
}

// Answers save panels with a fixed path and keeps the files it was asked to reveal.
class RecordingFileServices : public QBGridFileServices {
public:
    // Installs itself on construction and leaves null behind on destruction. A previously
    // installed object is not put back, so keep one alive at a time.
    RecordingFileServices() { QBGridFileServices::setShared(this); }
    ~RecordingFileServices() override { QBGridFileServices::setShared(nullptr); }
    void beginSavePanel(QWidget*, const QString& title, const QString& suggestedName, const QStringList&, QWidget* accessory,
                        SaveCompletion completion) override
    {
        titles.append(title);
        names.append(suggestedName);
        hadAccessory = accessory != nullptr;
        // The completion runs before this call returns, with whatever saveAnswer holds at that
        // moment, so a test sets the answer before it starts the action.
        if (completion)
            completion(saveAnswer);
        // The panel takes over the accessory widget. It is freed only after the completion, which
        // may still read its controls; deleting null does nothing.
        delete accessory;
    }
    void revealInFileViewer(const QString& path) override { revealed.append(path); }
    QString saveAnswer;
    QStringList titles;
    QStringList names;
    QStringList revealed;
    // Describes the latest panel only, while the lists above grow with each call.
    bool hadAccessory = false;
};

// What the panel asks of the window's document, kept.
class RecordingTreeDelegate : public DatabaseTreeViewControllerDelegate {
public:
    void selectedConnectionChanged(const std::shared_ptr<MorrowDBC>&) override {}
    void openConnectionDialog(const QVariant&) override {}
    void databaseTreeViewControllerAddNewQueryTab(QBDatabaseTreeViewController*, const std::shared_ptr<QBQueryLoader>& loader,
                                                  const QString& tabTitle, const std::shared_ptr<MorrowDBC>&, bool) override
    {
        // Titles and loaders are appended together, so the same index in both lists belongs to one
        // request.
        tabTitles.append(tabTitle);
        loaders.append(loader);
    }
    void databaseTreeViewControllerAlterTable(QBDatabaseTreeViewController*, const QStringList& tablePath, bool isNewTable,
                                              const QVariant&, const std::shared_ptr<MorrowDBC>&) override
    {
        // Paths and flags also run in parallel: newTableFlags.at(i) tells whether
        // alteredTables.at(i) was a new table.
        alteredTables.append(tablePath);
        newTableFlags.append(isNewTable);
    }
    void databaseTreeViewControllerAddNewNoSQLTab(QBDatabaseTreeViewController*, const QVariant&, const std::shared_ptr<MorrowDBC>&,
                                                  bool) override
    {
    }
    void disconnectedConnectionDBC(const std::shared_ptr<MorrowDBC>&, bool) override {}
    QStringList tabTitles;
    QList<std::shared_ptr<QBQueryLoader>> loaders;
    QList<QStringList> alteredTables;
    QList<bool> newTableFlags;
};

// A tree panel over one SQLite file: a root, and a table entry for each name.
class TreeActionsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registrations run again for each test in the process, so they have to tolerate being
        // repeated.
        registerTreeTestClasses();
        registerMorrowSQLiteCore();
        MorrowAppStateHelper::sharedInstance().setSavingEnabled(false);
        QBDialogProvider::setShared(&dialogs);
        panel.setDelegate(&document);
        panel.resize(320, 600);
    }
    // The provider is a member of this fixture, so the shared pointer must be dropped before the
    // fixture is destroyed.
    void TearDown() override { QBDialogProvider::setShared(nullptr); }

    // A new file (in its own subfolder when named) whose details have an id of their own.
    std::shared_ptr<SQLiteDatabaseConnectionDetails> openDatabase(const QString& statements, const QString& subfolder = QString())
    {
        const QString place = subfolder.isEmpty() ? folder.path() : folder.filePath(subfolder);
        QDir().mkpath(place);
        // path always names the file made last; a test that opens two databases must keep the
        // first path itself.
        path = GridTest::makeDatabase(place, statements);
        auto made = SQLiteDatabaseConnectionDetails::make(QUrl::fromLocalFile(path), QUrl::fromLocalFile(path));
        // The temporary folder's name keeps the ids of different tests apart, and the subfolder
        // those within a test. A folder "abc" with subfolder "copy" gives "actions-abc-copy"; two
        // calls with the same subfolder share one id.
        made->setConnectionId(QStringLiteral("actions-%1-%2").arg(QFileInfo(folder.path()).fileName(), subfolder));
        return made;
    }

    // Shows the entries under one root and selects the entry.
    void showAndSelect(const QBDatabaseTreeEntryPointer& root, const QBDatabaseTreeEntryList& children,
                       const QBDatabaseTreeEntryPointer& selected)
    {
        for (const QBDatabaseTreeEntryPointer& child : children)
            child->setParent(root);
        root->setChildTreeEntries(children);
        root->setExpanded(true);
        QBDatabaseTreeWrapperViewController& wrapper = *panel.treeWrapperViewController();
        root->setDelegate(wrapper.entryDelegate(), true);
        wrapper.setDatabaseTreeEntries({root});
        wrapper.reloadData();
        wrapper.recursiveExpandIfNeeded(root);
        // Selecting comes last because the index can be looked up only once the model holds the
        // entry. The flags replace any earlier selection and take the whole row.
        wrapper.databaseOutlineView()->selectionModel()->select(wrapper.treeModel()->indexForEntry(selected.get()),
                                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    static std::shared_ptr<MorrowDatabaseTreeEntryTable> tableEntry(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc)
    {
        auto table = QBDatabaseTreeEntry::create<MorrowDatabaseTreeEntryTable>();
        table->setTablePath(tablePath);
        // The path {"main", "orders"} is shown as "main.orders", the text the copy action is
        // expected to put on the clipboard.
        table->setDisplayName(tablePath.join(u'.'));
        table->setDbc(dbc);
        return table;
    }

    QStringList alertTexts() const
    {
        QStringList texts;
        // One line per alert in the order recorded, with the message and the informative text
        // joined by " / ".
        for (const QBAlert& alert : dialogs.alerts)
            texts.append(alert.messageText + QStringLiteral(" / ") + alert.informativeText);
        return texts;
    }

    // Members are destroyed from the bottom up: the panel goes first, while its delegate and the
    // dialogs still exist, and the folder with the database files goes last.
    QTemporaryDir folder;
    QString path;
    RecordingDialogProvider dialogs;
    RecordingTreeDelegate document;
    QBDatabaseTreeViewController panel;
};
