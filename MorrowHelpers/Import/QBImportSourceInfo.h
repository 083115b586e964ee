#pragma once

#include "MorrowHelpersExport.h"

#include <MorrowHelpers/Import/QBImportSourceType.h>

#include <QString>

#include <memory>
#include <optional>

class QBImportSourceInfo;
using QBImportSourceInfoPtr = std::shared_ptr<QBImportSourceInfo>;

// Where one target column's value comes from: a source field or a
// JavaScript expression. Both kinds may carry both texts, so that switching a
// field column to expression mode starts from a working expression.
class MORROWHELPERS_EXPORT QBImportSourceInfo {
public:
    QBImportSourceInfo(QBImportSourceType sourceType, std::optional<QString> targetField,
                       std::optional<QString> expression);

    // A field source whose expression copies the field ("return $name;").
    static QBImportSourceInfoPtr field(const QString& name);
    // An expression source with the text as it stands and no field.
    static QBImportSourceInfoPtr constantValue(const std::optional<QString>& text);

    QBImportSourceInfoPtr copy() const { return std::make_shared<QBImportSourceInfo>(*this); }

    QBImportSourceType sourceType() const { return m_sourceType; }
    void setSourceType(QBImportSourceType sourceType) { m_sourceType = sourceType; }
    // The source field the value is taken from (a field of the source data).
    const std::optional<QString>& targetField() const { return m_targetField; }
    void setTargetField(const std::optional<QString>& targetField) { m_targetField = targetField; }
    // The body of a JavaScript function returning the value.
    const std::optional<QString>& expression() const { return m_expression; }
    void setExpression(const std::optional<QString>& expression) { m_expression = expression; }

    QString description() const;

private:
    QBImportSourceType m_sourceType;
    std::optional<QString> m_targetField;
    std::optional<QString> m_expression;
};
