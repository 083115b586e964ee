#include "Escaping/SQLiteRegex.h"

namespace {

constexpr auto caseInsensitive =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

QRegularExpression compiled(const QString& pattern, QRegularExpression::PatternOptions options)
{
    QRegularExpression expression(pattern, options);
    expression.optimize();
    return expression;
}

} // namespace

QRegularExpression::PatternOptions SQLiteRegex::regexOptions()
{
    return caseInsensitive | QRegularExpression::DotMatchesEverythingOption;
}

const QRegularExpression& SQLiteRegex::dataTypeLengthRegex()
{
    static const QRegularExpression expression = compiled(
        QStringLiteral("^([a-zA-Z\\s_0-9]+[0-9]*)\\s*(['\\(\\[]\\s*([0-9]*(\\s*[,.]\\s*[0-9e+]+)?)\\s*[\\]\\)'])?$"),
        regexOptions());
    return expression;
}

const QRegularExpression& SQLiteRegex::tableVirtualModRegex()
{
    static const QRegularExpression expression =
        compiled(QStringLiteral("CREATE\\s+VIRTUAL\\sTABLE\\s+(.*)(USING\\s+.*)"), regexOptions());
    return expression;
}

const QRegularExpression& SQLiteRegex::uniqueColumnRegex()
{
    static const QRegularExpression expression = compiled(QStringLiteral("UNIQUE\\s*\\(([^)]*)\\)"), regexOptions());
    return expression;
}

const QRegularExpression& SQLiteRegex::withoutRowIdRegex()
{
    static const QRegularExpression expression = compiled(QStringLiteral("WITHOUT\\s+ROWID"), regexOptions());
    return expression;
}

const QRegularExpression& SQLiteRegex::uniqueOrAutoIncrementRegex()
{
    // The stored form's nested class (the opening characters united with
    // "anything but a comma") is simply "anything but a comma".
    static const QRegularExpression expression =
        compiled(QStringLiteral("[\\s\\[\"\\(\\'\\`](%1)[^,]+(AUTOINCREMENT|COLLATE\\s+[\\w]+)").arg(QStringLiteral("\\w+")),
                 regexOptions());
    return expression;
}

const QRegularExpression& SQLiteRegex::triggerNameRegex()
{
    static const QRegularExpression expression =
        compiled(QStringLiteral("CREATE\\s+TRIGGER\\s+([^\\s]+)"), caseInsensitive);
    return expression;
}
