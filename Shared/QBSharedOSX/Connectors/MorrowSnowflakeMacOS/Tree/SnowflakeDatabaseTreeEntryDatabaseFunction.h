/*
 * A childless tree entry for one function or procedure, built around a single stored object.
 * Schema and name are read out of that object's path on demand, so there is no second copy to keep
 * in step. The two command-key handlers forward to the double-click handler, so all three gestures
 * behave alike.
 */
#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <MorrowSnowflakeCore/Tree/SnowflakeProgrammabilityObject.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

// A function or procedure; its menu scripts it.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeDatabaseTreeEntryDatabaseFunction : public QBDatabaseTreeEntry {
public:
    // Display mode as for tables: 1 shows the schema, -1 unless it is the default one, 0 never.
    void initWithObject(const SnowflakeProgrammabilityObject& object, const QString& defaultSchema, int displaySchema);

    QString className() const override { return QStringLiteral("SnowflakeDatabaseTreeEntryDatabaseFunction"); }
    QString displayName() const override;
    QIcon image() const override;
    bool canHaveChildren() const override { return false; }
    bool hasMenu() override { return true; }
    std::optional<QString> dragDropString() const override;
    // Nothing opens a function from the keyboard.
    void onDoubleClicked() override;
    void cmdDown() override { onDoubleClicked(); }
    void cmdRight() override { onDoubleClicked(); }
    QMenu* menu(QWidget* parent) override;

    const SnowflakeProgrammabilityObject& object() const { return m_object; }
    // value(0) answers an empty string for an empty path, so no length check is needed.
    QString schema() const { return m_object.objectPath().value(0); }
    // The last part of the path: {"PUBLIC", "ADD_ONE"} gives "ADD_ONE". An empty path is tested
    // first because last() must not be called on an empty list.
    QString objectName() const { return m_object.objectPath().isEmpty() ? QString() : m_object.objectPath().last(); }

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    // Starts with an empty path, so schema() and objectName() both answer an empty string until a
    // real object is set.
    SnowflakeProgrammabilityObject m_object{QStringList(), 0, QString(), QString(), QString(), QString()};
    bool m_shouldDisplaySchema = false;
};
