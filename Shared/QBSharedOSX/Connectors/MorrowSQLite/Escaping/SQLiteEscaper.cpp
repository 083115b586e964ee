#include "Escaping/SQLiteEscaper.h"

#include <MorrowResources/Keywords/MorrowKeywordsHelper.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBNull.h>


#include <cmath>

namespace {

QString quoted(const QString& name)
{
    QString inner = name;
    inner.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

// A REAL literal: "1.0", not "1", which SQLite would store as an INTEGER.
// SQLite has no literal for infinity but reads 9e999 as one; it stores NaN
// as NULL.
QString realLiteral(const QVariant& number)
{
    const double value = number.toDouble();
    if (std::isnan(value))
        return QStringLiteral("NULL");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("9e999") : QStringLiteral("-9e999");
    QString text = QBVariant::numberText(number).value_or(QString());
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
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

bool SQLiteEscaper::isPlainName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        if (!letter && !(i > 0 && c >= u'0' && c <= u'9'))
            return false;
    }
    return true;
}

QString SQLiteEscaper::escapeObject(const QString& name) const
{
    return isBareName(name) ? name : quoted(name);
}

bool SQLiteEscaper::isBareName(const QString& name) const
{
    return isPlainName(name) && !isKeyword(name);
}

bool SQLiteEscaper::isQuotedName(const QString& text) const
{
    return isQuotedIdentifier(text, QStringLiteral("\""), QStringLiteral("\""));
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
        const int type = value.metaType().id();
        if (type == QMetaType::Double || type == QMetaType::Float)
            return realLiteral(value);
        return QBVariant::numberText(value).value_or(QStringLiteral("NULL"));
    }
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return stringLiteral(value.toString());
    case QMetaType::QByteArray:
        return QStringLiteral("X'%1'").arg(QString::fromLatin1(value.toByteArray().toHex()));
    default:
        QBLog(
            QStringLiteral("Unknown class is: %1").arg(QString::fromLatin1(value.metaType().name())));
        // Its text, as a string literal, so nothing in it can end the literal early.
        return stringLiteral(value.toString());
    }
}
