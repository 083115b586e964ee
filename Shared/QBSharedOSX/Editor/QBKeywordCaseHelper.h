#pragma once

#include "QBSharedExport.h"
#include <QBCore/Platform/QBRange.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Keyword case while typing: which words before the carets change to the
// case the formatting preferences ask for. Lists are sorted ascending,
// case-insensitively, and searched by halves.
class QBSHARED_EXPORT QBKeywordCaseHelper {
public:
    enum Action { Leave = 0, Upper = 1, Lower = 2, ReplaceFromDatabase = 3 };

    struct Lists {
        QStringList keywords;
        QStringList functions;
        QStringList names;
    };
    struct Actions {
        int keywords = Leave;
        int functions = Leave;
        int tablesAndColumns = Leave;
    };
    struct Replacement {
        QBRange range;
        QString string;
    };

    // The replacement for a word, or std::nullopt when it is not listed or needs no change.
    static std::optional<QString> processStringArray(const QStringList& list, const QString& word, int action);
    // The replacements for the words ending at each caret (one character
    // before it when afterCompletion: the separator just typed).
    static QList<Replacement> replacements(const QString& text, const QList<qint64>& carets, bool afterCompletion,
                                           const Lists& lists, const Actions& actions);
};
