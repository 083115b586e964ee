#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/Export/MorrowExportLogic.h>
#include <MorrowCore/Export/MorrowExportTableLogic.h>
#include <MorrowCore/Export/MorrowExportSchemaCreationLogic.h>

#include <QStringList>

class MorrowExportObjectSettings;
class QBError;

// One view, always dropped and created again, whatever the settings. A view
// that needs what the script does not carry (a function, an aggregate or an
// operator of the database, a materialized view, a foreign table, or a view
// that needs one) would stop the script's load: it is written as a comment
// naming what it needs, its definition commented out beneath.
class MORROWPOSTGRESCORE_EXPORT PostgresExportViewLogic : public MorrowExportObjectLogic {
public:
    struct LeftOut {
        QStringList path;
        // What it needs, as the server describes the objects ("function public.f(integer)").
        QString needs;
    };
    // Every view of the database that is written as a comment.
    static QList<LeftOut> leftOutViews(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);

    // With the run's settings, the views left out are read once a run (in
    // its snapshot) rather than once a view.
    PostgresExportViewLogic(const QStringList& viewPath, ProgressBlock progressBlock, std::shared_ptr<MorrowDBC> dbc,
                            std::shared_ptr<MorrowExportObjectSettings> settings = nullptr);
    static Factory factory();
    bool doExport(QIODevice* fileHandle, QStringConverter::Encoding encoding, QStringList& postScriptStatements,
                  QBError* error = nullptr) override;

private:
    QStringList m_viewPath;
    ProgressBlock m_progressBlock;
    std::shared_ptr<MorrowDBC> m_dbc;
    std::shared_ptr<MorrowExportObjectSettings> m_exportSettings;
};
