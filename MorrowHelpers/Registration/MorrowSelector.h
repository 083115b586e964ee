#pragma once

#include <QByteArray>

#include <functional>

class QObject;

// An operation passed by name, as a menu passes its action: the name tells
// actions apart, perform runs it on the target it was made for, with the
// menu's represented object (the window that built the menu).
struct MorrowSelector {
    QByteArray name;
    std::function<void(QObject* representedObject)> perform;

    bool operator==(const MorrowSelector& other) const { return name == other.name; }
};
