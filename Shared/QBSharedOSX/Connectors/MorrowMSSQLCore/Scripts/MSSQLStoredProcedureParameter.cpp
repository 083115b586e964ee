/*
 * Builds the T-SQL batch that runs a stored procedure and shows what it gave back. One pass over
 * the parameters fills four lists, which are then joined in the order T-SQL needs: variables are
 * declared and given values before EXEC names them, and the closing SELECT reads them after it.
 * The connection's escaper quotes the procedure path and the literals.
 */
#include "Scripts/MSSQLStoredProcedureParameter.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Grid/QBEditRowHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>

#include <QSet>

namespace {

bool mssqlIsNumericParameterType(const QString& type)
{
    static const QSet<QString> numeric{
        QStringLiteral("bigint"),  QStringLiteral("int"),     QStringLiteral("smallint"),   QStringLiteral("tinyint"),
        QStringLiteral("bit"),     QStringLiteral("decimal"), QStringLiteral("numeric"),    QStringLiteral("money"),
        QStringLiteral("smallmoney"), QStringLiteral("float"), QStringLiteral("real")};
    // nvarchar(50) is nvarchar, decimal(10,2) decimal.
    const QString base = type.section(u'(', 0, 0).trimmed().toLower();
    return numeric.contains(base);
}

} // namespace

QString MSSQLStoredProcedureParameter::generateQueryForProcedure(const QStringList& procedurePath,
                                                                 const QList<MSSQLStoredProcedureParameter>& parameters,
                                                                 const std::shared_ptr<MorrowDBC>& dbc)
{
    const auto escaper = dbc->escaper();
    QStringList declarations;
    QStringList initialisations;
    QStringList arguments;
    QStringList outputs;
    for (const MSSQLStoredProcedureParameter& parameter : parameters) {
        // An empty text counts as no value, so the server falls back on the parameter's default if
        // it has one. An output left out here is not declared or selected either.
        if (parameter.parameterValue.isEmpty() && !parameter.passNull)
            continue;
        // NULL wins over a typed value. For an int, " 5 " becomes 5, while "abc" becomes a quoted
        // literal that the server has to convert.
        QString value;
        if (parameter.passNull)
            value = QStringLiteral("NULL");
        else if (mssqlIsNumericParameterType(parameter.parameterType) &&
                 QBEditRowHelper::isNumericLiteral(parameter.parameterValue.trimmed()))
            value = parameter.parameterValue.trimmed();
        else
            value = escaper->escapeStringLiteral(parameter.parameterValue);
        if (parameter.parameterIsOutput) {
            declarations.append(QStringLiteral("DECLARE %1 %2").arg(parameter.parameterName, parameter.parameterType));
            // Name and value go into one arg call, so a "%1" inside the value is not taken for a
            // place marker.
            initialisations.append(QStringLiteral("SELECT %1 = %2").arg(parameter.parameterName, value));
            // The left name is the procedure's parameter, the right one the batch's variable of
            // the same name.
            arguments.append(QStringLiteral("\t\t%1 = %1 OUTPUT").arg(parameter.parameterName));
            outputs.append(parameter.parameterName);
        } else {
            arguments.append(QStringLiteral("\t\t%1 = %2").arg(parameter.parameterName, value));
        }
    }
    QString script = QStringLiteral("DECLARE @return_value int\r\n");
    script += declarations.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n");
    if (!initialisations.isEmpty())
        script += initialisations.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n");
    script += QStringLiteral("EXEC @return_value =\r\n\t%1\r\n").arg(escaper->escapeObjectPath(procedurePath));
    if (!arguments.isEmpty())
        script += arguments.join(QStringLiteral(",\r\n")) + QStringLiteral("\r\n");
    script += QStringLiteral("\r\nSELECT\r\n\t'Return Value' = @return_value");
    if (!outputs.isEmpty())
        script += QStringLiteral(",\r\n\t") + outputs.join(QStringLiteral(",\r\n\t"));
    return script;
}
