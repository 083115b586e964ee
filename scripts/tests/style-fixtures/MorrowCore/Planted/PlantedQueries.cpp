// Named queries filled by hand: a placeholder of its own, and placeholders
// replaced in a loop over the values.
#include <QRegularExpression>
#include <QVariantMap>

QString plantedQueriesFilled(QString text, const QString& table, const QVariantMap& values)
{
    text.replace(QStringLiteral("{TABLE}"), table);
    for (auto it = values.begin(); it != values.end(); ++it)
        text.replace(QStringLiteral("{%1}").arg(it.key()), it.value().toString());
    for (auto it = values.begin(); it != values.end(); ++it)
        text = text.replace("{" + it.key() + "}", it.value().toString());
    return text;
}

void plantedQueriesRun(const std::shared_ptr<MorrowDBC>& dbc, const QString& sql)
{
    // A client of its own for one statement.
    const std::shared_ptr<MorrowDatabaseClient> client = dbc->createNewClient();
    QBError error;
    if (client && client->connect(&error))
        client->executeNonQuery(sql, &error);
}

QString plantedQueriesFilledByPattern(const QString& text, const QVariantMap& values)
{
    // Each {NAME} found by a pattern and replaced with its value.
    static const QRegularExpression placeholder(QStringLiteral("\\{([A-Z_]+)\\}"));
    QString filled = text;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        filled.replace(match.captured(0), values.value(match.captured(1)).toString());
    }
    return filled;
}
