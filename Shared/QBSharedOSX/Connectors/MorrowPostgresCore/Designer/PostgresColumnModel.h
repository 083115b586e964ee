/*
 * Describes one table column in the designer, with the PostgreSQL details the base model lacks.
 * The edited state lives in a second model reached through modifiedColumn(), so old and new can be
 * compared when the script is made; without one, the column stands as it is.
 */
#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowPostgresCore/Designer/PostgresDesignerModels.h>
#include <MorrowCore/Keys/MorrowForeignKeyModel.h>
#include <MorrowCore/Schema/MorrowDesignerColumnModel.h>
#include <MorrowCore/Schema/MorrowDesignerIndexColumnEntry.h>
#include <MorrowCore/Schema/MorrowModifiedVersion.h>

#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class MorrowDBC;

// shared_from_this() works only on an object owned by a shared_ptr, so create instances with
// std::make_shared.
class MORROWPOSTGRESCORE_EXPORT PostgresColumnModel : public MorrowDesignerColumnModel,
                                                      public std::enable_shared_from_this<PostgresColumnModel> {
public:
    PostgresColumnModel() = default;
    ~PostgresColumnModel() override;

    QString description() const;
    std::shared_ptr<MorrowTableColumnModel> copyWithZone() const override;
    std::shared_ptr<PostgresColumnModel> copy() const;

    // CREATE SEQUENCE (auto-increment), ADD COLUMN, OWNED BY, COMMENT ON COLUMN.
    QStringList queryForAddColumn(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc) const;

    // The text to write after DEFAULT, or nothing.
    static std::optional<QString> stringForDefault(const QVariant& value, bool isNullable);

    // The constraint that generateAlterQuery() drops when the key changes.
    const QString& primaryKeyConstraintName() const { return m_primaryKeyConstraintName; }
    void setPrimaryKeyConstraintName(const QString& value) { m_primaryKeyConstraintName = value; }
    const QString& comment() const { return m_comment; }
    void setComment(const QString& value) { m_comment = value; }
    // Matters to queryForAddColumn() only for types that are not serial.
    bool isAutoIncrement() const { return m_isAutoIncrement; }
    void setIsAutoIncrement(bool value) { m_isAutoIncrement = value; }
    // True while the server does not have the column: dropping it then needs no statement, and it
    // does not count as part of the loaded key.
    bool isNewColumn() const { return m_isNewColumn; }
    void setIsNewColumn(bool value) { m_isNewColumn = value; }
    const QString& moveAfterColumnNamed() const { return m_moveAfterColumnNamed; }
    void setMoveAfterColumnNamed(const QString& value) { m_moveAfterColumnNamed = value; }
    // Written as it stands after the type in ADD COLUMN, so it must be a complete SQL clause.
    const QString& columnIdentity() const { return m_columnIdentity; }
    void setColumnIdentity(const QString& value) { m_columnIdentity = value; }
    // May be null, which callers take to mean that the column was not edited.
    std::shared_ptr<PostgresColumnModel> modifiedColumn() const { return m_modified.get(*this); }
    void setModifiedColumn(const std::shared_ptr<PostgresColumnModel>& value) { m_modified.set(*this, value); }

protected:
    // Gives the base an empty object of this class to copy into.
    std::shared_ptr<MorrowTableColumnModel> makeInstance() const override;
    bool typeTakesSize(const QString& type) const override;

private:
    QString m_primaryKeyConstraintName;
    QString m_comment;
    bool m_isAutoIncrement = false;
    bool m_isNewColumn = false;
    QString m_moveAfterColumnNamed;
    QString m_columnIdentity;
    PostgresModifiedVersion<PostgresColumnModel> m_modified;
};
