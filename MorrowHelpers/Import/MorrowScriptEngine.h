#pragma once

#include "MorrowHelpersExport.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The JavaScript engine behind ImportEvaluator. It lives in a module of its
// own (MorrowScriptEngine), opened at the first evaluation, so that a start
// of the program neither maps nor binds Qt's QML engine; this side speaks
// Qt Core types only.
//
// A result or a thrown value arrives converted: undefined as an invalid
// QVariant, null as QBNull(), a boolean as bool, a number as double, a
// string as QString, and anything else as the text String() gives it.
class MORROWHELPERS_EXPORT MorrowScriptEngine {
public:
    virtual ~MorrowScriptEngine();

    // ImportEvaluator's operations of the same names.
    virtual QVariant evaluateWithExpression(const QString& expression, const QVariantMap& variables) = 0;
    virtual QString resultTypeFor(const QString& expression, const QVariantMap& variables) = 0;
    virtual void setVariable(const QString& name, const QVariant& value) = 0;
    virtual void clearVariables() = 0;
    virtual bool hasException() const = 0;
    virtual QVariant exception() const = 0;
    virtual QString exceptionMessage() const = 0;
    virtual bool timedOut() const = 0;
    virtual void setTimeLimit(double seconds) = 0;
    // The last result as String() writes it ("undefined" after an exception).
    virtual QString resultText() const = 0;
};

// The module's one entry: a new engine, owned by the caller, for the calling thread.
using MorrowScriptEngineEntry = MorrowScriptEngine*();
inline constexpr const char* morrowScriptEngineEntryName = "morrowMakeScriptEngine";
