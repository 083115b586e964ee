#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/SQL/SQLObjectType.h>

#include <QStringList>

// What one executed statement did to a table or view.
class MORROWCORE_EXPORT MorrowQueryDetailsDetected {
public:
    enum QueryType : qint32 { Create = 1, Drop = 2, Alter = 3 };

    // 1 create (also SELECT ... INTO), 2 drop, 3 alter.
    qint32 queryType() const { return m_queryType; }
    void setQueryType(qint32 type) { m_queryType = type; }
    // 2 a table, 4 a view, 0 not determined.
    quint32 targetObjectType() const { return m_targetObjectType; }
    void setTargetObjectType(quint32 type) { m_targetObjectType = type; }
    // Unescaped, outermost part first.
    const QStringList& targetObjectPath() const { return m_targetObjectPath; }
    void setTargetObjectPath(const QStringList& path) { m_targetObjectPath = path; }
    bool isTemporary() const { return m_isTemporary; }
    void setIsTemporary(bool value) { m_isTemporary = value; }
    // A SELECT ... INTO.
    bool isSelect() const { return m_isSelect; }
    void setIsSelect(bool value) { m_isSelect = value; }

private:
    qint32 m_queryType = 0;
    quint32 m_targetObjectType = SQLObjectTypeNone;
    QStringList m_targetObjectPath;
    bool m_isTemporary = false;
    bool m_isSelect = false;
};
