#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Designer/MorrowDesignerTriggerSheet.h>

#include <QStringList>

#include <memory>

class MorrowDBC;
class PostgresTriggerModel;
class QCheckBox;
class QComboBox;
class QLineEdit;

// The sheet that edits one trigger: its name, timing, events and the
// statement it runs. OK writes into the trigger it was given.
class MORROWPOSTGRESMACOS_EXPORT PostgresEditTriggerWindowController : public MorrowDesignerTriggerSheet {
    Q_OBJECT

public:
    PostgresEditTriggerWindowController(std::shared_ptr<PostgresTriggerModel> trigger, const QStringList& tablePath,
                                        std::shared_ptr<MorrowDBC> dbc, QWidget* parent = nullptr);
    ~PostgresEditTriggerWindowController() override;

    // The catalogue's timing words, as the statement takes them.
    static const QStringList& timings();

    QLineEdit* triggerNameTextField() const { return m_triggerNameTextField; }
    QComboBox* triggerTimePopupButton() const { return m_triggerTimePopupButton; }
    QCheckBox* insertButton() const { return m_insertButton; }
    QCheckBox* updateButton() const { return m_updateButton; }
    QCheckBox* deleteButton() const { return m_deleteButton; }
    QCheckBox* truncateButton() const { return m_truncateButton; }

protected:
    QString showTrigger() override;
    bool acceptTrigger() override;

private:
    QLineEdit* m_triggerNameTextField = nullptr;
    QComboBox* m_triggerTimePopupButton = nullptr;
    QCheckBox* m_insertButton = nullptr;
    QCheckBox* m_updateButton = nullptr;
    QCheckBox* m_deleteButton = nullptr;
    QCheckBox* m_truncateButton = nullptr;
    std::shared_ptr<PostgresTriggerModel> m_localTriggerEntry;
};
