/*
 * Supplies the fixed title and inherits all other behaviour unchanged.
 */
#include "JavascriptHighlighter.h"

QString JavascriptHighlighter::highlighterTitle() const
{
    return QStringLiteral("Javscript");
}

#include "moc_JavascriptHighlighter.cpp"
