#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/Schema/MorrowDesignerColumnModel.h>
#include <MorrowCore/Schema/MorrowModifiedVersion.h>

#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class MorrowDBC;

// One column of a MySQL table in the table designer. A loaded column keeps
// what the catalogue said; edits go into its modified column, and the
// statement builders compare the two.
class MORROWMYSQLCORE_EXPORT MySQLColumnModel : public MorrowDesignerColumnModel,
                                                public std::enable_shared_from_this<MySQLColumnModel> {
public:
    MySQLColumnModel() = default;
    ~MySQLColumnModel() override;

    QString description() const;
    std::shared_ptr<MorrowTableColumnModel> copyWithZone() const override;
    std::shared_ptr<MySQLColumnModel> copy() const;

    // Integer, decimal and floating types, judged by the text before "(".
    bool allowsUnsigned() const;
    bool columnTypeIsNumeric() const { return allowsUnsigned(); }
    QString queryForAddColumn(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc) const;

    // The text after DEFAULT, or nothing for no DEFAULT clause; a text reads
    // the same whatever the session's backslash mode.
    static std::optional<QString> stringForDefault(const QVariant& value, bool isNullable, const QString& columnType);
    // The text after COMMENT, which takes a plain string literal only: written
    // with backslash escapes, for a script that runs in that mode
    // (MySQLAlterTableLogic::inBackslashEscapesMode).
    static QString stringForComment(const QString& comment);

    const QString& moveAfterColumnNamed() const { return m_moveAfterColumnNamed; }
    void setMoveAfterColumnNamed(const QString& value) { m_moveAfterColumnNamed = value; }
    const QString& extra() const { return m_extra; }
    void setExtra(const QString& value) { m_extra = value; }
    const QString& comment() const { return m_comment; }
    void setComment(const QString& value) { m_comment = value; }
    bool isAutoIncrement() const { return m_isAutoIncrement; }
    void setIsAutoIncrement(bool value) { m_isAutoIncrement = value; }
    bool isUnsigned() const { return m_isUnsigned; }
    void setIsUnsigned(bool value) { m_isUnsigned = value; }
    bool isZerofill() const { return m_isZerofill; }
    void setIsZerofill(bool value) { m_isZerofill = value; }
    bool isNewColumn() const { return m_isNewColumn; }
    void setIsNewColumn(bool value) { m_isNewColumn = value; }
    std::shared_ptr<MySQLColumnModel> modifiedColumn() const { return m_modified.get(*this); }
    void setModifiedColumn(const std::shared_ptr<MySQLColumnModel>& value) { m_modified.set(*this, value); }

    // What the catalogue says beyond the designer's fields, so that a changed
    // column can be written with everything the user did not touch: the full
    // column type (enum values, fractional seconds, unsigned), character set,
    // collation and the generation expression. None of them takes part in
    // the texts above.
    const QString& serverColumnType() const { return m_serverColumnType; }
    void setServerColumnType(const QString& value) { m_serverColumnType = value; }
    const QString& characterSet() const { return m_characterSet; }
    void setCharacterSet(const QString& value) { m_characterSet = value; }
    const QString& collation() const { return m_collation; }
    void setCollation(const QString& value) { m_collation = value; }
    const QString& generationExpression() const { return m_generationExpression; }
    bool isGenerated() const override { return !m_generationExpression.isEmpty(); }
    void setGenerationExpression(const QString& value) { m_generationExpression = value; }
    // The extra text without auto_increment ("on update current_timestamp(3)",
    // "VIRTUAL GENERATED", ...), trimmed.
    QString extraWithoutAutoIncrement() const;

protected:
    std::shared_ptr<MorrowTableColumnModel> makeInstance() const override;
    bool typeTakesSize(const QString& type) const override;

private:
    QString m_moveAfterColumnNamed;
    QString m_extra;
    QString m_comment;
    bool m_isAutoIncrement = false;
    bool m_isUnsigned = false;
    bool m_isZerofill = false;
    bool m_isNewColumn = false;
    QString m_serverColumnType;
    QString m_characterSet;
    QString m_collation;
    QString m_generationExpression;
    MorrowModifiedVersion<MySQLColumnModel> m_modified;
};
