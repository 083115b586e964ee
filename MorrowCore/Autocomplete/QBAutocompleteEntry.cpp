#include "QBAutocompleteEntry.h"

#include <QStringList>
#include <QVariantList>

QString QBCompletionTypeDescription(qint32 completionType)
{
    if (completionType == 0)
        return QStringLiteral("Not set");
    static const std::pair<qint32, const char*> names[] = {
        {QBCompletionTypeDatabase, "QBCompletionTypeDatabase"},   {QBCompletionTypeSchemas, "QBCompletionTypeSchemas"},
        {QBCompletionTypeTables, "QBCompletionTypeTables"},       {QBCompletionTypeColumns, "QBCompletionTypeColumns"},
        {QBCompletionTypeFavorites, "QBCompletionTypeFavorites"}, {QBCompletionTypeFunctions, "QBCompletionTypeFunctions"},
        {QBCompletionTypeKeywords, "QBCompletionTypeKeywords"},   {QBCompletionTypeJoin, "QBCompletionTypeJoin"},
    };
    QStringList parts;
    for (const auto& [bit, name] : names) {
        if (completionType & bit)
            parts.append(QString::fromLatin1(name));
    }
    return parts.join(QStringLiteral(", "));
}

QBAutocompleteEntry::~QBAutocompleteEntry() = default;

QVariantMap QBAutocompleteEntry::dictionaryRepresention() const
{
    auto orEmpty = [](const QString& value) { return value.isNull() ? QStringLiteral("") : value; };
    auto yesNo = [](bool value) { return value ? QStringLiteral("yes") : QStringLiteral("no"); };
    QVariant letters = QStringLiteral("<nil>");
    if (m_letterMatch) {
        QVariantList list;
        for (quint64 index : *m_letterMatch)
            list.append(index);
        letters = list;
    }
    return {
        {QStringLiteral("text"), orEmpty(text())},
        {QStringLiteral("textEscaped"), orEmpty(textEscaped())},
        {QStringLiteral("parent"), orEmpty(m_parent)},
        {QStringLiteral("helpMarkup"), orEmpty(m_helpMarkup)},
        {QStringLiteral("additionalTypeDetails"), orEmpty(m_additionalTypeDetails)},
        {QStringLiteral("extraDetails"), orEmpty(m_extraDetails)},
        {QStringLiteral("customSortOrder"), m_customSortOrder},
        {QStringLiteral("isSystemObject"), yesNo(m_isSystemObject)},
        {QStringLiteral("isAliasOrCTE"), yesNo(m_isAliasOrCTE)},
        {QStringLiteral("letterMatch"), letters},
        {QStringLiteral("completionType"), QBCompletionTypeDescription(m_completionType)},
    };
}
