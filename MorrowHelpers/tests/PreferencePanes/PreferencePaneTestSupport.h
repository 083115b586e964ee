/*
 * Stands in for the application's preference adapters with a flat hash from full key path to
 * value, so a pane can be driven without real storage. Reads decide which paths exist, and keyed
 * writes rely on that answer, so a test has to seed a path before a pane can change it.
 */
#pragma once

#include "PreferencePanes/QBKeyValueCoding.h"

#include <QHash>
#include <QVariant>

// A preference object reached by key path, as the application's adapters are.
class MapKeyValueObject : public QBKeyValueCoding {
public:
    QVariant valueForKeyPath(const QString& keyPath) const override
    {
        // An exact entry wins over the prefix scan, so a parent path holding a value of its own
        // returns that value, not the placeholder true.
        if (values.contains(keyPath))
            return values.value(keyPath);
        // A property whose sub-properties exist is an object.
        for (auto it = values.begin(); it != values.end(); ++it) {
            if (it.key().startsWith(keyPath + QLatin1Char('.')))
                return QVariant(true);
        }
        return QVariant();
    }
    // A write to an unknown path is dropped silently. With only "find.keyEquivalent" stored,
    // "find" resolves and can be written, while "replace" cannot.
    void setValueForKeyPath(const QString& keyPath, const QVariant& value) override
    {
        if (valueForKeyPath(keyPath).isValid())
            values.insert(keyPath, value);
    }
    // Inserts directly, since setValueForKeyPath would refuse a shortcut not seeded yet.
    void setShortcut(const QString& property, const QString& key, quint64 mask)
    {
        values.insert(property + QStringLiteral(".keyEquivalent"), key);
        values.insert(property + QStringLiteral(".keyEquivalentMask"), QVariant::fromValue<quint64>(mask));
    }
    QString key(const QString& property) const { return values.value(property + QStringLiteral(".keyEquivalent")).toString(); }
    quint64 mask(const QString& property) const { return values.value(property + QStringLiteral(".keyEquivalentMask")).toULongLong(); }

    QHash<QString, QVariant> values;
};
