#pragma once

#include "MorrowMySQLMacOSExport.h"

#include <QString>
#include <QStringList>

#include <memory>

class MorrowDBC;
class MorrowSegmentedControl;
class MySQLDatabaseConnectionDetails;
class QBoxLayout;
class QLabel;
class QPushButton;
class QProgressBar;
class QWidget;

// The controls around a page's grid: add and remove buttons and a progress
// bar above it, and the text that replaces it when the load failed.
struct MySQLDesignerPageParts {
    MorrowSegmentedControl* segments = nullptr;
    QProgressBar* progress = nullptr;
    QLabel* error = nullptr;
};
// Lays the page out around the grid; the buttons' tool tips name the item.
MORROWMYSQLMACOS_EXPORT MySQLDesignerPageParts mySQLDesignerPage(QWidget* page, QWidget* grid, const QString& itemName);
// A failed load: the grid hidden, the error in its place.
MORROWMYSQLMACOS_EXPORT void mySQLDesignerShowError(const MySQLDesignerPageParts& parts, QWidget* grid, const QString& text);
// Cancel and OK at the bottom right of a sheet, OK the default unless the
// sheet's editor owns Return.
struct MySQLDesignerSheetButtons {
    QPushButton* cancel = nullptr;
    QPushButton* accept = nullptr;
};
MORROWMYSQLMACOS_EXPORT MySQLDesignerSheetButtons mySQLDesignerSheetButtons(QWidget* sheet, QBoxLayout* layout,
                                                                            bool acceptIsDefault = true);
// A sheet alert with one OK button.
MORROWMYSQLMACOS_EXPORT void mySQLDesignerAlert(QWidget* parent, const QString& message, const QString& information);

// A page's own copy of the connection.
MORROWMYSQLMACOS_EXPORT std::shared_ptr<MySQLDatabaseConnectionDetails> mySQLDesignerOwnCopy(const std::shared_ptr<MorrowDBC>& dbc);

// The current state of a row: the model's edited copy, else the model.
template <class Model, class Edited>
std::shared_ptr<Model> mySQLDesignerCurrent(const QList<std::shared_ptr<Model>>& models, int row, Edited edited)
{
    if (row < 0 || row >= models.size())
        return nullptr;
    const std::shared_ptr<Model> modified = (models.at(row).get()->*edited)();
    return modified ? modified : models.at(row);
}
