/*
 * Builds the column, index and foreign key models that designer tests feed to the SQL builders,
 * and checks that a generated text closes what it opens. Each model is fresh per call, so a test
 * may alter it freely, whereas the connection details are one object shared by the whole process.
 * The check scans character by character and reports through gtest expectations, not a return
 * value.
 */
#include "Designer/MSSQLDesignerTestSupport.h"

#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>

#include <gtest/gtest.h>

namespace MSSQLDesignerTest {

std::shared_ptr<MSSQLDatabaseConnectionDetails> details()
{
    static const auto shared = std::make_shared<MSSQLDatabaseConnectionDetails>();
    return shared;
}

std::shared_ptr<MSSQLColumnModel> column(const QString& name, const QString& type, bool nullable,
                                         const QVariant& columnDefault)
{
    auto model = std::make_shared<MSSQLColumnModel>();
    model->setColumnName(name);
    model->setColumnType(type);
    model->setIsNullable(nullable);
    model->setColumnDefault(columnDefault);
    return model;
}

std::shared_ptr<MSSQLColumnModel> editedCopy(const std::shared_ptr<MSSQLColumnModel>& column)
{
    auto edited = column->copy();
    // The passed column changes too: it is given the returned copy as its modified column.
    column->setModifiedColumn(edited);
    return edited;
}

std::shared_ptr<MSSQLIndexModel> index(const QString& name, const QStringList& columns, bool unique, bool nonClustered)
{
    auto model = std::make_shared<MSSQLIndexModel>();
    model->indexName = name;
    model->isUnique = unique;
    model->isNonClustered = nonClustered;
    for (const auto& columnName : columns) {
        auto entry = std::make_shared<MSSQLIndexColumnEntry>();
        entry->name = columnName;
        model->columns.append(entry);
    }
    return model;
}

std::shared_ptr<MSSQLForeignKeyModel> foreignKey(const QString& name, const QString& onUpdate, const QString& onDelete)
{
    auto key = std::make_shared<MSSQLForeignKeyModel>();
    key->keyName = name;
    key->onUpdate = onUpdate;
    key->onDelete = onDelete;
    key->setParentTablePath({QStringLiteral("dbo"), QStringLiteral("orders")});
    key->setTargetTablePath({QStringLiteral("dbo"), QStringLiteral("customers")});
    // The second source column holds a space, so a text built from this key must bracket that name
    // and leave the others bare.
    key->setColumnMapping({std::make_shared<MorrowForeignKeyColumnMapModel>(QStringLiteral("customer_id"), QStringLiteral("id")),
                           std::make_shared<MorrowForeignKeyColumnMapModel>(QStringLiteral("Region Code"),
                                                                            QStringLiteral("region"))});
    return key;
}

void expectLinted(const QString& text)
{
    int depth = 0;
    // Null outside quotes and comments; otherwise the opening character, with '-' standing for a
    // line comment and '*' for a block comment.
    QChar open;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!open.isNull()) {
            const QChar close = open == u'[' ? u']' : open;
            if (open == u'-') {
                if (c == u'\n')
                    open = QChar();
            } else if (open == u'*') {
                if (c == u'*' && text.mid(i, 2) == QStringLiteral("*/")) {
                    open = QChar();
                    ++i;
                }
            } else if (c == close) {
                // A doubled closer is an escaped one and is skipped as a pair: in [a]]b] the name
                // ends at the last bracket.
                if (text.mid(i + 1, 1) == close)
                    ++i;
                else
                    open = QChar();
            }
            continue;
        }
        if (c == u'-' && text.mid(i, 2) == QStringLiteral("--"))
            open = u'-';
        else if (c == u'/' && text.mid(i, 2) == QStringLiteral("/*"))
            open = u'*';
        else if (c == u'[' || c == u'\'' || c == u'"')
            open = c;
        else if (c == u'(')
            ++depth;
        else if (c == u')' && --depth < 0)
            break;
    }
    // A line comment may still be open here, since the end of the text ends it as well as a
    // newline.
    EXPECT_TRUE(open.isNull() || open == u'-') << "unclosed " << QString(open).toStdString() << " in " << text.toStdString();
    // A stray ')' stops the scan at depth -1, so "())(" fails instead of balancing out later.
    EXPECT_EQ(depth, 0) << text.toStdString();
}

} // namespace MSSQLDesignerTest
