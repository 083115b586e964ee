#pragma once

#include "MorrowHelpersExport.h"
#include <MorrowHelpers/Controls/DatabasePicker/SQLDatabaseItem.h>

#include <QSizeF>
#include <QStringList>

#include <functional>
#include <optional>

// The state and actions of the multi-level picker: the selection path (one
// selected item per column), the focused column, the footer width and the
// type-to-filter text of the focused column. The view draws it; tests drive
// it directly.
class MORROWHELPERS_EXPORT MultiLevelPickerModel {
public:
    using SelectionCallback = std::function<void(const QList<SQLDatabaseItemPtr>& path)>;
    using SizeCallback = std::function<void(double width, double height)>;
    using CloseCallback = std::function<void()>;

    static constexpr double columnWidth = 300;
    static constexpr double columnSpacing = 0;
    static constexpr double horizontalPadding = 16;
    static constexpr double columnLeadingPadding = 20;
    static constexpr double columnHeight = 250;

    MultiLevelPickerModel(const QList<SQLDatabaseItemPtr>& rootItems,
                          const std::optional<QStringList>& initialSelectionPathIdentifiers,
                          SelectionCallback onSelectionChanged, SizeCallback onSizeChanged, CloseCallback onClose);

    const QList<SQLDatabaseItemPtr>& rootItems() const { return m_rootItems; }
    const QList<SQLDatabaseItemPtr>& selectionPath() const { return m_selectionPath; }
    int focusedColumn() const { return m_focusedColumn; }
    double footerWidth() const { return m_footerWidth; }

    SQLDatabaseItemPtr rootItem() const;
    int columnCount() const;
    QStringList columnTitles() const;
    // Column L's items, narrowed by the filter in the focused column.
    QList<SQLDatabaseItemPtr> itemsOfColumn(int level) const;
    // The line shown in an empty column.
    QString emptyColumnMessage(int level) const;
    bool isInPath(const SQLDatabaseItemPtr& item) const;

    static double calculateTotalWidth(int columnCount);
    static double calculateTotalHeight(int columnCount);
    QSizeF calculateTotalSize() const;

    // The picker came on screen: column 0 focused, size reported.
    void didAppear();
    void select(const SQLDatabaseItemPtr& item, int level);
    void focusColumn(int level);
    void clearColumn(int level);
    void singleClick(const SQLDatabaseItemPtr& item, int level);
    // Selects, then asks the window to close (performClose).
    void doubleClick(const SQLDatabaseItemPtr& item, int level);
    std::function<void()> performClose;

    enum class Key { Left, Right, Down, Up, Return, Space, Escape, Backspace };
    void keyDown(Key key);
    // Printable text typed into the picker narrows the focused column.
    void typeText(const QString& text);
    QString filterText() const { return m_filterText; }

private:
    void setFocus(int level);
    void moveSelection(int delta);
    static void print(const QString& line);
    static QStringList names(const QList<SQLDatabaseItemPtr>& items);

    QList<SQLDatabaseItemPtr> m_rootItems;
    SelectionCallback m_onSelectionChanged;
    SizeCallback m_onSizeChanged;
    CloseCallback m_onClose;
    QList<SQLDatabaseItemPtr> m_selectionPath;
    int m_focusedColumn = 0;
    double m_footerWidth = 0;
    QString m_filterText;
};
