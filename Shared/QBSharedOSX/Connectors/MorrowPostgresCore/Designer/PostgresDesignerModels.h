#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/Keys/MorrowForeignKeyModel.h>
#include <MorrowCore/Schema/MorrowDesignerColumnModel.h>
#include <MorrowCore/Schema/MorrowDesignerIndexColumnEntry.h>
#include <MorrowCore/Schema/MorrowModifiedVersion.h>

#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class MorrowDBC;

// The table designer's models; each keeps its edits in its modified version.
template <typename Model>
using PostgresModifiedVersion = MorrowModifiedVersion<Model>;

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

    static const QStringList& allDataTypes();
    // The text to write after DEFAULT, or nothing.
    static std::optional<QString> stringForDefault(const QVariant& value, bool isNullable);

    const QString& primaryKeyConstraintName() const { return m_primaryKeyConstraintName; }
    void setPrimaryKeyConstraintName(const QString& value) { m_primaryKeyConstraintName = value; }
    const QString& comment() const { return m_comment; }
    void setComment(const QString& value) { m_comment = value; }
    bool isAutoIncrement() const { return m_isAutoIncrement; }
    void setIsAutoIncrement(bool value) { m_isAutoIncrement = value; }
    bool isNewColumn() const { return m_isNewColumn; }
    void setIsNewColumn(bool value) { m_isNewColumn = value; }
    const QString& moveAfterColumnNamed() const { return m_moveAfterColumnNamed; }
    void setMoveAfterColumnNamed(const QString& value) { m_moveAfterColumnNamed = value; }
    const QString& columnIdentity() const { return m_columnIdentity; }
    void setColumnIdentity(const QString& value) { m_columnIdentity = value; }
    std::shared_ptr<PostgresColumnModel> modifiedColumn() const { return m_modified.get(*this); }
    void setModifiedColumn(const std::shared_ptr<PostgresColumnModel>& value) { m_modified.set(*this, value); }

protected:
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

class MORROWPOSTGRESCORE_EXPORT PostgresTriggerModel : public std::enable_shared_from_this<PostgresTriggerModel> {
public:
    std::shared_ptr<PostgresTriggerModel> copy() const;
    bool operator==(const PostgresTriggerModel& other) const;

    // Statements carrying this trigger to the server, against the loaded one.
    QStringList creationQuery(const QStringList& tablePath, const PostgresTriggerModel* oldTrigger,
                              const std::shared_ptr<MorrowDBC>& dbc) const;

    QString triggerName;
    QString timing;
    QStringList events;
    QString statement;
    QString comment;
    // "ROW" or "STATEMENT"; a new trigger fires per row.
    QString level = QStringLiteral("ROW");
    // The WHEN condition without its parentheses; empty for none.
    QString condition;
    bool isNewTrigger = false;
    std::shared_ptr<PostgresTriggerModel> modifiedTrigger() const { return m_modified.get(*this); }
    void setModifiedTrigger(const std::shared_ptr<PostgresTriggerModel>& value) { m_modified.set(*this, value); }

private:
    PostgresModifiedVersion<PostgresTriggerModel> m_modified;
};

class MORROWPOSTGRESCORE_EXPORT PostgresForeignKeyModel : public MorrowForeignKeyModel,
                                                          public std::enable_shared_from_this<PostgresForeignKeyModel> {
public:
    PostgresForeignKeyModel() = default;
    ~PostgresForeignKeyModel() override;

    std::shared_ptr<MorrowForeignKeyModel> copyWithZone() const override;
    std::shared_ptr<PostgresForeignKeyModel> copy() const;
    bool operator==(const PostgresForeignKeyModel& other) const;
    void addNewColumn();
    void removeColumnAtIndex(qsizetype index);

    // "ADD CONSTRAINT name FOREIGN KEY (...) REFERENCES path (...)", its rules, ";".
    QString constraintClause(const std::shared_ptr<MorrowDBC>& dbc) const;
    QStringList creationQuery(const QStringList& tablePath, const PostgresForeignKeyModel* oldKey,
                              const std::shared_ptr<MorrowDBC>& dbc) const;

    QString keyName;
    QString onUpdate;
    QString onDelete;
    QString comment;
    bool isNewKey = false;
    std::shared_ptr<PostgresForeignKeyModel> modifiedKey() const { return m_modified.get(*this); }
    void setModifiedKey(const std::shared_ptr<PostgresForeignKeyModel>& value) { m_modified.set(*this, value); }

protected:
    std::shared_ptr<MorrowForeignKeyModel> makeInstance() const override;

private:
    PostgresModifiedVersion<PostgresForeignKeyModel> m_modified;
};

class MORROWPOSTGRESCORE_EXPORT PostgresIndexColumnEntry : public MorrowDesignerIndexColumnEntry {
public:
    std::shared_ptr<PostgresIndexColumnEntry> copy() const { return std::make_shared<PostgresIndexColumnEntry>(*this); }
    // An entry without a name equals none.
    bool operator==(const PostgresIndexColumnEntry& other) const;
    QString displayString(const std::shared_ptr<MorrowDBC>& dbc) const;
};

class MORROWPOSTGRESCORE_EXPORT PostgresIndexModel : public std::enable_shared_from_this<PostgresIndexModel> {
public:
    std::shared_ptr<PostgresIndexModel> copy() const;
    bool operator==(const PostgresIndexModel& other) const;
    // One text; several statements are separated by a blank line.
    QString creationQuery(const QStringList& tablePath, const PostgresIndexModel* oldIndex,
                          const std::shared_ptr<MorrowDBC>& dbc) const;

    QString indexName;
    QList<std::shared_ptr<PostgresIndexColumnEntry>> columns;
    QString indexType;
    QString comment;
    bool isUnique = false;
    bool isNewIndex = false;
    std::shared_ptr<PostgresIndexModel> modifiedIndex() const { return m_modified.get(*this); }
    void setModifiedIndex(const std::shared_ptr<PostgresIndexModel>& value) { m_modified.set(*this, value); }

private:
    PostgresModifiedVersion<PostgresIndexModel> m_modified;
};
