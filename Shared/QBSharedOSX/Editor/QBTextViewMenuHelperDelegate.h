#pragma once

#include "QBSharedExport.h"

#include <QString>

#include <optional>

class QBTextView;
class QMenu;

// What the SQL editor's owner (a query tab) adds to the editor's menu and commands.
class QBSHARED_EXPORT QBTextViewMenuHelperDelegate {
public:
    virtual ~QBTextViewMenuHelperDelegate() = default;

    // Adds the owner's items to the editor's context menu.
    virtual void initializeMenu(QBTextView* textView, QMenu* menu) = 0;
    // The whole text formatted; std::nullopt when the owner cannot format.
    virtual std::optional<QString> formatQuery(const QString& text) = 0;
    // false when the owner has no foreign-key debug command.
    virtual bool debugLoadForeignKeys() { return false; }
};
