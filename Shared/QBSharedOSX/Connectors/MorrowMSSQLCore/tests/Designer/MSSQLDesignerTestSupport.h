#pragma once

#include "Connection/MSSQLDatabaseConnectionDetails.h"
#include "Designer/MSSQLColumnModel.h"
#include "Designer/MSSQLForeignKeyModel.h"
#include "Designer/MSSQLIndexModel.h"

#include <QStringList>
#include <QVariant>

#include <memory>
#include <ostream>

// Texts in failure messages as text, not as 2-byte objects.
inline void PrintTo(const QString& value, std::ostream* out)
{
    *out << '"' << value.toStdString() << '"';
}

namespace MSSQLDesignerTest {

std::shared_ptr<MSSQLDatabaseConnectionDetails> details();
// A loaded column; default as text unless null.
std::shared_ptr<MSSQLColumnModel> column(const QString& name, const QString& type, bool nullable,
                                         const QVariant& columnDefault = QVariant());
std::shared_ptr<MSSQLColumnModel> editedCopy(const std::shared_ptr<MSSQLColumnModel>& column);
std::shared_ptr<MSSQLIndexModel> index(const QString& name, const QStringList& columns, bool unique,
                                       bool nonClustered);
// A key from (customer_id, "Region Code") to dbo.customers (id, region).
std::shared_ptr<MSSQLForeignKeyModel> foreignKey(const QString& name, const QString& onUpdate, const QString& onDelete);
// Brackets, quotes, comments and parentheses of a generated text close.
void expectLinted(const QString& text);

} // namespace MSSQLDesignerTest
