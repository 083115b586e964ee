#pragma once

#include "QBSharedExport.h"

#include <MorrowCore/Schema/MorrowTableColumnModel.h>

#include <QString>

#include <memory>

// A column the import asks the connector's create-table window to make: its
// type and its definition text ("name" type NOT NULL) beside the usual fields.
class QBSHARED_EXPORT ImportColumnDefinition : public MorrowTableColumnModel {
public:
    const QString& dataType() const { return m_dataType; }
    void setDataType(const QString& value) { m_dataType = value; }
    const QString& definition() const { return m_definition; }
    void setDefinition(const QString& value) { m_definition = value; }

protected:
    std::shared_ptr<MorrowTableColumnModel> makeInstance() const override;

private:
    QString m_dataType;
    QString m_definition;
};
