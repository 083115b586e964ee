#pragma once

#include "MorrowCoreExport.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class MorrowDBC;

// What the formatter does with a word found in one of the connection's lists.
enum MorrowQueryFormatterAction : qint32 {
    MorrowQueryFormatterActionNone = 0,
    MorrowQueryFormatterActionUppercase = 1,
    MorrowQueryFormatterActionLowercase = 2,
    // The list's own spelling.
    MorrowQueryFormatterActionReplaceFromDatabase = 3,
};

// Everything one formatting request needs: the connection's words with what
// to do with each kind, the indent unit, and whose splitter and tokenizer
// options to use.
class MORROWCORE_EXPORT MorrowQueryFormatterSettings {
public:
    QStringList keywords;
    qint32 keywordAction = MorrowQueryFormatterActionNone;
    QStringList functions;
    qint32 functionAction = MorrowQueryFormatterActionNone;
    // Schema, table and column names.
    QStringList tablesAndColumns;
    qint32 tablesAndColumnsAction = MorrowQueryFormatterActionNone;
    // A null string means no indentation.
    QString tabString;
    std::shared_ptr<MorrowDBC> dbc;
    // Called now and then with the fraction done (0 to 1), on the thread that
    // formats; answering false stops the request, which then answers a null
    // string. Unset: the request runs to its end.
    std::function<bool(double fractionDone)> progress;
};

using MorrowQueryFormatterSettingsPointer = std::shared_ptr<MorrowQueryFormatterSettings>;
