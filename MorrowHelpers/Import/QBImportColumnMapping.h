#pragma once

#include "MorrowHelpersExport.h"

#include <MorrowHelpers/Import/QBImportSourceInfo.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QBImportColumnMapping;
using QBImportColumnMappingPtr = std::shared_ptr<QBImportColumnMapping>;

// One target column of an import: where its value comes from, the target
// column's name, type and nullability, and what the mapping window shows.
// The source is shared with whoever else holds it (the column source editor
// replaces it in place), never copied.
class MORROWHELPERS_EXPORT QBImportColumnMapping {
public:
    QBImportColumnMapping(QBImportSourceInfoPtr source, std::optional<QString> mappedColumnName,
                          std::optional<QString> mappedColumnType, bool allowsNull,
                          std::optional<QString> expressionPreviewValue);
    // No target, no type, nulls allowed, no preview.
    explicit QBImportColumnMapping(QBImportSourceInfoPtr source);

    // A mapping without a target name, or with exactly "<skip>", is left out of the run.
    bool isSkipped() const;
    // Picks the first target name equal to the source field's name once
    // spaces and underscores are dropped and case is ignored; no match skips the column.
    void matchTo(const QStringList& names, const std::optional<QStringList>& types);
    // One line for logs.
    QString description() const;

    const QBImportSourceInfoPtr& source() const { return m_source; }
    void setSource(const QBImportSourceInfoPtr& source) { m_source = source; }
    const QString& inferredType() const { return m_inferredType; }
    void setInferredType(const QString& inferredType) { m_inferredType = inferredType; }
    const std::optional<QString>& originalFieldName() const { return m_originalFieldName; }
    void setOriginalFieldName(const std::optional<QString>& name) { m_originalFieldName = name; }
    const std::optional<QString>& expressionPreviewValue() const { return m_expressionPreviewValue; }
    void setExpressionPreviewValue(const std::optional<QString>& value) { m_expressionPreviewValue = value; }
    const std::optional<QString>& mappedColumnName() const { return m_mappedColumnName; }
    void setMappedColumnName(const std::optional<QString>& name) { m_mappedColumnName = name; }
    const std::optional<QString>& mappedColumnType() const { return m_mappedColumnType; }
    void setMappedColumnType(const std::optional<QString>& type) { m_mappedColumnType = type; }
    bool allowsNull() const { return m_allowsNull; }
    void setAllowsNull(bool allowsNull) { m_allowsNull = allowsNull; }
    bool isPrimaryKey() const { return m_isPrimaryKey; }
    void setIsPrimaryKey(bool isPrimaryKey) { m_isPrimaryKey = isPrimaryKey; }

private:
    QBImportSourceInfoPtr m_source;
    QString m_inferredType;
    std::optional<QString> m_originalFieldName;
    std::optional<QString> m_expressionPreviewValue;
    std::optional<QString> m_mappedColumnName;
    std::optional<QString> m_mappedColumnType;
    bool m_allowsNull;
    bool m_isPrimaryKey = false;
};
