#pragma once

#include "MorrowHelpersExport.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class MorrowScriptEngine;
class MorrowScriptEngineModule;

// Runs an import column's JavaScript expression over the values of one row.
//
// The expression is the body of a function; it names variables as "$name"
// and may use "$$uuid" for a fresh random UUID (upper case). Tokens are found
// as if each value were written into the text as a literal (longest name
// first, only in the text as written), but the values are handed to the
// engine as arguments, so a value never becomes script source.
//
// Results and thrown values arrive converted: undefined as an invalid
// QVariant, null as QBNull(), a boolean as bool, a number as double, a
// string as QString, anything else as the text String() gives it.
//
// The engine lives in a module opened at the first evaluator made; when it
// cannot be loaded, every evaluation fails with an exception whose message
// names the module and the loader's reason.
//
// An evaluator and its engine belong to the thread that made it: call it
// only there. Each evaluation runs under a time limit and leaves the global
// object as it found it.
class MORROWHELPERS_EXPORT ImportEvaluator {
public:
    static constexpr double defaultTimeLimit = 5.0;

    ImportEvaluator();
    // An evaluator over that module's engine.
    explicit ImportEvaluator(MorrowScriptEngineModule& module);
    ~ImportEvaluator();
    ImportEvaluator(const ImportEvaluator&) = delete;
    ImportEvaluator& operator=(const ImportEvaluator&) = delete;

    // The expression's result; undefined, with the exception recorded, when it
    // throws, does not compile or runs out of time.
    QVariant evaluateWithExpression(const QString& expression, const QVariantMap& variables);
    // True when the evaluation recorded no exception.
    bool isValidWithExpression(const QString& expression, const QVariantMap& variables);
    // "Unknown" after an exception, else "Null", "Text", "Number", "Boolean" or "Other".
    QString resultTypeFor(const QString& expression, const QVariantMap& variables);

    // A global of that name for later evaluations (not a token).
    void setVariable(const QString& name, const QVariant& value);
    // Deletes the enumerable globals that a plain object lacks.
    void clearVariables();

    // The outcome of the last evaluation.
    bool hasException() const;
    QVariant exception() const;
    // The thrown value as text, or the time-out message.
    QString exceptionMessage() const;
    bool timedOut() const;
    // The last result as String() writes it ("undefined" after an exception).
    QString resultText() const;

    // False when the engine's module could not be loaded.
    bool isAvailable() const;

    // Seconds an evaluation may run before the engine is interrupted; 0 or less: no limit.
    double timeLimit() const;
    void setTimeLimit(double seconds);

private:
    std::unique_ptr<MorrowScriptEngine> m_engine;
    // Why there is no engine.
    QString m_unavailable;
    bool m_evaluated = false;
    double m_timeLimit = defaultTimeLimit;
};
