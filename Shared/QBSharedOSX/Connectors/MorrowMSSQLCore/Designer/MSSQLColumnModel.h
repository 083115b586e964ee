#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowCore/Keys/MorrowForeignKeyModel.h>
#include <MorrowCore/Schema/MorrowDesignerColumnModel.h>
#include <MorrowCore/Schema/MorrowModifiedVersion.h>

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
