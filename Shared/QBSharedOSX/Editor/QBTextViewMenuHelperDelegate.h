#pragma once

#include "QBSharedExport.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QBTextView;
class QMenu;
class QWidget;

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
    // What the owner shows while a job runs: percent done (0 to 100) as it
    // goes, and finish() once at the end. The owner's Cancel runs the block
    // given when it began (main thread, at most once).
    class FormatProgress {
    public:
        virtual ~FormatProgress() = default;
        virtual void setPercent(double percent) = 0;
        virtual void finish() = 0;
    };
    // Null when the owner shows nothing; the job then runs all the same.
    virtual std::unique_ptr<FormatProgress> beginFormatProgress(QWidget* window, std::function<void()> cancel)
    {
        Q_UNUSED(window);
        Q_UNUSED(cancel);
        return nullptr;
    }
    // false when the owner has no foreign-key debug command.
    virtual bool debugLoadForeignKeys() { return false; }
};
