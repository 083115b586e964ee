#pragma once

#include "MorrowCoreExport.h"
#include "MorrowTableColumnModel.h"

#include <QVariant>

#include <functional>
#include <optional>

// What the server connectors' table-designer columns share: the type as
// loaded or typed, the size the catalogue gives apart from it, and the
// DEFAULT literal.
class MORROWCORE_EXPORT MorrowDesignerColumnModel : public MorrowTableColumnModel {
public:
    MorrowDesignerColumnModel() = default;
    ~MorrowDesignerColumnModel() override;

    std::shared_ptr<MorrowTableColumnModel> copyWithZone() const override;

    // Marks the type modified when none was set or the text differs.
    void updateColumnType(const QString& type);
    bool hasColumnTypeBeenModified() const { return m_columnTypeHasBeenModified; }
    void setColumnTypeHasBeenModified(bool value) { m_columnTypeHasBeenModified = value; }
    // The type with its separately loaded size in parentheses, unless the
    // user typed the type or it takes no size.
    QString displayForColumnType() const;
    // The displayed type, then "nullable" or "not null".
    QString detailsText() const;

    const QString& columnType() const { return m_columnType; }
    void setColumnType(const QString& value) { m_columnType = value; }
    const QString& columnSize() const { return m_columnSize; }
    void setColumnSize(const QString& value) { m_columnSize = value; }

    // No value, the null object and the text NULL (any case).
    static bool isNullDefault(const QVariant& value);
    // The text after DEFAULT, or nothing for no DEFAULT clause: NULL for a
    // null default on a nullable column; CURRENT_TIMESTAMP, an expression
    // (with parentheses) and a quoted literal as written; other text through
    // the connector's string literal; nothing for empty text or a non-text.
    static std::optional<QString> defaultLiteral(const QVariant& value, bool isNullable,
                                                 const std::function<QString(const QString&)>& stringLiteral);

protected:
    MorrowDesignerColumnModel(const MorrowDesignerColumnModel&) = default;
    MorrowDesignerColumnModel& operator=(const MorrowDesignerColumnModel&) = default;
    // Whether a separately loaded size goes after this type.
    virtual bool typeTakesSize(const QString& type) const = 0;

private:
    QString m_columnType;
    QString m_columnSize;
    bool m_columnTypeHasBeenModified = false;
};
