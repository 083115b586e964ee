#pragma once

#include "QBSharedExport.h"
#include <QBCore/Platform/QBRange.h>

#include <QString>

#include <optional>

// Adding or removing a prefix ("-- ", the tab string) on every line of a
// selection, computed on the text alone so the view can apply it as one edit.
class QBSHARED_EXPORT QBTextViewLinePrefix {
public:
    struct Change {
        QBRange range;       // the line block replaced
        QString replacement; // its new text
        QBRange selection;   // the selection afterwards
    };

    // forcedState: 1 adds, 0 removes, -1 removes when the first line starts
    // with the prefix and adds otherwise. std::nullopt: nothing would change.
    static std::optional<Change> toggle(const QString& text, QBRange selection, const QString& prefix,
                                        int forcedState);
    // Replaces "\r\n", then any lone "\r", with "\n".
    static QString normalizeLines(const QString& text);
    // The line holding the position with its line feed, for a copy without a selection.
    static QBRange lineRangeAt(const QString& text, qint64 position);
};
