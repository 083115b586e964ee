/*
 * Evaluates import expressions in a QJSEngine, with a time limit and a cache of compiled
 * functions. evaluate() does the work for both public evaluation calls: it arms a watchdog, finds
 * or compiles the function, passes the variables as arguments, disarms the watchdog, records any
 * exception and restores the global object. Variables written as $name become function parameters,
 * so one compiled function serves every row with the same variable names. The result and exception
 * stay in Private for the accessors until the next evaluation. An engine is used on the thread
 * that made it; only the watchdog touches it from another.
 */
#include "MorrowQtScriptEngine.h"

#include "MorrowScriptEngineExport.h"

#include <MorrowHelpers/Import/ImportEvaluator.h>

#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBNull.h>

#include <QJSEngine>
#include <QJSValue>
#include <QJsonDocument>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <mutex>

namespace {

// Calls a function and reports a throw as [false, value, text] rather than
// as a returned value; built from the engine's own functions before any
// expression could replace them.
const char* const runnerScript = R"JS((function () {
    const apply = Reflect.apply, toText = String;
    return function (f, args) {
        try {
            return [true, apply(f, undefined, args)];
        } catch (e) {
            let text;
            try { text = toText(e); } catch (inner) { text = 'Uncaught exception'; }
            return [false, e, text];
        }
    };
})())JS";

// Remembers the global object's own properties and puts them back after an
// evaluation: names an expression added go, replaced values return.
const char* const globalsScript = R"JS((function (g) {
    'use strict';
    const names = Object.getOwnPropertyNames, describe = Object.getOwnPropertyDescriptor,
        define = Object.defineProperty, remove = Reflect.deleteProperty, create = Object.create, same = Object.is;
    const fields = ['value', 'writable', 'get', 'set', 'enumerable', 'configurable'];
    function plain(descriptor) {
        const copy = create(null);
        for (let i = 0; i < fields.length; ++i)
            if (fields[i] in descriptor)
                copy[fields[i]] = descriptor[fields[i]];
        return copy;
    }
    let saved = create(null);
    function snapshot() {
        saved = create(null);
        const list = names(g);
        for (let i = 0; i < list.length; ++i)
            saved[list[i]] = plain(describe(g, list[i]));
    }
    function restore() {
        const list = names(g);
        for (let i = 0; i < list.length; ++i)
            if (!(list[i] in saved))
                remove(g, list[i]);
        for (const key in saved) {
            const then = saved[key], now = describe(g, key);
            if (now && same(now.value, then.value) && now.get === then.get && now.set === then.set
                && now.writable === then.writable && now.enumerable === then.enumerable)
                continue;
            try { define(g, key, then); } catch (e) { }
        }
    }
    snapshot();
    return [snapshot, restore];
})(this))JS";

// Built-in globals are not enumerable, so Object.keys() passes over them and finds the variables
// that were set. Names that every object inherits, such as toString, are kept.
const QString clearVariablesScript =
    QStringLiteral("Object.keys(this).forEach(k => { if (!(k in {})) delete this[k]; })");

// Each occurrence of this token in an expression receives a UUID of its own.
const QString uuidToken = QStringLiteral("$$uuid");

// A piece of the expression: text as written, or the place of a value.
struct Piece {
    // Empty when the piece stands for a value.
    QString text;
    int binding = -1; // index into the bindings, -1 for text
};

// What an argument of the compiled function carries.
struct Binding {
    // A UUID binding has no name; its value is made anew at each evaluation.
    bool isUuid = false;
    QString name;
};

// The outcome of compiling one expression. A failure is kept with its exception, so evaluating the
// same bad text again reports the error without compiling it again. The bindings stand in the
// order of the function's parameters.
struct Compiled {
    QJSValue function; // undefined when it failed to compile
    QJSValue exception;
    QString exceptionMessage;
    QList<Binding> bindings;
};

QString argumentName(int index)
{
    // The trailing underscore keeps a name from running into a neighbour's characters.
    return QStringLiteral("__qb_arg") + QString::number(index) + QLatin1Char('_');
}

