#pragma once

#include "MorrowHelpersExport.h"

#include <MorrowHelpers/Import/QBImportRowStream.h>

#include <QList>
#include <QStringList>
#include <QVariantList>

#include <memory>

// The source data of an import: field names in source order and the rows.
// The value at position i of a row belongs to field i; a row may be shorter
// than the field list. A source read from a file holds only its first rows
// here and reads them all again through its row stream when it is imported.
class MORROWHELPERS_EXPORT QBImportFieldsAndData {
public:
    QBImportFieldsAndData(QStringList fields, QList<QVariantList> data);

    const QStringList& fields() const { return m_fields; }
    void setFields(const QStringList& fields) { m_fields = fields; }
    const QList<QVariantList>& data() const { return m_data; }
    void setData(const QList<QVariantList>& data) { m_data = data; }
    // Every row of the source, when data() holds only the first ones.
    const QBImportRowStreamPtr& rowStream() const { return m_rowStream; }
    void setRowStream(QBImportRowStreamPtr stream) { m_rowStream = std::move(stream); }

private:
    QStringList m_fields;
    QList<QVariantList> m_data;
    QBImportRowStreamPtr m_rowStream;
};
using QBImportFieldsAndDataPtr = std::shared_ptr<QBImportFieldsAndData>;
