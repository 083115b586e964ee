#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <MorrowSnowflakeCore/Programmability/SnowflakeProgrammability.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

namespace SnowflakeDatabaseTree {
// The four sections of a database or schema (an empty schema: every
// schema), below the parent: Tables, Views, Functions, Procedures.
MORROWSNOWFLAKEMACOS_EXPORT QBDatabaseTreeEntryList sectionsFor(const QString& schema, const QBDatabaseTreeEntryPointer& parent,
                                                                const std::shared_ptr<MorrowDBC>& details);
} // namespace SnowflakeDatabaseTree

// The views folder of a database (every schema, names qualified) or of a
// schema (bare names); views announced elsewhere join it in order.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeDatabaseTreeEntrySectionViews : public QBDatabaseTreeFolderEntry {
public:
    QString className() const override { return QStringLiteral("SnowflakeDatabaseTreeEntrySectionViews"); }
    QString displayName() const override { return QStringLiteral("Views"); }
    bool hasMenu() override { return true; }
    const QString& parentSchema() const { return m_parentSchema; }
    void setParentSchema(const QString& schema) { m_parentSchema = schema; }

    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadViews(const std::shared_ptr<MorrowDBC>& details, QBError* error);
    static QBDatabaseTreeEntryList sortViews(const QBDatabaseTreeEntryList& views);
    void recursivlyProcessNotification(const QBNotification& notification) override;
    // A view of [schema, name] added in order; the new entry.
    QBDatabaseTreeEntryPointer addView(const QStringList& path);
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_parentSchema;
};

// The functions (type 0) or procedures (type 1) folder of a database or schema.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeDatabaseTreeEntrySectionFunctions : public QBDatabaseTreeFolderEntry {
public:
    QString className() const override { return QStringLiteral("SnowflakeDatabaseTreeEntrySectionFunctions"); }
    QString displayName() const override;
    bool hasMenu() override { return true; }
    const QString& parentSchema() const { return m_parentSchema; }
    void setParentSchema(const QString& schema) { m_parentSchema = schema; }
    qint32 programmabilityType() const { return m_type; }
    void setProgrammabilityType(qint32 type) { m_type = type; }

    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadFunctions(const std::shared_ptr<MorrowDBC>& details, QBError* error);
    static QBDatabaseTreeEntryList sortFunctions(const QBDatabaseTreeEntryList& functions, const QString& defaultSchema);
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_parentSchema;
    qint32 m_type = 0;
};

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
    QString schema() const { return m_object.objectPath().value(0); }
    QString objectName() const { return m_object.objectPath().isEmpty() ? QString() : m_object.objectPath().last(); }

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    SnowflakeProgrammabilityObject m_object{QStringList(), 0, QString(), QString(), QString(), QString()};
    bool m_shouldDisplaySchema = false;
};