// Splits every text piece at each occurrence of the token.
void splitPieces(QList<Piece>& pieces, const QString& token, const std::function<int()>& nextBinding)
{
    QList<Piece> result;
    for (const Piece& piece : pieces) {
        // Places already bound pass through untouched, so a shorter name handled later cannot
        // match inside a longer one.
        if (piece.binding >= 0) {
            result.append(piece);
            continue;
        }
        qsizetype from = 0;
        for (;;) {
            const qsizetype at = piece.text.indexOf(token, from, Qt::CaseSensitive);
            if (at < 0)
                break;
            // With the token "$a", the text "x$ay$a" becomes "x", a binding, "y" and a second
            // binding; no empty text pieces are made.
            if (at > from)
                result.append({piece.text.mid(from, at - from), -1});
            result.append({QString(), nextBinding()});
            from = at + token.size();
        }
        if (from < piece.text.size())
            result.append({piece.text.mid(from), -1});
    }
    pieces = std::move(result);
}

// The value as the literal of the generated script would give it.
QJSValue engineValue(const QVariant& value)
{
    // Missing values reach the script as null, never as undefined.
    if (!value.isValid() || isQBNull(value))
        return QJSValue(QJSValue::NullValue);
    // A number object made from a boolean is written as 1 or 0.
    if (QBVariant::numberKind(value) == QBVariant::NumberKind::Boolean)
        return QJSValue(value.toBool() ? 1 : 0);
    // Numbers travel as doubles, JavaScript's number type, which holds every whole number exactly
    // only up to 2^53.
    if (QBVariant::isNumber(value))
        return QJSValue(value.toDouble());
    // Lists and maps arrive as compact JSON text, so an expression sees a string and must parse it
    // to reach the elements. A type that has no string form is passed as its type name.
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return QJSValue(value.toString());
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap:
    case QMetaType::QStringList:
        return QJSValue(QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact)));
    default:
        return QJSValue(value.canConvert<QString>() ? value.toString() : QString::fromLatin1(value.typeName()));
    }
}

// A value of the engine as the evaluator's callers take it.
QVariant convertedValue(const QJSValue& value)
{
    if (value.isUndefined())
        return QVariant();
    if (value.isNull())
        return QBNull();
    if (value.isBool())
        return value.toBool();
    if (value.isNumber())
        return value.toNumber();
    // Objects, arrays and functions are reduced to their string form here, as only Qt Core types
    // leave the module.
    return value.toString();
}

} // namespace

// The watchdog's view of the engine: the timer may fire on another thread
// after the evaluation ended or the evaluator went away.
struct EvaluationWatch {
    // Guards the other members, which the evaluating thread and the timer's thread both use.
    std::mutex mutex;
    QJSEngine* engine = nullptr;
    // The number of the evaluation being timed, or 0 when there is none; generations start at 1.
    quint64 armed = 0;
    bool fired = false;
};

// The engine is declared before the script values so that it is destroyed after them.
struct MorrowQtScriptEngine::Private {

    std::unique_ptr<QJSEngine> engine;
    QJSValue runner;
    // Held from the start, so an expression that replaces the global Function does not change how
    // later ones are compiled.
    QJSValue functionConstructor;
    QJSValue snapshotGlobals;
    QJSValue restoreGlobals;
    // Compiled functions and compilation failures by cacheKey().
    QHash<QString, Compiled> compiled;
    // Shared with the timer's closure, which can outlive this object.
    std::shared_ptr<EvaluationWatch> watch = std::make_shared<EvaluationWatch>();
    quint64 generation = 0;
    double timeLimit = ImportEvaluator::defaultTimeLimit;

    bool hasException = false;
    QJSValue exception;
    QJSValue lastResult;
    QString exceptionMessage;
    bool timedOut = false;

    // Resets what the previous evaluation reported, so a success never shows an old error.
    void clearException()
    {
        hasException = false;
        exception = QJSValue();
        exceptionMessage.clear();
        timedOut = false;
    }

