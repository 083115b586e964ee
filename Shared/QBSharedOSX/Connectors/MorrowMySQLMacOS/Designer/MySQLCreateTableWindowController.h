#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Windows/MorrowSchemaCreateTableWindowController.h>

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class MorrowDBC;
class QBError;
class QComboBox;

// The sheet that names a new MySQL table and picks its engine, character set
// and collation. With actuallyCreatesTable it runs CREATE TABLE from the
// default columns (the import's target columns); without, it only checks
// the name and hands the choice (createdTableParameters) to the designer.
// Every server round trip runs on a worker while the sheet shows it is busy;
// results come back to the main thread. Ends with 1, or 0 on Cancel. The
// database is the schema: the sheet has no schema field.
class MORROWMYSQLMACOS_EXPORT MySQLCreateTableWindowController : public MorrowSchemaCreateTableWindowController {
    Q_OBJECT

public:
    explicit MySQLCreateTableWindowController(QWidget* parent = nullptr);
    ~MySQLCreateTableWindowController() override;

    // Loads the popups' lists once; the first show calls it.
    void windowDidLoad() override;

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
    void onAccept() override;

    QComboBox* enginePopupButton() const { return m_enginePopupButton; }
    QComboBox* characterSetPopupButton() const { return m_characterSetPopupButton; }
    QComboBox* collationPopupButton() const { return m_collationPopupButton; }

Q_SIGNALS:
    // The lists were loaded (tests wait on it).
    void listsLoaded();

protected:
    std::optional<QString> cachedDefaultSchema() const override { return std::nullopt; }
    void busyChanged(bool busy) override;

private:
    struct Lists;
    void buildWindow();
    // Busy while the reader runs on a worker; its lists then fill the popups.
    void loadLists(const std::function<Lists(const std::shared_ptr<MorrowDBC>&)>& read);
    void applyLists(const Lists& lists);
    static void fillPopup(QComboBox* popup, const QString& defaultName, QStringList names);
    QString chosen(QComboBox* popup, const QString& defaultName) const;

    QComboBox* m_enginePopupButton = nullptr;
    QComboBox* m_characterSetPopupButton = nullptr;
    QComboBox* m_collationPopupButton = nullptr;
    QString m_defaultCharacterSet;
    // The database's own default collation, which may differ from its
    // character set's.
    QString m_defaultCollation;
    QString m_defaultEngine;
    // Character-set name to its default collation.
    QHash<QString, QString> m_defaultCollations;
    bool m_loaded = false;
};
