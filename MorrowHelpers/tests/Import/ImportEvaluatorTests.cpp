/*
 * Checks ImportEvaluator, which replaces $field and $$uuid tokens in a script body, runs it as a
 * function and turns the result into a QVariant. Most tests call evaluateWithExpression() and then
 * read hasException(), exceptionMessage(), timedOut() or resultText(), which describe the latest
 * evaluation and must be read before the next one. Several evaluations share one evaluator on
 * purpose, to show that a failure, a timeout or a changed global does not carry over. Variables
 * set with setVariable() and the time limit are the state that does last between calls.
 */
#include "Import/ImportEvaluator.h"
#include "Import/MorrowScriptEngineModule.h"

#include <QBCore/Platform/QBNull.h>

#include <QElapsedTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds the field map from name and value pairs; a repeated name keeps its last value.
// QVariantMap sorts by key, so the order written in a test is lost.
QVariantMap vars(std::initializer_list<std::pair<QString, QVariant>> values)
{
    QVariantMap map;
    for (const auto& [name, value] : values)
        map.insert(name, value);
    return map;
}

} // namespace

TEST(ImportEvaluator, SubstitutesFieldsAndComputesTheResult)
{
    ImportEvaluator evaluator;
    const QVariant value = evaluator.evaluateWithExpression(
        QStringLiteral("return $status.toUpperCase() + $amount;"),
        vars({{QStringLiteral("status"), QStringLiteral("pending")}, {QStringLiteral("amount"), 12.5}}));
    EXPECT_FALSE(evaluator.hasException()) << evaluator.exceptionMessage().toStdString();
    // A text plus a number is joined by the script's own rules, so 12.5 must arrive as a number
    // that is written "12.5".
    EXPECT_EQ(value.toString(), QStringLiteral("PENDING12.5"));
}

// The map yields "id" before "idx", so replacing in map order would turn $idx into the value of id
// followed by a stray x. Longer names therefore have to go first.
TEST(ImportEvaluator, LongestNameIsReplacedFirst)
{
    ImportEvaluator evaluator;
    EXPECT_EQ(evaluator
                  .evaluateWithExpression(QStringLiteral("return $idx + '/' + $id;"),
                                          vars({{QStringLiteral("id"), QStringLiteral("a")},
                                                {QStringLiteral("idx"), QStringLiteral("b")}}))
                  .toString(),
              QStringLiteral("b/a"));
    // With only id, $idx is id's value running into "x": no valid script.
    evaluator.evaluateWithExpression(QStringLiteral("return $idx;"), vars({{QStringLiteral("id"), QStringLiteral("a")}}));
    EXPECT_TRUE(evaluator.hasException());
}

TEST(ImportEvaluator, ValuesReachTheScriptUnchanged)
{
    ImportEvaluator evaluator;
    // Each text would break or change a script if it were pasted between quotes as it is. The
    // fourth also holds tokens: they must not be replaced inside a value, even though a field
    // named other exists in the call below.
    const QString values[] = {
        QStringLiteral("O'Brien"),
        QStringLiteral("back\\slash"),
        QStringLiteral("line\nfeed\rreturn"),
        QStringLiteral("$$uuid and $other"),
        QStringLiteral("'); throw new Error('injected'); ('"),
        QStringLiteral("\" + 1 + \""),
        QStringLiteral("\u2028 separator"),
    };
    for (const QString& value : values) {
        const QVariant result = evaluator.evaluateWithExpression(
            QStringLiteral("return $name;"),
            vars({{QStringLiteral("name"), value}, {QStringLiteral("other"), QStringLiteral("X")}}));
        EXPECT_FALSE(evaluator.hasException()) << evaluator.exceptionMessage().toStdString();
        EXPECT_EQ(result.toString(), value);
    }
}

