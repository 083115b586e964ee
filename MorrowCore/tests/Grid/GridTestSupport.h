#pragma once

#include "Client/MorrowDBC.h"
#include "Escaping/SQLEscaper.h"
#include "Grid/QBEditRowHelper.h"
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/QBCoreConstants.h>
#include "Schema/QBDefaultValue.h"

#include <QStringList>

namespace GridTest {

struct ColumnSpec {
    QString name;
    QString type;
    bool primaryKey = false;
};

// An edit-row helper over a fixed table; writes plain statements from the
// base's clause builders.
class EditRowHelper : public QBEditRowHelper {
public:
    using QBEditRowHelper::loadTableColumns;

    void loadTableColumns(const std::optional<QStringList>& names, QBError* error) override
    {
        ++loads;
        if (!failure.isNull()) {
            QBSetError(error, failure);
            return;
        }
        QList<QBEditRowColumnPtr> columns;
        for (const ColumnSpec& spec : std::as_const(table)) {
            if (names && !names->contains(spec.name, Qt::CaseInsensitive))
                continue;
            auto column = std::make_shared<QBEditRowColumn>();
            column->setColumnName(spec.name);
            column->setColumnType(spec.type);
            column->setIsPrimaryKey(spec.primaryKey);
            columns.append(column);
        }
        setTableColumns(columns);
    }
    QString generateUpdate() override
    {
        QStringList sets;
        QStringList wheres;
        bool hasKey = false;
        for (const QBEditRowColumnPtr& column : tableColumns())
            hasKey = hasKey || column->isPrimaryKey();
        for (const QBEditRowColumnPtr& column : tableColumns()) {
            if (column->hasBeenModified())
                sets.append(clauseForValue(column->columnCurrentValue(), column, true));
            if (!hasKey || column->isPrimaryKey())
                wheres.append(clauseForValue(column->initialColumnValue(), column, false));
        }
        return QStringLiteral("UPDATE %1 SET %2 WHERE %3;")
            .arg(tablePath().join(u'.'), sets.join(QStringLiteral(", ")), wheres.join(QStringLiteral(" AND ")));
    }
    QString generateInsert() override
    {
        QStringList names;
        QStringList values;
        const std::shared_ptr<MorrowEscapingProtocol> escaping = escaper();
        for (const QBEditRowColumnPtr& column : tableColumns()) {
            if (!column->hasBeenModified())
                continue;
            names.append(escaping->escapeObject(column->columnName()));
            values.append(escaping->escapeColumnValue(column->columnCurrentValue()));
        }
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
            .arg(tablePath().join(u'.'), names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    }

    QList<ColumnSpec> table;
    QBError failure;
    int loads = 0;
};

// Connection details whose edit-row helpers work on the given table.
class ConnectionDetails : public MorrowDBC {
public:
    std::shared_ptr<MorrowEscapingProtocol> escaper() const override
    {
        return std::make_shared<SQLEscaper>(QStringList{QStringLiteral("select")});
    }
    std::shared_ptr<QBEditRowHelper> createEditRowHelper() override
    {
        auto helper = std::make_shared<EditRowHelper>();
        helper->table = table;
        helper->failure = failure;
        helper->setDbc(shared_from_this());
        lastHelper = helper;
        return helper;
    }

    QList<ColumnSpec> table;
    QBError failure;
    // Weak: the helper holds these details.
    std::weak_ptr<EditRowHelper> lastHelper;
};

} // namespace GridTest
