#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/Grid/MorrowExportLogic.h>
#include <MorrowCore/Grid/MorrowExportTableLogic.h>
#include <MorrowCore/Grid/MorrowExportSchemaCreationLogic.h>

#include <QStringList>

class QBError;

// One view, always dropped and created again, whatever the settings.
class MORROWPOSTGRESCORE_EXPORT PostgresExportViewLogic : public MorrowExportObjectLogic {
public:
    PostgresExportViewLogic(const QStringList& viewPath, ProgressBlock progressBlock, std::shared_ptr<MorrowDBC> dbc);
    static Factory factory();
    bool doExport(QIODevice* fileHandle, QStringConverter::Encoding encoding, QStringList& postScriptStatements,
                  QBError* error = nullptr) override;

private:
    QStringList m_viewPath;
    ProgressBlock m_progressBlock;
    std::shared_ptr<MorrowDBC> m_dbc;
};
