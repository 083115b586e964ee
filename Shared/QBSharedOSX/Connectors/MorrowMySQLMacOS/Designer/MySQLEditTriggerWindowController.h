#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Designer/MorrowDesignerTriggerSheet.h>

#include <QStringList>

#include <memory>

class MorrowDBC;
class MySQLTriggerModel;
class QComboBox;
class QLineEdit;

// The sheet in which one trigger's name, time, event and body are written,
// the body in the SQL editor with the connection's completion. It writes
// the model it was given only on a valid accept.
class MORROWMYSQLMACOS_EXPORT MySQLEditTriggerWindowController : public MorrowDesignerTriggerSheet {
    Q_OBJECT

public:
    MySQLEditTriggerWindowController(const std::shared_ptr<MySQLTriggerModel>& trigger, const QStringList& tablePath,
                                     const std::shared_ptr<MorrowDBC>& dbc, QWidget* parent = nullptr);
    ~MySQLEditTriggerWindowController() override;

    QLineEdit* triggerNameTextField() const { return m_triggerNameTextField; }
    QComboBox* triggerTimePopupButton() const { return m_triggerTimePopupButton; }
    QComboBox* triggerEventPopupButton() const { return m_triggerEventPopupButton; }

protected:
    QString showTrigger() override;
    bool acceptTrigger() override;

private:
    std::shared_ptr<MySQLTriggerModel> m_localTriggerEntry;
    QLineEdit* m_triggerNameTextField = nullptr;
    QComboBox* m_triggerTimePopupButton = nullptr;
    QComboBox* m_triggerEventPopupButton = nullptr;
};
