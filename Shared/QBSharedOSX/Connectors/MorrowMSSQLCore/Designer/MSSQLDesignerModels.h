#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowCore/Keys/MorrowForeignKeyModel.h>
#include <MorrowCore/Schema/MorrowDesignerColumnModel.h>
#include <MorrowCore/Schema/MorrowDesignerIndexColumnEntry.h>
#include <MorrowCore/Schema/MorrowModifiedVersion.h>

#include <QList>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class MorrowDBC;

struct MSSQLColumnModelIdentity {
    qint64 seed = 1;
    qint64 increment = 1;
};

// One column of a SQL Server table in the table designer. A loaded column
// keeps what the catalogue said; edits go into its modified column.
class MORROWMSSQLCORE_EXPORT MSSQLColumnModel : public MorrowDesignerColumnModel,
                                                public std::enable_shared_from_this<MSSQLColumnModel> {
public:
    MSSQLColumnModel() = default;
    ~MSSQLColumnModel() override;

    QString description() const;
    std::shared_ptr<MorrowTableColumnModel> copyWithZone() const override;
    std::shared_ptr<MSSQLColumnModel> copy() const;

    // The text inside DEFAULT(...), or nothing.
    static std::optional<QString> stringForDefault(const QVariant& value, bool isNullable);
    bool canBeIdentity() const;
    // The server's form of a loaded type until the user types one.
    QString displayForColumnType() const;
    QString detailsText() const;
    // Also the column's comparison form: ends with a blank, no semicolon.
    QString queryForAddColumn(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc) const;

    bool isUserDefined = false;
    bool isNewColumn = false;
    QString columnConstraintName;
    QString computedDefinition;
    QString extra;
    QString comment;
    std::optional<MSSQLColumnModelIdentity> identity;
    std::optional<qint64> precision;
    std::optional<qint64> scale;
    std::optional<qint64> maxLength;
    QString rawColumnType;
    std::shared_ptr<MSSQLColumnModel> modifiedColumn() const { return m_modified.get(*this); }
    void setModifiedColumn(const std::shared_ptr<MSSQLColumnModel>& value) { m_modified.set(*this, value); }

protected:
    std::shared_ptr<MorrowTableColumnModel> makeInstance() const override;
    bool typeTakesSize(const QString& type) const override;

private:
    MorrowModifiedVersion<MSSQLColumnModel> m_modified;
};

// One column of an index; equal by name alone.
class MORROWMSSQLCORE_EXPORT MSSQLIndexColumnEntry : public MorrowDesignerIndexColumnEntry {
public:
    std::shared_ptr<MSSQLIndexColumnEntry> copy() const { return std::make_shared<MSSQLIndexColumnEntry>(*this); }
    QString displayString(const std::shared_ptr<MorrowDBC>& dbc) const;
    bool operator==(const MSSQLIndexColumnEntry& other) const { return name == other.name; }
};

class MORROWMSSQLCORE_EXPORT MSSQLIndexModel : public std::enable_shared_from_this<MSSQLIndexModel> {
public:
    // The entries are shared with the copy.
    std::shared_ptr<MSSQLIndexModel> copy() const;
    // The edited copy takes no part; names compare exactly.
    bool operator==(const MSSQLIndexModel& other) const;
    bool hasSameColumns(const MSSQLIndexModel& other) const;
    // CREATE ... INDEX, after DROP INDEX of the old name when there is one;
    // no semicolon at the end.
    QString creationQueryForTable(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc) const;
    QString creationQueryForTable(const QStringList& tablePath, const QString& oldIndexName,
                                  const std::shared_ptr<MorrowDBC>& dbc) const;

    bool isUnique = false;
    bool isNonClustered = false;
    bool isNewIndex = false;
    QString indexName;
    QList<std::shared_ptr<MSSQLIndexColumnEntry>> columns;
    std::shared_ptr<MSSQLIndexModel> modifiedIndex() const { return m_modified.get(*this); }
    void setModifiedIndex(const std::shared_ptr<MSSQLIndexModel>& value) { m_modified.set(*this, value); }

private:
    MorrowModifiedVersion<MSSQLIndexModel> m_modified;
};

class MORROWMSSQLCORE_EXPORT MSSQLForeignKeyModel : public MorrowForeignKeyModel,
                                                    public std::enable_shared_from_this<MSSQLForeignKeyModel> {
public:
    MSSQLForeignKeyModel() = default;
    ~MSSQLForeignKeyModel() override;

    std::shared_ptr<MorrowForeignKeyModel> copyWithZone() const override;
    std::shared_ptr<MSSQLForeignKeyModel> copy() const;
    // Absent texts count as empty; the edited copy takes no part.
    bool operator==(const MSSQLForeignKeyModel& other) const;

    bool isNewKey = false;
    QString keyName;
    QString onUpdate;
    QString onDelete;
    std::shared_ptr<MSSQLForeignKeyModel> modifiedKey() const { return m_modified.get(*this); }
    void setModifiedKey(const std::shared_ptr<MSSQLForeignKeyModel>& value) { m_modified.set(*this, value); }

protected:
    std::shared_ptr<MorrowForeignKeyModel> makeInstance() const override;

private:
    MorrowModifiedVersion<MSSQLForeignKeyModel> m_modified;
};

// A trigger: its name and its whole CREATE TRIGGER text.
class MORROWMSSQLCORE_EXPORT MSSQLTriggerModel : public std::enable_shared_from_this<MSSQLTriggerModel> {
public:
    // The created trigger's own name: bracketed or quoted names whole, the
    // last part of a dotted name; nothing without CREATE TRIGGER.
    static std::optional<QString> triggerNameFromStatement(const QString& statement);
    std::shared_ptr<MSSQLTriggerModel> copy() const;
    QStringList creationQueryForTable(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc) const;
    QStringList creationQueryForTable(const QStringList& tablePath, const QString& oldTriggerName,
                                      const std::shared_ptr<MorrowDBC>& dbc) const;

    bool enabled = true;
    bool isNewTrigger = false;
    QString triggerName;
    QString statement;
    std::shared_ptr<MSSQLTriggerModel> modifiedTrigger() const { return m_modified.get(*this); }
    void setModifiedTrigger(const std::shared_ptr<MSSQLTriggerModel>& value) { m_modified.set(*this, value); }

private:
    MorrowModifiedVersion<MSSQLTriggerModel> m_modified;
};

// Statement texts of keys and triggers that the actions and the CREATE TABLE
// script share.
class MORROWMSSQLCORE_EXPORT MSSQLDesignerTexts {
public:
    // "ADD CONSTRAINT ... FOREIGN KEY ... REFERENCES ...;" (a one-line comment
    // when a column name cannot be written).
    static QString creationQueryForForeignKey(const MSSQLForeignKeyModel& key, const QStringList& tablePath,
                                              const std::shared_ptr<MorrowDBC>& dbc);
    static QString queryForDropConstraint(const QString& name, const QStringList& tablePath,
                                          const std::shared_ptr<MorrowDBC>& dbc);
    // A trigger lives in its table's schema: the name is qualified by it, so
    // a trigger of the same name in the default schema is never dropped.
    static QString queryForDropTrigger(const QString& name, const QStringList& tablePath,
                                       const std::shared_ptr<MorrowDBC>& dbc);
    // A name inside an N'...' literal.
    static QString literal(const QString& text);
};
