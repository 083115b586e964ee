#pragma once

#include "MorrowCoreExport.h"

#include <QList>
#include <QString>
#include <QStringList>

// A connector's table of its column types: each type's name and the facts
// (a connector's own bit flags) its designer, model, statements and grid
// read. The names offered in a designer's Type list are the listed ones,
// in their order; an alias (a short spelling) is known without being offered.
class MORROWCORE_EXPORT MorrowColumnTypeTable {
public:
    struct Type {
        QString name;
        unsigned facts = 0;
    };

    MorrowColumnTypeTable(QList<Type> listed, QList<Type> aliases = {});

    const QList<Type>& listed() const { return m_listed; }
    const QStringList& names() const { return m_names; }
    // The facts of the type of that name (any case); none for an unknown name.
    unsigned factsOf(const QString& name) const;
    bool has(const QString& name, unsigned fact) const { return (factsOf(name) & fact) != 0; }
    bool isKnown(const QString& name) const;

private:
    const Type* find(const QString& name) const;

    QList<Type> m_listed;
    QList<Type> m_aliases;
    QStringList m_names;
};
