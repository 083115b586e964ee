#pragma once

#include "MorrowCoreExport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// A connector's table of its column types: each type's name and the facts
// (a connector's own bit flags) its designer, model, statements and grid
// read. The names offered in a designer's Type list are the listed ones,
// in their order; an alias (a short spelling) is known without being offered.
// Names match in any case unless the engine's own names are told apart by case.
class MORROWCORE_EXPORT MorrowColumnTypeTable {
public:
    struct Type {
        QString name;
        unsigned facts = 0;
    };

    MorrowColumnTypeTable(QList<Type> listed, QList<Type> aliases = {},
                          Qt::CaseSensitivity caseSensitivity = Qt::CaseInsensitive);

    const QList<Type>& listed() const { return m_listed; }
    const QStringList& names() const { return m_names; }
    // The facts of the type of that name; none for an unknown name.
    unsigned factsOf(QStringView name) const;
    bool has(QStringView name, unsigned fact) const { return (factsOf(name) & fact) != 0; }
    bool isKnown(QStringView name) const;

private:
    const Type* find(QStringView name) const;

    QList<Type> m_listed;
    QList<Type> m_aliases;
    QStringList m_names;
    Qt::CaseSensitivity m_caseSensitivity;
};
