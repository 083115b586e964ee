/*
 * Builds INSERT ALL script text from selected cells. Cells are first gathered into rows, rows are
 * filed under their column list, and then each group is written out as INTO clauses with a new
 * statement begun at every batch limit. Nothing is run here, and the method keeps no state between
 * calls.
 */
#include "Grid/OracleSQLCopyAsInsertHelper.h"

#include <QHash>

OracleSQLCopyAsInsertHelper::OracleSQLCopyAsInsertHelper() = default;
OracleSQLCopyAsInsertHelper::~OracleSQLCopyAsInsertHelper() = default;

QString OracleSQLCopyAsInsertHelper::generateBatchInsertStatement(const QList<QBRowAndCol>& cells,
                                                                  const QString& tableName,
                                                                  const QStringList& headerNames,
                                                                  const EscapeRowColBlock& escapeObjectBlock,
                                                                  const EscapeNameBlock& escapeNameBlock,
                                                                  const ProgressBlock&) const
{
    if (cells.isEmpty() || !escapeObjectBlock)
        return QString();
    const QString table = tableName.isEmpty() || tableName.compare(QLatin1String("DUAL"), Qt::CaseInsensitive) == 0
                              ? QStringLiteral("<TABLE>")
                              : tableName;
    const QString separator = QStringLiteral(", ");

    // Groups by joined column names, in the order first met.
    QStringList groupOrder;
    QHash<QString, QStringList> groups;
    QStringList names;
    QStringList values;
    const auto fileRow = [&] {
        if (values.isEmpty())
            return;
        // The key is the ordered list of names, so rows with columns (A, B) and (B, A) land in
        // separate groups.
        const QString key = names.join(separator);
        auto group = groups.find(key);
        if (group == groups.end()) {
            groupOrder.append(key);
            group = groups.insert(key, QStringList());
        }
        group->append(values.join(separator));
        names.clear();
        values.clear();
    };
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QBRowAndCol& cell = cells.at(i);
        // A row ends where the row number changes, so cells of one row must be adjacent in the
        // list.
        if (i > 0 && cell.row() != cells.at(i - 1).row())
            fileRow();
        const QString name = headerNames.value(cell.col());
        names.append(escapeNameBlock ? escapeNameBlock(name) : name);
        values.append(escapeObjectBlock(cell.row(), cell.col()).value_or(QStringLiteral("NULL")));
    }
    // No row change follows the last row, so it is filed here or it would be lost.
    fileRow();

    QStringList chunks;
    for (const QString& key : std::as_const(groupOrder)) {
        const QString head = QStringLiteral("\tINTO %1 (%2) VALUES").arg(table, key);
        const QStringList& rows = groups[key];
        QString chunk;
        qint64 batchNumber = 1;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (i > 0)
                chunk += QStringLiteral("\r\n");
            // With a batch size of 1000, the row at index 999 closes the first statement and opens
            // the next.
            if ((i + 1) % batchSize == 0) {
                ++batchNumber;
                chunk += QStringLiteral("SELECT * FROM DUAL;\r\n\r\n-- Insert batch #%1\r\nINSERT ALL\r\n").arg(batchNumber);
            }
            chunk += head + QStringLiteral(" (") + rows.at(i) + u')';
        }
        chunks.append(chunk);
    }
    // Groups are joined inside one statement: a later group's clauses continue what the group
    // before left open, and only the last statement is closed here.
    return QStringLiteral("-- Insert batch #1\r\nINSERT ALL\r\n") + chunks.join(QStringLiteral("\r\n\r\n")) +
           QStringLiteral("\r\nSELECT * FROM DUAL;");
}
