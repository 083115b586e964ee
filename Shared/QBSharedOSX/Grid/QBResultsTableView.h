#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Grid/QBCopyPasteTableView.h>

#include <QMenu>
#include <QPointer>

class QBResultTableViewDelegate;
class QScrollArea;

// The table of every result grid: the spreadsheet table plus the header's
// look, the row height for a font, the grid's keys (Space, Ctrl+Shift+F for
// the filter bar, Ctrl+Return to apply), the cell under the mouse, the
// context menu, and scrolling handed to an outer scroll area at the ends.
class QBSHARED_EXPORT QBResultsTableView : public QBCopyPasteTableView {
    Q_OBJECT

public:
    explicit QBResultsTableView(QWidget* parent = nullptr);
    ~QBResultsTableView() override;

    // The height of "8" in the font plus the padding, never below 6.
    static double heightRequiredForFont(const QFont& font, quint64 rowPadding);
    // Header titles in the system font (bold when asked), centred, on grey.
    void updateHeaderTheme(bool bold);

    QBResultTableViewDelegate* resultTableViewDelegate() const { return m_delegate; }
    void setResultTableViewDelegate(QBResultTableViewDelegate* delegate) { m_delegate = delegate; }
    std::optional<QBRowAndCol> mouseOverRowAndCol() const { return m_mouseOver; }
    void setMouseOverRowAndCol(std::optional<QBRowAndCol> cell) { m_mouseOver = cell; }
    void setContextMenu(QMenu* menu) { m_menu = menu; }
    QMenu* contextMenu() const { return m_menu; }
    // The find command: toggles the find bar when the delegate offers one.
    void performFindPanelAction();
    // The same, as the application menu's Find reaches it.
    Q_INVOKABLE void performFindPanelAction(const QVariant& sender) { Q_UNUSED(sender) performFindPanelAction(); }
    bool validateFindMenuItem(int tag) const;
    bool shouldEditCell(qint64 row, qint64 column) override;

Q_SIGNALS:
    void didMoveToWindow();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
    int sizeHintForColumn(int column) const override;

private:
    QScrollArea* outerScrollArea() const;
    // Whether a point of the cell is on its foreign-key button (true) or its
    // disclosure button (false).
    std::optional<bool> cellButtonAt(const QModelIndex& index, const QPoint& point) const;
    void redrawRow(qint64 row);

    QBResultTableViewDelegate* m_delegate = nullptr;
    std::optional<QBRowAndCol> m_mouseOver;
    QPointer<QMenu> m_menu;
    qint64 m_lastActualScroll = 0;
    bool m_sawWindow = false;
};
