#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class MorrowDBC;
class QBDatabaseImportHelper;
class QBError;
class QBImportTableModel;
class QBLabel;
class QBProgressWindowController;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The sheet that copies one table under a new name: the source is picked
// from the connection's tables (the caller's preselected), the copy is made
// from the creation script the connector writes of the source for a copy,
// rewritten to the new path, and the rows follow with one copy statement. A
// failure removes the half-made copy again, so the user sees the error and
// the database as it was.
// Ends with 1 after a duplication, 0 on Cancel or Escape.
class QBSHARED_EXPORT MorrowDuplicateTableWindowController : public QBWindowController {
    Q_OBJECT

public:
    using ProgressBlock = std::function<void(double progress)>;

    explicit MorrowDuplicateTableWindowController(const QStringList& tablePath, QWidget* parent = nullptr);
    ~MorrowDuplicateTableWindowController() override;

    QStringList initialTablePath() const { return m_initialTablePath; }
    std::shared_ptr<MorrowDBC> dbc() const { return m_dbc; }
    // Keeps a copy; must be set before the window loads.
    void setDbc(const std::shared_ptr<MorrowDBC>& dbc);

    // Builds the controls, proposes the name and starts loading the tables; once.
    void windowDidLoad();
    int calculatedContentHeightForWidth(int width);
    void loadPossibleTables();
    void selectInitialTableInPopup();
    void onAccept();
    void onCancel();
    void cancelOperation();

    // Runs on the calling thread (a worker), on the connection it is given,
    // never on the window; failure only through the error.
    // The source's columns whose values the copy takes: all but those the
    // server computes. On a worker, as above.
    static QStringList copiedColumnNames(const std::shared_ptr<MorrowDBC>& dbc, const QStringList& sourcePath,
                                         QBError* error);
    static void duplicateTablePath(const std::shared_ptr<MorrowDBC>& dbc, const QStringList& sourcePath,
                                   const QStringList& newTablePath, const QStringList& columnNames, bool copyConent,
                                   const ProgressBlock& progressBlock, QBError* error);
    // The typed name, trimmed, split at "."; the proposed name, as it was
    // proposed, is the source's place with the copy's name.
    QStringList createdTablePath() const;

    // The creation script with the primary-key constraint renamed for the new path.
    static QString renamePrimaryKeyConstraint(const QString& script, const QStringList& newTablePath, const MorrowDBC& dbc);

    QComboBox* sourceTableListPopupButton() const { return m_sourceTableListPopupButton; }
    QLineEdit* newTableNameTextField() const { return m_newTableNameTextField; }
    QCheckBox* duplicateContentCheckbox() const { return m_duplicateContentCheckbox; }
    QPushButton* acceptButton() const { return m_acceptButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QProgressBar* loadingProgressIndicator() const { return m_loadingProgressIndicator; }
    QList<std::shared_ptr<QBImportTableModel>> listOfPossibleTables() const { return m_listOfPossibleTables; }
    QBProgressWindowController* progressWindowController() const { return m_progressWindowController; }

Q_SIGNALS:
    // The table list arrived and fills the pop-up.
    void tablesLoaded();
    // A duplication ended; on failure its alert is up.
    void duplicationFinished(bool success);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showAlert(const QString& message, const QString& information);

    QStringList m_initialTablePath;
    // The name the field proposes and the path it stands for.
    QString m_proposedName;
    QStringList m_proposedTablePath;
    // The source's database or schema when a dot of its name made the field
    // show the table's name alone; empty otherwise.
    QStringList m_nameOnlyContainers;
    QLabel* m_sourceTableLabel = nullptr;
    QProgressBar* m_loadingProgressIndicator = nullptr;
    QComboBox* m_sourceTableListPopupButton = nullptr;
    QLabel* m_targetTableLabel = nullptr;
    QLineEdit* m_newTableNameTextField = nullptr;
    QCheckBox* m_duplicateContentCheckbox = nullptr;
    QPushButton* m_acceptButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    std::shared_ptr<QBDatabaseImportHelper> m_importHelper;
    QList<std::shared_ptr<QBImportTableModel>> m_listOfPossibleTables;
    QPointer<QBProgressWindowController> m_progressWindowController;
    std::shared_ptr<MorrowDBC> m_dbc;
    bool m_loaded = false;
};
