#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QVariantMap>

class QTableWidget;
class QTableWidgetItem;

// The sheet over the Snowflake connection window for the extra login
// parameters: always three rows (name, value). A value typed into a row is
// stored under the row's key, an emptied one removes the key. OK ends with 1
// and the edited parameters become extraParameters(); Cancel ends with 0 and
// leaves them as they were.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeConnectionAdvancedWindowController : public QBWindowController {
    Q_OBJECT

public:
    // The rows' shown names and the keys the client reads ("Passcode in
    // password" is stored as "Passcode in Password").
    static inline const QStringList rowNames{QStringLiteral("Passcode"), QStringLiteral("Passcode in password"),
                                             QStringLiteral("Authenticator")};
    static inline const QStringList rowKeys{QStringLiteral("Passcode"), QStringLiteral("Passcode in Password"),
                                            QStringLiteral("Authenticator")};

    explicit SnowflakeConnectionAdvancedWindowController(QWidget* parent = nullptr);
    ~SnowflakeConnectionAdvancedWindowController() override;

    QVariantMap extraParameters() const { return m_extraParameters; }
    // Shows the parameters and starts a new edit of them.
    void setExtraParameters(const QVariantMap& parameters);
    // The parameters under edit.
    QVariantMap parameters() const { return m_results; }

    int numberOfRows() const { return int(rowKeys.size()); }
    // Column 0 the row's name, any other the value under its key; empty beyond the rows.
    QString objectValue(int column, int row) const;
    // Rows 0 to 2: a non-empty value is stored under the row's key, an empty one removes it.
    void setObjectValue(const QString& value, int row);

    void onAccept();
    void onCancel();

    QTableWidget* parametersTableView() const { return m_table; }

private:
    void reloadTable();
    void tableItemChanged(QTableWidgetItem* item);

    QVariantMap m_extraParameters;
    QVariantMap m_results;
    QTableWidget* m_table = nullptr;
    bool m_reloading = false;
};
