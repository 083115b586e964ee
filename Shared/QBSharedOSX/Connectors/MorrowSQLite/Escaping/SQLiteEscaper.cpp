#include "Escaping/SQLiteEscaper.h"

#include <MorrowResources/Keywords/MorrowKeywordsHelper.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBNull.h>

#include <QLocale>
#include <QRegularExpression>

namespace {

const QRegularExpression& wordExpression()
{
    static const QRegularExpression expression(
        QStringLiteral("^[\\w]+$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return expression;
}

QString quoted(const QString& name)
{
    QString inner = name;
    inner.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

QString stringLiteral(const QString& text)
{
    QString inner = text;
    inner.replace(QStringLiteral("'"), QStringLiteral("''"));
    return u'\'' + inner + u'\'';
}

} // namespace

SQLiteEscaper::SQLiteEscaper(const QStringList& keywords) : SQLEscaper(keywords) {}

SQLiteEscaper::SQLiteEscaper()
    : SQLiteEscaper(MorrowKeywordsHelper(QStringLiteral("SQLiteKeywords"), QStringLiteral("SQLiteFunctions")).keywords())
{
}

SQLiteEscaper::~SQLiteEscaper() = default;

QString SQLiteEscaper::escapeObject(const QString& name) const
{
    if (!wordExpression().match(name).hasMatch())
        return quoted(name);
    bool integer = false;
    name.toLongLong(&integer, 10);
    if (integer || isKeyword(name))
        return quoted(name);
    return name;
}

std::optional<QString> SQLiteEscaper::escapeColumnValueSpecial(const QVariant& value) const
{
    return prepareObjectForInsertStatement(value);
}

QString SQLiteEscaper::prepareObjectForInsertStatement(const QVariant& value)
{
    if (!value.isValid() || isQBNull(value))
        return QStringLiteral("NULL");
    if (QBVariant::isNumber(value)) {
        // NaN and the infinities have no literal; SQLite reads NULL for them.
        return QBVariant::numberText(value).value_or(QStringLiteral("NULL"));
    }
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return stringLiteral(value.toString());
    case QMetaType::QByteArray:
        return QStringLiteral("X'%1'").arg(QString::fromLatin1(value.toByteArray().toHex()));
    default:
        QBLogHelper::sharedInstance().logMessage(
            QStringLiteral("Unknown class is: %1").arg(QString::fromLatin1(value.metaType().name())));
        // Its text, as a string literal, so nothing in it can end the literal early.
        return stringLiteral(value.toString());
    }
}
