#pragma once

#include <QObject>

// Shift+F10 opens the context menu of the focused widget, as the Menu key
// does and as on the desktop's other toolkits (Qt maps only the Menu key):
// in a grid, tree or list at its current item, elsewhere at the widget's
// middle. Widgets that place the menu themselves (the SQL editor, at the
// caret) answer the key first. Installed once on the application.
class MorrowContextMenuKey : public QObject {
    Q_OBJECT

public:
    // Installs the one filter on the application (again does nothing).
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
