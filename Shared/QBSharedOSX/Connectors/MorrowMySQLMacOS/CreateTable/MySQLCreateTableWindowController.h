#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Windows/MorrowCreateTableWindowController.h>

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>

class MorrowDBC;
class QBError;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The sheet that names a new MySQL table and picks its engine, character set
// and collation. With actuallyCreatesTable it runs CREATE TABLE from the
// default columns (the import's target columns); without, it only checks
// the name and hands the choice (createdTableParameters) to the designer.
// Every server round trip runs on a worker while the sheet shows it is busy;
// results come back to the main thread. Ends with 1, or 0 on Cancel.
class MORROWMYSQLMACOS_EXPORT MySQLCreateTableWindowController : public MorrowCreateTableWindowController {
    Q_OBJECT

public:
    explicit MySQLCreateTableWindowController(QWidget* parent = nullptr);
    ~MySQLCreateTableWindowController() override;

    // Loads the popups' lists once; the first show calls it.
    void windowDidLoad();

    // One element: the typed name, white space trimmed.
    QStringList createdTablePath() const override;
    // A map with "engine", "characterSet" and "collation": the selected
    // names, the default marker removed.
    QVariant createdTableParameters() const override;
    // The CREATE TABLE statement, or empty with the error when a default
    // column's type is not one of the server's types. An empty character set
    // or collation writes no clause: the database's default holds.
    QString createStatement(const QString& tableName, const QString& engine, const QString& characterSet,
                            const QString& collation, QBError* error = nullptr) const;

    void onCharacterSet();
    void onAccept();
    void onCancel();

    QLineEdit* tableNameTextField() const { return m_tableNameTextField; }
    QComboBox* enginePopupButton() const { return m_enginePopupButton; }
    QComboBox* characterSetPopupButton() const { return m_characterSetPopupButton; }
    QComboBox* collationPopupButton() const { return m_collationPopupButton; }
    QPushButton* acceptButton() const { return m_acceptButton; }
    bool isBusy() const { return m_busy; }

Q_SIGNALS:
    // The lists were loaded (tests wait on it).
    void listsLoaded();
    // Accepting ended: the sheet ended (true) or showed an alert (false).
    void acceptFinished(bool success);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Lists;
    void buildWindow();
    void setBusy(bool busy);
    // Busy while the reader runs on a worker; its lists then fill the popups.
    void loadLists(const std::function<Lists(const std::shared_ptr<MorrowDBC>&)>& read);
    void applyLists(const Lists& lists);
    static void fillPopup(QComboBox* popup, const QString& defaultName, QStringList names);
    QString chosen(QComboBox* popup, const QString& defaultName) const;

    QLineEdit* m_tableNameTextField = nullptr;
    QComboBox* m_enginePopupButton = nullptr;
    QComboBox* m_characterSetPopupButton = nullptr;
    QComboBox* m_collationPopupButton = nullptr;
    QPushButton* m_acceptButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QProgressBar* m_loadingProgressIndicator = nullptr;
    QString m_defaultCharacterSet;
    // The database's own default collation, which may differ from its
    // character set's.
    QString m_defaultCollation;
    QString m_defaultEngine;
    // Character-set name to its default collation.
    QHash<QString, QString> m_defaultCollations;
    bool m_busy = false;
    bool m_loaded = false;
};
