/*
 * Walks a finished result set row by row and converts its values on request. next() moves the
 * position and keeps the row, and the getters read from that row, so they yield nothing before the
 * first successful next(). Access by name resolves to an index first, and the typed getters build
 * on objectForColumnIndex(), which holds the range check. An invalid QVariant or an empty optional
 * means there is no value.
 */
#include "Client/SQLiteDatabaseResultSet.h"

#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Platform/QBNull.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>

#include <QLocale>

namespace {

// A text's truth value: a leading Y, y, T, t or non-zero digit (after
// white space, a sign and leading zeros) means true.
bool textTruth(const QString& text)
{
    // " -07" skips the space, the sign and the zero and is true by its 7; "00" runs off the end
    // and is false.
    qsizetype index = 0;
    while (index < text.size() && text.at(index).isSpace())
        ++index;
    if (index < text.size() && (text.at(index) == u'+' || text.at(index) == u'-'))
        ++index;
    while (index < text.size() && text.at(index) == u'0')
        ++index;
    if (index >= text.size())
        return false;
    const QChar c = text.at(index);
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}


} // namespace

SQLiteDatabaseResultSet::SQLiteDatabaseResultSet() : SQLiteDatabaseResultSet(std::make_shared<QBDatabaseResultSet>()) {}

// The names are read through m_internalResultSet, so that member must stay declared before
// m_columnNames, and the pointer passed in must not be null.
SQLiteDatabaseResultSet::SQLiteDatabaseResultSet(std::shared_ptr<QBDatabaseResultSet> resultSet)
    : m_internalResultSet(std::move(resultSet))
    , m_columnNames(m_internalResultSet->columnNames())
{
}

SQLiteDatabaseResultSet::~SQLiteDatabaseResultSet() = default;

bool SQLiteDatabaseResultSet::next(QBError*)
{
    // At the end nothing moves, so the last row stays readable after next() has returned false. In
    // an empty set the first call compares 0 with 0 and fails.
    if (m_currentPosition + 1 >= qint64(m_internalResultSet->numberOfRows()))
        return false;
    ++m_currentPosition;
    m_currentRow = m_internalResultSet->dataRowForIndex(quint64(m_currentPosition));
    return true;
}

QStringList SQLiteDatabaseResultSet::columnNames()
{
    return m_columnNames;
}

QVariantList SQLiteDatabaseResultSet::columnTypes()
{
    return m_internalResultSet->columnTypes();
}

QList<std::shared_ptr<QBDatabaseResultSetRow>> SQLiteDatabaseResultSet::rows() const
{
    return m_internalResultSet->rows();
}

quint64 SQLiteDatabaseResultSet::columnCount()
{
    return quint64(m_columnNames.size());
}

qint64 SQLiteDatabaseResultSet::numberOfAffectedRows()
{
    return m_internalResultSet->numberOfRowsAffected().value_or(-1);
}

// Exact match, letter case included; of two columns with the same name the first is found, and -1
// means none.
qint64 SQLiteDatabaseResultSet::indexOfColumn(const QString& columnName)
{
    return m_columnNames.indexOf(columnName);
}

QVariant SQLiteDatabaseResultSet::objectForColumnIndex(quint64 index)
{
    // No current row and an index past the last column give the same invalid value, which the
    // typed getters pass on as no value.
    if (!m_currentRow || index >= quint64(m_columnNames.size()))
        return {};
    return m_currentRow->objectAtIndex(qint64(index));
}

QVariant SQLiteDatabaseResultSet::objectForColumn(const QString& columnName)
{
    const qint64 index = indexOfColumn(columnName);
    return index < 0 ? QVariant() : objectForColumnIndex(quint64(index));
}

std::optional<QString> SQLiteDatabaseResultSet::stringForColumnIndex(quint64 index)
{
    const QVariant value = objectForColumnIndex(index);
    if (!value.isValid() || isQBNull(value))
        return std::nullopt;
    return value.toString();
}

std::optional<QString> SQLiteDatabaseResultSet::stringForColumn(const QString& columnName)
{
    const qint64 index = indexOfColumn(columnName);
    return index < 0 ? std::nullopt : stringForColumnIndex(quint64(index));
}

std::optional<QString> SQLiteDatabaseResultSet::trimmedStringForColumnIndex(quint64 index)
{
    const QVariant value = objectForColumnIndex(index);
    if (!value.isValid() || isQBNull(value))
        return std::nullopt;
    // Only texts are trimmed; a number or bytes are turned into text as they are.
    if (value.metaType().id() == QMetaType::QString)
        return value.toString().trimmed();
    return value.toString();
}

// NULL is false here, while a missing column or row gives an invalid QVariant, so callers can tell
// the two apart. Values that are neither number nor text, such as bytes, are false.
QVariant SQLiteDatabaseResultSet::boolForColumnIndex(quint64 index)
{
    const QVariant value = objectForColumnIndex(index);
    if (!value.isValid())
        return {};
    if (isQBNull(value))
        return false;
    if (QBVariant::isNumber(value))
        return value.toDouble() != 0;
    if (value.metaType().id() == QMetaType::QString)
        return textTruth(value.toString());
    return false;
}

QVariant SQLiteDatabaseResultSet::boolForColumn(const QString& columnName)
{
    const qint64 index = indexOfColumn(columnName);
    return index < 0 ? QVariant() : boolForColumnIndex(quint64(index));
}

QVariant SQLiteDatabaseResultSet::numberForColumnIndex(quint64 index)
{
    const QVariant value = objectForColumnIndex(index);
    if (!value.isValid() || isQBNull(value))
        return {};
    // Whatever is not text is returned with its own type, without a check that it is a number.
    if (value.metaType().id() != QMetaType::QString)
        return value;
    const QString text = value.toString();
    const QLocale locale;
    bool ok = false;
    // Integers are tried first, because a double cannot hold every 64-bit integer exactly. Text
    // such as 1.5 fails here and is read as a double below, both by the default locale's rules.
    const qlonglong integer = locale.toLongLong(text, &ok);
    if (ok)
        return integer;
    const double number = locale.toDouble(text, &ok);
    return ok ? QVariant(number) : QVariant();
}

QVariant SQLiteDatabaseResultSet::numberForColumn(const QString& columnName)
{
    const qint64 index = indexOfColumn(columnName);
    return index < 0 ? QVariant() : numberForColumnIndex(quint64(index));
}
