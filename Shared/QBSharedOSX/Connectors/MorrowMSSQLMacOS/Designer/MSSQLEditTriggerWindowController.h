#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Designer/MorrowDesignerTriggerSheet.h>

#include <QStringList>

#include <memory>

class MorrowDBC;
class MSSQLTriggerModel;

// The sheet that edits one SQL Server trigger as its whole CREATE TRIGGER
// text in the SQL editor; OK reads the name from the text.
class MORROWMSSQLMACOS_EXPORT MSSQLEditTriggerWindowController : public MorrowDesignerTriggerSheet {
    Q_OBJECT

public:
    MSSQLEditTriggerWindowController(std::shared_ptr<MSSQLTriggerModel> trigger, const QStringList& tablePath,
                                     std::shared_ptr<MorrowDBC> dbc, QWidget* parent = nullptr);
    ~MSSQLEditTriggerWindowController() override;

protected:
    QString showTrigger() override;
    bool acceptTrigger() override;

private:
    std::shared_ptr<MSSQLTriggerModel> m_localTriggerEntry;
};
