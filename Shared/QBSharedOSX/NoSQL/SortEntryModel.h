#pragma once

#include "QBSharedExport.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>

// One field of the sort builder.
class QBSHARED_EXPORT SortEntryModel : public QObject {
    Q_OBJECT

public:
    SortEntryModel(const QString& columnName, bool isAscending);
    ~SortEntryModel() override;

    QUuid id() const { return m_id; }
    QString columnName() const { return m_columnName; }
    void setColumnName(const QString& value);
    bool isAscending() const { return m_isAscending; }
    void setAscending(bool value);

Q_SIGNALS:
    void aboutToChange();
    void changed();

private:
    const QUuid m_id = QUuid::createUuid();
    QString m_columnName;
    bool m_isAscending = true;
};

using SortEntryPointer = std::shared_ptr<SortEntryModel>;
