#pragma once

#include "QBSharedExport.h"

#include <QString>

#include <functional>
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
    // The same work as a job for any thread, made on the main thread with
    // all it needs: the callback gets the fraction done (0 to 1) and answers
    // false to stop, and a stopped job answers std::nullopt. Empty when the
    // owner formats on the main thread only.
    using FormatJob = std::function<std::optional<QString>(const QString& text,
                                                           const std::function<bool(double fractionDone)>& progress)>;
    virtual FormatJob formatQueryJob() { return {}; }
    // false when the owner has no foreign-key debug command.
    virtual bool debugLoadForeignKeys() { return false; }
};
