#pragma once

#include <MorrowHelpers/Import/MorrowScriptEngine.h>

#include <QJSValue>

#include <memory>

// The script engine of the import's column expressions over Qt's QJSEngine,
// as ImportEvaluator describes it. This module alone links Qt's QML engine.
class MorrowQtScriptEngine : public MorrowScriptEngine {
public:
    MorrowQtScriptEngine();
    ~MorrowQtScriptEngine() override;
    MorrowQtScriptEngine(const MorrowQtScriptEngine&) = delete;
    MorrowQtScriptEngine& operator=(const MorrowQtScriptEngine&) = delete;

    QVariant evaluateWithExpression(const QString& expression, const QVariantMap& variables) override;
    QString resultTypeFor(const QString& expression, const QVariantMap& variables) override;
    void setVariable(const QString& name, const QVariant& value) override;
    void clearVariables() override;
    bool hasException() const override;
    QVariant exception() const override;
    QString exceptionMessage() const override;
    bool timedOut() const override;
    void setTimeLimit(double seconds) override;
    QString resultText() const override;

private:
    QJSValue evaluate(const QString& expression, const QVariantMap& variables);

    struct Private;
    std::unique_ptr<Private> d;
};
