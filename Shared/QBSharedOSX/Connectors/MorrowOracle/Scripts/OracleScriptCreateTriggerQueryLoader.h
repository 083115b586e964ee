#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

// The scripts of a table's triggers, indexes and foreign keys. Triggers and
// indexes are paths [owner, name] (an index of an older saved tree may be
// its name alone). The trigger's definition is ALL_TRIGGERS' description (with
// its WHEN clause) and body; the index's is DBMS_METADATA's CREATE INDEX. A
// drop and create script is the DROP with ";", a blank line and exactly the
// CREATE script, and is empty when there is no definition.

// "CREATE TRIGGER", the definition and a "/" line.
class MORROWORACLE_EXPORT OracleScriptCreateTriggerQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptCreateTriggerQueryLoader(const QStringList& triggerPath, const QStringList& tablePath,
                                         std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptCreateTriggerQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    // The definition as read, nothing added; nothing with the error when it
    // could not be read, empty when there is none.
    static std::optional<QString> queryForCreateTrigger(const QStringList& triggerPath, const QStringList& tablePath,
                                                        const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    // The CREATE script of a definition; empty stays empty.
    static std::optional<QString> createScript(const std::optional<QString>& definition);

private:
    const QStringList m_triggerPath;
    const QStringList m_tablePath;
};