    void recordException(const QJSValue& value, const QString& message)
    {
        hasException = true;
        exception = value;
        exceptionMessage = message;
    }

    // Starts the watchdog for one evaluation, or returns null when the limit is zero or less. The
    // timer fires on the global queue, since this thread is busy running the script and could not
    // interrupt itself.
    QBDispatch::TimerPtr arm()
    {
        if (timeLimit <= 0)
            return nullptr;
        const quint64 current = ++generation;
        {
            std::lock_guard lock(watch->mutex);
            watch->armed = current;
            watch->fired = false;
        }
        return QBDispatch::after(timeLimit, QBDispatch::globalQueue(), [watch = watch, current] {
            std::lock_guard lock(watch->mutex);
            // The number check makes a late timer harmless to later evaluations: a timer from run
            // 4 that fires during run 5 finds 5 armed and does nothing. Holding the mutex keeps
            // the destructor from taking the engine away meanwhile.
            if (watch->engine && watch->armed == current) {
                watch->fired = true;
                watch->engine->setInterrupted(true);
            }
        });
    }

    // True when the watchdog interrupted the engine.
    bool disarm(const QBDispatch::TimerPtr& timer)
    {
        if (!timer)
            return false;
        // Cancelling may come too late for a timer that is already firing, so the flag under the
        // mutex decides whether the engine was interrupted.
        timer->cancel();
        bool fired = false;
        {
            std::lock_guard lock(watch->mutex);
            watch->armed = 0;
            fired = watch->fired;
            watch->fired = false;
        }
        // An engine left interrupted would refuse all further scripts, including the one that
        // restores the globals.
        if (fired)
            engine->setInterrupted(false);
        return fired;
    }

    QString timeOutMessage() const
    {
        return QStringLiteral("The expression did not finish within ") + QString::number(timeLimit)
            + QStringLiteral(" seconds.");
    }

    // [ok, value, text] of the runner.
    bool run(const QJSValue& function, const QJSValue& arguments, QJSValue* value, QString* message)
    {
        // The runner normally returns an array. Anything else means that the call itself failed,
        // as when the engine is interrupted, and the outcome is then the error value. On failure,
        // value receives what was thrown.
        const QJSValue outcome = runner.call({function, arguments});
        if (outcome.isArray() && outcome.property(0).toBool()) {
            *value = outcome.property(1);
            return true;
        }
        *value = outcome.isArray() ? outcome.property(1) : outcome;
        *message = outcome.isArray() ? outcome.property(2).toString() : outcome.toString();
        return false;
    }

    // Turns an expression into a function whose parameters stand for its tokens. With the names
    // sorted as "ab", "a", the text "return $a + $ab;" becomes "return __qb_arg1_ + __qb_arg0_;".
    // Values are never pasted into the source, so quotes or code inside them cannot change the
    // script.
    Compiled compile(const QString& expression, const QStringList& names)
    {
        Compiled result;
        QList<Piece> pieces{{expression, -1}};
        for (const QString& name : names) {
            // All occurrences of one name share one parameter. A name that does not occur still
            // takes its place, which keeps the indexes in step with the names.
            const int index = int(result.bindings.size());
            result.bindings.append({false, name});
            splitPieces(pieces, QLatin1Char('$') + name, [index] { return index; });
        }
        // A new binding is added for each occurrence, so two tokens in one expression give two
        // different UUIDs.
        splitPieces(pieces, uuidToken, [&result] {
            result.bindings.append({true, QString()});
            return int(result.bindings.size() - 1);
        });
        QString body;
        for (const Piece& piece : pieces)
            body += piece.binding >= 0 ? argumentName(piece.binding) : piece.text;

        // The Function constructor parses the text as a function body alone,
        // so an expression cannot close the function early.
        QJSValue arguments = engine->newArray(uint(result.bindings.size() + 1));
        for (int i = 0; i < result.bindings.size(); ++i)
            arguments.setProperty(quint32(i), QJSValue(argumentName(i)));
        const QString functionBody = QStringLiteral("\n    ") + body + QLatin1Char('\n');
        // The Function constructor takes its last argument as the body and those before it as
        // parameter names.
        arguments.setProperty(quint32(result.bindings.size()), QJSValue(functionBody));
        QJSValue function;
        QString message;
        if (run(functionConstructor, arguments, &function, &message)) {
            result.function = function;
        } else {
            // When run() fails, this variable holds the thrown value, usually a SyntaxError, and
            // not a function.
            result.exception = function;
            result.exceptionMessage = message;
        }
        return result;
    }

