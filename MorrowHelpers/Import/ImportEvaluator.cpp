/*
 * Passes evaluations to an engine made by the script module, and answers in its place when none
 * could be made. The constructor settles which case holds for the object's whole life, and later
 * calls test m_engine. Without an engine, m_evaluated keeps the outcome clean until the first
 * evaluation; from then on hasException() is true and the message is the one saved at
 * construction.
 */
#include "ImportEvaluator.h"

#include "Import/MorrowScriptEngineModule.h"

#include <QBCore/Platform/QBError.h>

ImportEvaluator::ImportEvaluator()
    : ImportEvaluator(MorrowScriptEngineModule::shared())
{
}

ImportEvaluator::ImportEvaluator(MorrowScriptEngineModule& module)
{
    QBError error;
    m_engine = module.makeEngine(&error);
    if (m_engine)
        m_engine->setTimeLimit(m_timeLimit);
    else
        m_unavailable = error.localizedDescription();
}

// The header only forward-declares MorrowScriptEngine, and unique_ptr needs the complete type to
// delete it.
ImportEvaluator::~ImportEvaluator() = default;

QVariant ImportEvaluator::evaluateWithExpression(const QString& expression, const QVariantMap& variables)
{
    m_evaluated = true;
    return m_engine ? m_engine->evaluateWithExpression(expression, variables) : QVariant();
}

bool ImportEvaluator::isValidWithExpression(const QString& expression, const QVariantMap& variables)
{
    // This runs the expression in full, so it can take up to the time limit and replaces the
    // outcome of the previous evaluation.
    evaluateWithExpression(expression, variables);
    return !hasException();
}

QString ImportEvaluator::resultTypeFor(const QString& expression, const QVariantMap& variables)
{
    m_evaluated = true;
    return m_engine ? m_engine->resultTypeFor(expression, variables) : QStringLiteral("Unknown");
}

void ImportEvaluator::setVariable(const QString& name, const QVariant& value)
{
    if (m_engine)
        m_engine->setVariable(name, value);
}

void ImportEvaluator::clearVariables()
{
    if (m_engine)
        m_engine->clearVariables();
}

bool ImportEvaluator::hasException() const
{
    return m_engine ? m_engine->hasException() : m_evaluated;
}

QVariant ImportEvaluator::exception() const
{
    if (m_engine)
        return m_engine->exception();
    return m_evaluated ? QVariant(m_unavailable) : QVariant();
}

QString ImportEvaluator::exceptionMessage() const
{
    if (m_engine)
        return m_engine->exceptionMessage();
    return m_evaluated ? m_unavailable : QString();
}

bool ImportEvaluator::timedOut() const
{
    return m_engine && m_engine->timedOut();
}

QString ImportEvaluator::resultText() const
{
    return m_engine ? m_engine->resultText() : QStringLiteral("undefined");
}

bool ImportEvaluator::isAvailable() const
{
    return m_engine != nullptr;
}

double ImportEvaluator::timeLimit() const
{
    return m_timeLimit;
}

void ImportEvaluator::setTimeLimit(double seconds)
{
    // Kept even without an engine, so timeLimit() returns what was set.
    m_timeLimit = seconds;
    if (m_engine)
        m_engine->setTimeLimit(seconds);
}
