#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include <QBSharedOSX/Designer/MorrowDesignerLoading.h>
#include <QBSharedOSX/Designer/MorrowDesignerListPane.h>
#include <QBSharedOSX/Designer/MorrowDesignerGridModel.h>
#include <QBSharedOSX/Designer/MorrowDesignerTableView.h>

#include <QStringList>

#include <functional>
#include <memory>

class MorrowDBC;
class MorrowDesignerForeignKeySheet;
class MorrowForeignKeyModel;
class QBWindowController;
class TableDesignerDelegate;

// What a connector's designer list pages (indexes, foreign keys, triggers)
// share: the table and connection, the grid of rows shown as they are
// edited (never in place), the busy bracket around a load reported to the
// designer, and the edit sheet over the grid's window.
class QBSHARED_EXPORT MorrowDesignerListPage : public MorrowDesignerListPane {
    Q_OBJECT

public:
    ~MorrowDesignerListPage() override;

    void setTablePath(const QStringList& tablePath) { m_tablePath = tablePath; }
    const QStringList& tablePath() const { return m_tablePath; }
    // Keeps a copy.
    void setDbc(const std::shared_ptr<MorrowDBC>& dbc);
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    void setDelegate(TableDesignerDelegate* delegate) { m_delegate = delegate; }
    // The design's column names as they stand (added and renamed ones
    // included): a foreign key sheet's local columns.
    void setColumnNamesFunction(std::function<QStringList()> function) { m_designColumnNames = std::move(function); }
    // The names of a designer's column models as edited.
    template <typename Columns>
    static QStringList designColumnNames(const Columns& columns)
    {
        QStringList names;
        for (const auto& column : columns)
            names.append((column->modifiedColumn() ? column->modifiedColumn() : column)->columnName());
        return names;
    }
    bool isLoading() const { return m_loading; }
    bool isLoaded() const { return m_loaded; }

protected:
    explicit MorrowDesignerListPage(QWidget* parent = nullptr);

    // The page's grid: row count and display texts from the functions.
    virtual MorrowDesignerTableView* makeGrid(const QList<MorrowDesignerGridColumn>& columns, std::function<int()> rows,
                                              MorrowDesignerGridModel::ValueFunction value, const QString& itemName,
                                              const QString& emptyText);
    // A foreign keys page's grid: name, target table, local and target
    // columns and the two rules, by the keys' texts from `value`.
    MorrowDesignerTableView* makeForeignKeyGrid(std::function<int()> rows, std::function<QVariant(int, const QString&)> value);
    // An index page's grid of the columns, by their display texts from `value`.
    MorrowDesignerTableView* makeIndexGrid(const QList<MorrowDesignerGridColumn>& columns, std::function<int()> rows,
                                           std::function<QVariant(int, const QString&)> value);
    // An index's entries as its Fields cell shows them: each as the
    // connection writes it, separated by commas.
    template <typename Entries>
    QString indexFieldsText(const Entries& entries) const
    {
        QStringList fields;
        for (const auto& entry : entries)
            fields.append(entry->displayString(m_dbc));
        return fields.join(QStringLiteral(", "));
    }
    // A key's text in a column of that grid; the name and rules are the connector key's own.
    static QVariant foreignKeyGridText(const MorrowForeignKeyModel& key, const QString& name, const QString& onUpdate,
                                       const QString& onDelete, const QString& identifier);
    // Before a load: the busy notice, the list disabled. After it: the list
    // back and idle told.
    void beginLoading();
    void finishLoading();
    // A load that failed: its text in place of the list, nothing to act on,
    // idle told.
    void failLoading(const QString& text);
    // Runs load on a worker; show gets what came on the main thread while
    // the page lives, and ends the load (finishLoading or failLoading).
    template <typename Result>
    void loadOnWorker(std::function<Result()> load, std::function<void(const Result&)> show)
    {
        MorrowDesignerLoading::loadOnWorker<Result>(this, std::move(load), std::move(show));
    }
    // Called by beginLoading first (extra columns of the connection).
    virtual void prepareLoading() {}
    // The sheet over the grid's window; accepted runs after OK while the page lives.
    void beginSheet(QBWindowController* sheet, std::function<void()> accepted);
    // A warning with OK over the page's window.
    void showAlert(const QString& message, const QString& information);
    // The row the sheet appended: shown, chosen and the grid focused.
    void showAppendedRow(int row);
    // The warnings of an index page that keeps the PRIMARY index as it is.
    void warnPrimaryIndexCannotChange();
    void warnPrimaryIndexCannotGo();

    int numberOfListRows() const override;
    bool canAddListItem() const override { return m_loaded && !m_loading; }
    bool canChangeListItems() const override { return m_loaded && !m_loading; }

    // Gives a foreign key sheet the design's columns, where the designer told them.
    void giveDesignColumns(MorrowDesignerForeignKeySheet* sheet) const;

    MorrowDesignerTableView* m_grid = nullptr;
    QStringList m_tablePath;
    std::shared_ptr<MorrowDBC> m_dbc;
    TableDesignerDelegate* m_delegate = nullptr;
    std::function<QStringList()> m_designColumnNames;
    bool m_loading = false;
    bool m_loaded = false;
};