    // Builds a key in which each part carries its length, so different splits cannot collide: "a"
    // with the name "bc" gives "1:a2:bc", while "ab" with "c" gives "2:ab1:c". The values are left
    // out because they do not affect compilation.
    static QString cacheKey(const QString& expression, const QStringList& names)
    {
        QString key = QString::number(expression.size()) + QLatin1Char(':') + expression;
        for (const QString& name : names)
            key += QString::number(name.size()) + QLatin1Char(':') + name;
        return key;
    }
};

MorrowQtScriptEngine::MorrowQtScriptEngine()
    : d(std::make_unique<Private>())
{
    d->engine = std::make_unique<QJSEngine>();
    d->watch->engine = d->engine.get();
    // Evaluated before any expression runs, so the runner captures the engine's original
    // functions.
    d->runner = d->engine->evaluate(QString::fromUtf8(runnerScript));
    d->functionConstructor = d->engine->globalObject().property(QStringLiteral("Function"));
    // Evaluating the script also takes the first snapshot, so restoring works even when no
    // variable was ever set.
    const QJSValue globals = d->engine->evaluate(QString::fromUtf8(globalsScript));
    d->snapshotGlobals = globals.property(0);
    d->restoreGlobals = globals.property(1);
}

MorrowQtScriptEngine::~MorrowQtScriptEngine()
{
    {
        // Waits for a timer callback in progress, then hides the engine from any that follow.
        std::lock_guard lock(d->watch->mutex);
        d->watch->engine = nullptr;
    }
    // Lets go of the engine's values while the engine still exists.
    d->compiled.clear();
    d->runner = QJSValue();
    d->functionConstructor = QJSValue();
    d->snapshotGlobals = QJSValue();
    d->restoreGlobals = QJSValue();
    d->exception = QJSValue();
    d->lastResult = QJSValue();
}

