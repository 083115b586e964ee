/*
 * Reads a trigger's name out of its CREATE text and turns the model into statements to run. The
 * CREATE text is kept as the user wrote it, so the name in it and triggerName are separate values
 * that nothing here brings together. Dropping the old trigger is left to MSSQLDesignerTexts.
 */
#include "Designer/MSSQLTriggerModel.h"

#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelperLogic.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Schema/MorrowDesignerColumnModel.h>
#include <MorrowCore/Schema/MorrowModifiedVersion.h>
#include <MorrowCore/Schema/MorrowSamePointees.h>
#include <MorrowMSSQLCore/Designer/MSSQLDesignerTexts.h>
#include <QBCore/Logging/QBLogHelper.h>

#include <QRegularExpression>
#include <QStringList>

#include <memory>
#include <optional>

std::optional<QString> MSSQLTriggerModel::triggerNameFromStatement(const QString& statement)
{
    // A part is bracketed (]] inside), quoted ("" inside) or plain; the name
    // is the last part of a dotted name.
    static const QString part = QStringLiteral(R"((?:\[(?:[^\]]|\]\])*\]|"(?:[^"]|"")*"|[\w@#$]+))");
    // The pattern accepts CREATE OR ALTER and spaces around the dots. Unicode properties let \w
    // match letters of any script. Both patterns are static, so they are built once.
    static const QRegularExpression create(
        QStringLiteral(R"(\bCREATE\s+(?:OR\s+ALTER\s+)?TRIGGER\s+(%1(?:\s*\.\s*%1)*))").arg(part),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    // Anchored at the end, the search passes over the leading parts: in [dbo].[my]]trg] the first
    // bracket closes before the dot, so the match starts at [my]]trg].
    static const QRegularExpression lastPart(QStringLiteral(R"(%1$)").arg(part),
                                             QRegularExpression::UseUnicodePropertiesOption);
    const auto match = create.match(statement);
    if (!match.hasMatch())
        return std::nullopt;
    const QString name = lastPart.match(match.captured(1)).captured(0);
    // The outer brackets go first, then each doubled one is halved: [my]]trg] gives my]trg. Quoted
    // names are treated alike with their own mark.
    if (name.size() >= 2 && name.startsWith(u'['))
        return name.mid(1, name.size() - 2).replace(QStringLiteral("]]"), QStringLiteral("]"));
    if (name.size() >= 2 && name.startsWith(u'"'))
        return name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return name;
}

std::shared_ptr<MSSQLTriggerModel> MSSQLTriggerModel::copy() const
{
    auto copy = std::make_shared<MSSQLTriggerModel>();
    copy->enabled = enabled;
    copy->isNewTrigger = isNewTrigger;
    copy->triggerName = triggerName;
    copy->statement = statement;
    m_modified.copyInto(copy->m_modified);
    return copy;
}

QStringList MSSQLTriggerModel::creationQueryForTable(const QStringList& tablePath,
                                                     const std::shared_ptr<MorrowDBC>& dbc) const
{
    return creationQueryForTable(tablePath, QString(), dbc);
}

// The table path qualifies the dropped trigger only; the CREATE text is not changed to fit it.
QStringList MSSQLTriggerModel::creationQueryForTable(const QStringList& tablePath, const QString& oldTriggerName,
                                                     const std::shared_ptr<MorrowDBC>& dbc) const
{
    QStringList statements;
    if (!oldTriggerName.isEmpty())
        statements.append(MSSQLDesignerTexts::queryForDropTrigger(oldTriggerName, tablePath, dbc));
    // Trimming comes before the test, so "END;" followed by a line break does not get a second
    // semicolon.
    QString create = statement.trimmed();
    if (!create.endsWith(u';'))
        create += u';';
    statements.append(create);
    return statements;
}
