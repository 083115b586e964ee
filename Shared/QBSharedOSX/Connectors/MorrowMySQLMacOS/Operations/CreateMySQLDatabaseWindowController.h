#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Sheets/MorrowCreateDatabaseWindowController.h>

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <MorrowMySQLMacOS/Operations/MySQLCollation.h>
#include <MorrowMySQLMacOS/Operations/MySQLCharacterSet.h>
#include <MorrowMySQLMacOS/Operations/MySQLEngineOptions.h>
#include <MorrowMySQLMacOS/Operations/CreateMySQLDatabaseDelegate.h>

class QBError;
class QComboBox;

// What the sheet does; crosses to its delegate as the integer.
enum class MySQLDatabaseAction : int { create = 0, alter = 1 };

// The sheet that creates a MySQL database, or changes the default character
// set and collation of one: the kit's name sheet with a character-set and a
// collation picker. The lists load on a worker when it is first shown, the
// statement runs on a worker while the sheet is busy; a failure shows the
// "Error creating database" (or altering) alert and keeps every value.
// Ends with 1 after the statement ran, 0 on Cancel or Escape.
class MORROWMYSQLMACOS_EXPORT CreateMySQLDatabaseWindowController : public MorrowCreateDatabaseWindowController {
    Q_OBJECT

public:
    // Create starts with an empty name whatever is given; alter shows the
    // given name read-only. The delegate is held weakly.
    CreateMySQLDatabaseWindowController(const QString& databaseName, const std::weak_ptr<CreateMySQLDatabaseDelegate>& delegate,
                                        int databaseAction, QWidget* parent = nullptr);
    ~CreateMySQLDatabaseWindowController() override;

    // The name given at creation; read once.
    const QString& databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString& name) { m_databaseName = name; }
    int databaseAction() const { return m_databaseAction; }

    // Starts loading the lists, once; the first show calls it.
    void windowDidLoad();
    void onAccept() override;
    // Escape does not end the sheet while its statement runs.
    void reject() override;

    // The user's picks, by name: another character set selects its default
    // collation (else its first).
    void selectCharacterSet(const QString& name);
    void selectCollation(const QString& name);

    bool isLoading() const { return m_loading; }
    bool isApplying() const { return m_applying; }
    const std::optional<MySQLEngineOptions>& engineOptions() const { return m_engineOptions; }
    const std::optional<MySQLCharacterSet>& selectedCharacterSet() const { return m_selectedCharacterSet; }
    const std::optional<MySQLCollation>& selectedCollation() const { return m_selectedCollation; }
    // Set while the error alert is shown.
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }

    QComboBox* characterSetPicker() const { return m_characterSetPicker; }
    QComboBox* collationPicker() const { return m_collationPicker; }

    // Only ASCII letters, digits and underscores, at least one.
    static bool isValidNewDatabaseName(const QString& name);

Q_SIGNALS:
    // The lists came back (tests wait on it).
    void engineOptionsLoaded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyEngineOptions(const std::optional<MySQLEngineOptions>& options);
    void rebuildPickers();
    void updateControls();
    void showError(const QString& message);

    QString m_databaseName;
    std::weak_ptr<CreateMySQLDatabaseDelegate> m_delegate;
    int m_databaseAction;
    std::optional<MySQLEngineOptions> m_engineOptions;
    std::optional<MySQLCharacterSet> m_selectedCharacterSet;
    std::optional<MySQLCollation> m_selectedCollation;
    std::optional<QString> m_errorMessage;
    bool m_loading = false;
    bool m_loadStarted = false;
    bool m_applying = false;
    QComboBox* m_characterSetPicker;
    QComboBox* m_collationPicker;
};

// What the library's files of this concern share.
namespace MySQLDatabaseSheet {
QString mySQLDatabaseSheetBool(bool value);

template <class Item>
QString mySQLDatabaseSheetList(const QList<Item>& items)
{
    QStringList parts;
    for (const Item& item : items)
        parts.append(item.description());
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}
} // namespace MySQLDatabaseSheet