// Runs one expression and leaves its result, exception and time-out flag in Private. Failures do
// not throw: the caller gets undefined and has to ask hasException() to tell that from a real
// undefined result.
QJSValue MorrowQtScriptEngine::evaluate(const QString& expression, const QVariantMap& variables)
{
    // Checked in debug builds only.
    Q_ASSERT_X(QThread::currentThread() == d->engine->thread(), "ImportEvaluator",
               "an evaluator is used only on the thread that made it");
    d->clearException();

    // Longest name first, so the token of amount_total is not taken apart by that of amount.
    QStringList names = variables.keys();
    // Names of equal length keep the map's sorted order, so the same set of names always yields
    // the same cache key.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });

    const QString key = Private::cacheKey(expression, names);
    // Armed before the lookup, so the limit covers compilation and execution together.
    const QBDispatch::TimerPtr timer = d->arm();
    auto found = d->compiled.constFind(key);
    Compiled compiled;
    bool compiledNow = false;
    if (found != d->compiled.cend()) {
        compiled = *found;
    } else {
        compiled = d->compile(expression, names);
        compiledNow = true;
    }

    QJSValue result;
    QJSValue thrown;
    QString message;
    bool succeeded = false;
    if (!compiled.function.isUndefined()) {
        // Arguments are rebuilt at each evaluation from the current row, in the order of the
        // bindings, while the function may come from the cache.
        QJSValue arguments = d->engine->newArray(uint(compiled.bindings.size()));
        for (int i = 0; i < compiled.bindings.size(); ++i) {
            const Binding& binding = compiled.bindings.at(i);
            arguments.setProperty(
                quint32(i), binding.isUuid
                    ? QJSValue(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
                    : engineValue(variables.value(binding.name)));
        }
        succeeded = d->run(compiled.function, arguments, &result, &message);
        if (!succeeded)
            thrown = result;
    } else {
        thrown = compiled.exception;
        message = compiled.exceptionMessage;
    }
    // Must come before the globals are restored, because an interrupted engine would not run that
    // script.
    const bool timedOut = d->disarm(timer);

    // A time-out takes precedence over whatever the run returned, even a result that arrived just
    // as the timer fired.
    if (timedOut) {
        d->timedOut = true;
        d->recordException(QJSValue(d->timeOutMessage()), d->timeOutMessage());
    } else if (!succeeded) {
        d->recordException(thrown, message);
    }
    // A compilation cut short by the watchdog is tried again next time.
    if (compiledNow && !timedOut) {
        // Bounded: the column source editor evaluates every text the user types.
        if (d->compiled.size() >= 256)
            d->compiled.clear();
        // The cache holds at most 256 entries; the next new expression empties it and is then
        // stored as the first.
        d->compiled.insert(key, compiled);
    }
    // Each evaluation starts from the same globals.
    d->restoreGlobals.call();
    // After an exception the last result is undefined, so resultText() does not show the thrown
    // value.
    d->lastResult = d->hasException ? QJSValue(QJSValue::UndefinedValue) : result;
    return d->lastResult;
}

QVariant MorrowQtScriptEngine::evaluateWithExpression(const QString& expression, const QVariantMap& variables)
{
    return convertedValue(evaluate(expression, variables));
}

// Names the type by running the expression in full, which also replaces the last result and
// exception. Undefined, objects and arrays count as "Other"; an expression that fails gives
// "Unknown".
QString MorrowQtScriptEngine::resultTypeFor(const QString& expression, const QVariantMap& variables)
{
    const QJSValue value = evaluate(expression, variables);
    if (d->hasException)
        return QStringLiteral("Unknown");
    if (value.isNull())
        return QStringLiteral("Null");
    if (value.isString())
        return QStringLiteral("Text");
    if (value.isNumber())
        return QStringLiteral("Number");
    if (value.isBool())
        return QStringLiteral("Boolean");
    return QStringLiteral("Other");
}

// Sets a global that expressions read by its plain name, unlike the $name tokens of an
// evaluation's own variables. The new snapshot makes it part of the saved state; otherwise the
// next restore would remove it.
void MorrowQtScriptEngine::setVariable(const QString& name, const QVariant& value)
{
    d->engine->globalObject().setProperty(name, d->engine->toScriptValue(value));
    d->snapshotGlobals.call();
}

void MorrowQtScriptEngine::clearVariables()
{
    d->engine->evaluate(clearVariablesScript);
    // Without a new snapshot, the next restore would bring the deleted variables back.
    d->snapshotGlobals.call();
}

bool MorrowQtScriptEngine::hasException() const
{
    return d->hasException;
}

QVariant MorrowQtScriptEngine::exception() const
{
    // Undefined, and so an invalid QVariant, when nothing was thrown.
    return convertedValue(d->exception);
}

QString MorrowQtScriptEngine::exceptionMessage() const
{
    return d->exceptionMessage;
}

bool MorrowQtScriptEngine::timedOut() const
{
    return d->timedOut;
}

QString MorrowQtScriptEngine::resultText() const
{
    // Reads "undefined" before the first evaluation as well.
    return d->lastResult.toString();
}

void MorrowQtScriptEngine::setTimeLimit(double seconds)
{
    // Applies from the next evaluation on; zero or less turns the watchdog off.
    d->timeLimit = seconds;
}

// C linkage keeps the symbol's name unmangled, so the loader finds it under
// morrowScriptEngineEntryName; the two spellings must stay the same. The caller owns the engine
// and must use it on the calling thread.
extern "C" MORROWSCRIPTENGINE_EXPORT MorrowScriptEngine* morrowMakeScriptEngine()
{
    return new MorrowQtScriptEngine;
}