TEST(ImportEvaluator, ValueKindsAsLiteralsWouldGiveThem)
{
    ImportEvaluator evaluator;
    // Shows both the type the script sees and its text, so a number passed as a string cannot be
    // mistaken for a number.
    const QString typeOf = QStringLiteral("return typeof $v + ':' + $v;");
    const struct {
        QVariant value;
        QString expected;
    } cases[] = {
        {QStringLiteral("12"), QStringLiteral("string:12")},
        {42, QStringLiteral("number:42")},
        {12.5, QStringLiteral("number:12.5")},
        // A boolean arrives as the number object JSON gives, written as 1.
        {true, QStringLiteral("number:1")},
        {QBNull(), QStringLiteral("object:null")},
    };
    // The null case gives "object:null" because typeof null is "object" in JavaScript; a text
    // "null" would give "string:null".
    for (const auto& c : cases) {
        EXPECT_EQ(evaluator.evaluateWithExpression(typeOf, vars({{QStringLiteral("v"), c.value}})).toString(), c.expected);
    }
}

TEST(ImportEvaluator, EachUuidTokenGetsItsOwnUuid)
{
    ImportEvaluator evaluator;
    // An array arrives as the text String() gives it.
    const QStringList pair = evaluator.evaluateWithExpression(QStringLiteral("return [$$uuid, $$uuid];"), {})
                                 .toString()
                                 .split(QLatin1Char(','));
    // Stops the test before at(1) is read if the array did not split into two parts.
    ASSERT_EQ(pair.size(), 2);
    const QString first = pair.at(0);
    const QString second = pair.at(1);
    // Upper-case hexadecimal in groups of 8, 4, 4, 4 and 12; lower-case digits would not match.
    const QRegularExpression upperUuid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(upperUuid.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(upperUuid.match(second).hasMatch()) << second.toStdString();
    EXPECT_NE(first, second);
    // A fresh one on every evaluation too.
    EXPECT_NE(evaluator.evaluateWithExpression(QStringLiteral("return $$uuid;"), {}).toString(),
              evaluator.evaluateWithExpression(QStringLiteral("return $$uuid;"), {}).toString());

    // "$$uuidx" and a field named uuid both leave no valid script.
    evaluator.evaluateWithExpression(QStringLiteral("return $$uuidx;"), {});
    // The token is replaced without regard to what follows it, so the trailing x is left next to
    // the generated value.
    EXPECT_TRUE(evaluator.hasException());
    evaluator.evaluateWithExpression(QStringLiteral("return $$uuid;"), vars({{QStringLiteral("uuid"), QStringLiteral("u")}}));
    EXPECT_TRUE(evaluator.hasException());
}

// The type comes from running the script, not from parsing it: "return $missing;" fails only when
// the name is looked up. An empty body runs and returns undefined, so it is "Other" and counts as
// valid.
TEST(ImportEvaluator, ResultTypes)
{
    ImportEvaluator evaluator;
    const struct {
        QString expression;
        QString type;
    } cases[] = {
        {QStringLiteral("return null;"), QStringLiteral("Null")},
        {QStringLiteral("return 'a';"), QStringLiteral("Text")},
        {QStringLiteral("return 1.5;"), QStringLiteral("Number")},
        {QStringLiteral("return true;"), QStringLiteral("Boolean")},
        {QStringLiteral("return {a: 1};"), QStringLiteral("Other")},
        {QStringLiteral(""), QStringLiteral("Other")},
        {QStringLiteral("return $missing;"), QStringLiteral("Unknown")},
        {QStringLiteral("throw 'text';"), QStringLiteral("Unknown")},
        {QStringLiteral("return (;"), QStringLiteral("Unknown")},
        // The text is a function body: it cannot close the function early.
        {QStringLiteral("}); (function() {"), QStringLiteral("Unknown")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(evaluator.resultTypeFor(c.expression, {}), c.type) << c.expression.toStdString();
        // Validity and type must agree: a script is invalid exactly when its type is "Unknown".
        EXPECT_EQ(evaluator.isValidWithExpression(c.expression, {}), c.type != QStringLiteral("Unknown"));
    }
    evaluator.evaluateWithExpression(QStringLiteral("throw new TypeError('bad');"), {});
    EXPECT_EQ(evaluator.exceptionMessage(), QStringLiteral("TypeError: bad"));
    // An ordinary exception must not be reported as a timeout, though both make hasException()
    // true.
    EXPECT_FALSE(evaluator.timedOut());
    // A thrown value that would be a fine result is still an exception.
    EXPECT_FALSE(evaluator.evaluateWithExpression(QStringLiteral("throw 'text';"), {}).isValid());
    // exception() returns the thrown value itself, here a plain text, while the call returned an
    // invalid QVariant.
    EXPECT_EQ(evaluator.exception().toString(), QStringLiteral("text"));
}

// Each result comes in two forms: a Qt value for the database side and the text the script itself
// would write. They differ for null and undefined, and 1e21 is written "1e+21". Objects and arrays
// have no Qt form here and arrive as that text.
TEST(ImportEvaluator, ResultsArriveAsQtValuesBesideTheScriptsText)
{
    ImportEvaluator evaluator;
    const struct {
        QString expression;
        QVariant value;
        QString text;
    } cases[] = {
        {QStringLiteral("return null;"), QBNull(), QStringLiteral("null")},
        {QStringLiteral("return;"), QVariant(), QStringLiteral("undefined")},
        {QStringLiteral("return 'a';"), QStringLiteral("a"), QStringLiteral("a")},
        {QStringLiteral("return 7;"), 7.0, QStringLiteral("7")},
        {QStringLiteral("return 1e21;"), 1e21, QStringLiteral("1e+21")},
        {QStringLiteral("return 0 / 0;"), QVariant(), QStringLiteral("NaN")},
        {QStringLiteral("return false;"), false, QStringLiteral("false")},
        {QStringLiteral("return {a: 1};"), QStringLiteral("[object Object]"), QStringLiteral("[object Object]")},
        {QStringLiteral("return [1, 'b', null];"), QStringLiteral("1,b,"), QStringLiteral("1,b,")},
        {QStringLiteral("throw 5;"), QVariant(), QStringLiteral("undefined")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression.toStdString());
        const QVariant value = evaluator.evaluateWithExpression(c.expression, {});
        EXPECT_EQ(evaluator.resultText(), c.text);
        // NaN is not equal to itself, so this case is tested with isnan and the value in its table
        // entry is not used.
        if (c.text == QStringLiteral("NaN")) {
            EXPECT_TRUE(std::isnan(value.toDouble()));
            continue;
        }
        // QVariant compares numbers of different types by value, so an int 7 would pass as 7.0.
        // Comparing the types first pins the result to double.
        EXPECT_EQ(value.metaType(), c.value.metaType());
        EXPECT_EQ(value, c.value);
    }
    // Reads the state left by the last table entry, "throw 5;", so that entry has to stay last.
    EXPECT_EQ(evaluator.exception(), QVariant(5.0));
}

TEST(ImportEvaluator, AnEngineModuleThatCannotLoadFailsEachEvaluationWithItsReason)
{
    // Declared before the evaluator that is given it, and so destroyed after it.
    MorrowScriptEngineModule missing("libMorrowScriptEngineMissing.so");
    ImportEvaluator evaluator(missing);
    EXPECT_FALSE(evaluator.isAvailable());
    // Building an evaluator on a module that cannot load is not an exception yet; isAvailable()
    // tells, and the error appears with the first evaluation.
    EXPECT_FALSE(evaluator.hasException());
    // Two rounds show that the reason is given on each attempt and not only on the first.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(evaluator.evaluateWithExpression(QStringLiteral("return 1;"), {}).isValid());
        EXPECT_TRUE(evaluator.hasException());
        const QString message = evaluator.exceptionMessage();
        EXPECT_TRUE(message.startsWith(QStringLiteral("The script engine module (")));
        // Matches from the last slash on, so the folder searched may differ between builds.
        EXPECT_TRUE(message.contains(QStringLiteral("/libMorrowScriptEngineMissing.so) could not be loaded: ")))
            << message.toStdString();
        // This is the wording of the Linux dynamic loader, so the check is tied to that platform
        // and to untranslated messages.
        EXPECT_TRUE(message.contains(QStringLiteral("cannot open shared object file"))) << message.toStdString();
        EXPECT_EQ(evaluator.exception(), QVariant(message));
        EXPECT_EQ(evaluator.resultTypeFor(QStringLiteral("return 1;"), {}), QStringLiteral("Unknown"));
        EXPECT_FALSE(evaluator.isValidWithExpression(QStringLiteral("return 1;"), {}));
    }
    // The program's own module is another, and still loads.
    ImportEvaluator working;
    EXPECT_TRUE(working.isAvailable());
    EXPECT_EQ(working.evaluateWithExpression(QStringLiteral("return 2;"), {}), QVariant(2.0));
}

TEST(ImportEvaluator, EachEvaluationStartsWithCleanGlobals)
{
    ImportEvaluator evaluator;
    // Assigning an undeclared name and writing through this both create globals, which works only
    // outside strict mode. The script must therefore run without an exception first.
    evaluator.evaluateWithExpression(QStringLiteral("leaked = 5; this.other = 1; Math = null; return 1;"), {});
    EXPECT_FALSE(evaluator.hasException()) << evaluator.exceptionMessage().toStdString();
    EXPECT_EQ(evaluator.evaluateWithExpression(QStringLiteral("return typeof leaked + typeof other + typeof Math;"), {})
                  .toString(),
              QStringLiteral("undefinedundefinedobject"));

    evaluator.setVariable(QStringLiteral("rate"), 3);
    EXPECT_EQ(evaluator.evaluateWithExpression(QStringLiteral("rate = 4; return rate;"), {}).toInt(), 4);
    // The script's own rate = 4 lasted for that evaluation only; the value given to setVariable()
    // is put back for each new one.
    EXPECT_EQ(evaluator.evaluateWithExpression(QStringLiteral("return rate;"), {}).toInt(), 3);
    // A global variable is not a token.
    EXPECT_TRUE(evaluator.isValidWithExpression(QStringLiteral("return rate + $rate;"), {}) == false);
    evaluator.clearVariables();
    // Once cleared, rate is an undeclared name, and reading it throws.
    EXPECT_EQ(evaluator.resultTypeFor(QStringLiteral("return rate;"), {}), QStringLiteral("Unknown"));
}

TEST(ImportEvaluator, AnEndlessLoopIsInterruptedAtTheTimeLimit)
{
    ImportEvaluator evaluator;
    evaluator.setTimeLimit(0.3);
    QElapsedTimer elapsed;
    elapsed.start();
    const QVariant value = evaluator.evaluateWithExpression(QStringLiteral("while (true) {}"), {});
    EXPECT_LT(elapsed.elapsed(), 10000);
    // The loop must have run for about the 300 ms limit; 250 leaves slack for timer rounding, and
    // the upper bound is wide for slow machines.
    EXPECT_GE(elapsed.elapsed(), 250);
    EXPECT_FALSE(value.isValid());
    EXPECT_TRUE(evaluator.hasException());
    EXPECT_TRUE(evaluator.timedOut());
    EXPECT_EQ(evaluator.exceptionMessage(), QStringLiteral("The expression did not finish within 0.3 seconds."));

    // Catching the interruption does not keep the loop alive.
    evaluator.evaluateWithExpression(QStringLiteral("for (;;) { try { while (true) {} } catch (e) {} }"), {});
    // The script catches everything and starts over, so the interruption has to hold beyond the
    // first catch for this call to return.
    EXPECT_TRUE(evaluator.timedOut());

    // The engine is usable again at once.
    EXPECT_EQ(evaluator.evaluateWithExpression(QStringLiteral("return 2 + 2;"), {}).toInt(), 4);
    EXPECT_FALSE(evaluator.hasException());
}
