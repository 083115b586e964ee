#pragma once

#include "MorrowSQLiteMacOSExport.h"

#include <QLineEdit>

class QMenu;

// A text field whose menu opens on a right-click and on a left-click made
// with Control (Meta in Qt) or Ctrl held; a plain click edits as usual.
class MORROWSQLITEMACOS_EXPORT ContextClickTextField : public QLineEdit {
    Q_OBJECT

public:
    explicit ContextClickTextField(QWidget* parent = nullptr);
    ~ContextClickTextField() override;

    // Whether a press with these modifiers opens the menu.
    static bool opensMenuForModifiers(Qt::KeyboardModifiers modifiers);

Q_SIGNALS:
    // The menu was opened at this global position (before it shows).
    void contextMenuOpened(QMenu* menu, const QPoint& globalPosition);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void popUpMenu(const QPoint& globalPosition);
};
