/*
 * Declares a group header widget that holds display state and forwards user actions. The owner
 * sets the title, flags and callbacks; the widget changes none of the groups itself.
 */
#pragma once

#include "QBSharedExport.h"

#include <QWidget>

#include <functional>

class QLabel;
class QMenu;
class QToolButton;

// The header of one group: its title with the connection count, and buttons
// to collapse or expand, move up or down, edit and remove the group. It only
// reports presses to the callbacks the list installs.
class QBSHARED_EXPORT MorrowConnectionHeaderView : public QWidget {
    Q_OBJECT

public:
    using Block = std::function<void()>;
    using MoveBlock = std::function<void(bool up)>;

    explicit MorrowConnectionHeaderView(QWidget* parent = nullptr);

    // "TITLE (n connection[s])".
    void setTitle(const QString& title, quint64 connectionCount);
    QString titleText() const;
    static QString titleText(const QString& title, quint64 connectionCount);
    void setIsCollapsed(bool collapsed);
    bool isCollapsed() const { return m_isCollapsed; }
    void setCanEdit(bool canEdit);
    bool canEdit() const { return m_canEdit; }
    void setCanRemove(bool canRemove);
    bool canRemove() const { return m_canRemove; }
    void setIsSampleSection(bool isSample, bool canMoveUp, bool canMoveDown);

    // Each setter replaces the earlier callback. The function is kept until then or until the
    // header is destroyed, so whatever it captures must live as long.
    void setRemoveConnectionBlock(Block block) { m_removeConnectionBlock = std::move(block); }
    void setToggleExpandCollapseBlock(Block block) { m_toggleExpandCollapseBlock = std::move(block); }
    // Edit and move are installed together: passing an empty function for one switches that action
    // off, even if it was set before.
    void setEditBlock(Block editBlock, MoveBlock moveBlock)
    {
        m_editBlock = std::move(editBlock);
        m_moveBlock = std::move(moveBlock);
    }

    void onToggleExpandCollapse();
    void onRemoveButton();
    void onEditButton();
    void onMoveUp();
    void onMoveDown();

    // The returned buttons stay owned by the header through Qt's parent relation; callers must not
    // delete them.
    QToolButton* editButton() const { return m_editButton; }
    QToolButton* removeButton() const { return m_removeButton; }
    QToolButton* expandCollapseButton() const { return m_expandCollapseButton; }
    QToolButton* moveUpButton() const { return m_moveUpButton; }
    QToolButton* moveDownButton() const { return m_moveDownButton; }
    // "Edit" and "Delete", enabled by the header's flags.
    QMenu* contextMenu() const { return m_contextMenu; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QToolButton* imageButton(const QString& imageName);
    void validateMenu();

    // The label, buttons and menu are created in the constructor with the header as parent, so
    // they are never null while it lives and need no destructor.
    QLabel* m_titleTextField;
    QToolButton* m_editButton;
    QToolButton* m_removeButton;
    QToolButton* m_expandCollapseButton;
    QToolButton* m_moveUpButton;
    QToolButton* m_moveDownButton;
    QMenu* m_contextMenu;
    // These flags also decide which context menu entries are enabled, so change them through their
    // setters.
    bool m_canRemove = false;
    bool m_isCollapsed = false;
    bool m_canEdit = false;
    Block m_removeConnectionBlock;
    Block m_toggleExpandCollapseBlock;
    Block m_editBlock;
    MoveBlock m_moveBlock;
};
