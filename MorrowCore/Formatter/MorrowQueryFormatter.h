#pragma once

#include <MorrowCore/Formatter/MorrowQueryFormatterSettings.h>
#include "MorrowCoreExport.h"
#include <QBCore/Platform/QBRange.h>

#include <QString>
#include <QStringList>

// The entry point for formatting SQL: each statement as the connection's
// splitter delimits it is laid out by SqlFormatter, statements are joined by
// a blank line, and the letter case of the connection's keywords, functions
// and object names follows the user's preferences. Text inside comments,
// strings and quoted names is never changed.
class MORROWCORE_EXPORT MorrowQueryFormatter {
public:
    // Without settings (or without their connection details) the generic
    // placeholder connection is used and set on the settings. Any thread:
    // the settings' progress callback may stop it (a null string then).
    // A word that is both a keyword and one of the connection's names keeps
    // the case it was typed in, unless the layout starts lines at it.
    static QString prettyPrintQuery(const QString& query, const MorrowQueryFormatterSettingsPointer& settings);
    // Has no behaviour.
    static void unformatQuery(const QString& query, const MorrowQueryFormatterSettingsPointer& settings);
    // Looks the word up in the sorted list and applies the action to the text
    // at the range; true when the word counts as handled. A replacement of
    // another length leaves the text as it is.
    static bool processStringArray(const QStringList& sortedList, QString& query, QBRange tokenRange,
                                   const QString& tokenString, qint32 action);
};
