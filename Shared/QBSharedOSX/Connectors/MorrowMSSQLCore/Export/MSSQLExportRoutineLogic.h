#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowCore/Export/MorrowExportLogic.h>
#include <MorrowCore/Export/MorrowExportTableLogic.h>

#include <QStringList>

// Views, functions, procedures and data types: always dropped and created
// again, whatever the settings; an encrypted procedure is a comment line.
class MORROWMSSQLCORE_EXPORT MSSQLExportRoutineLogic : public MorrowExportObjectLogic {
public:
    enum class Kind { View, Function, Procedure, Type };
    MSSQLExportRoutineLogic(Kind kind, const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    bool doExport(QIODevice* fileHandle, QStringConverter::Encoding encoding, QStringList& postScriptStatements,
                  QBError* error = nullptr) override;
    static Factory factory(Kind kind);

private:
    const Kind m_kind;
    const QStringList m_path;
    const std::shared_ptr<MorrowDBC> m_dbc;
};
