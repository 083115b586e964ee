/*
 * Offers the CSV options as a form whose getters read the live fields, so an export can use
 * choices that were not saved.
 */
#pragma once

#include "QBSharedExport.h"

#include <QChar>
#include <QWidget>

#include <memory>

class QBNumberFormatter;
class QCheckBox;
class QLineEdit;

// The CSV options shown in the export save panel; the choices persist in
// the user defaults.
class QBSHARED_EXPORT QBExportCSVViewController : public QWidget {
    Q_OBJECT

public:
    explicit QBExportCSVViewController(QWidget* parent = nullptr);
    // Nothing else saves the fields; without this call the choices last as long as the widget.
    void storeSettings();

    QChar qualifier() const;
    QChar seperator() const;
    bool includeColumnNames() const;
    bool nullAsBlankString() const;
    std::shared_ptr<QBNumberFormatter> numberFormatter() const;

    QLineEdit* separatorField() const { return m_separator; }
    QLineEdit* qualifierField() const { return m_qualifier; }
    QLineEdit* decimalField() const { return m_decimal; }
    QLineEdit* thousandsField() const { return m_thousands; }
    QCheckBox* includeColumnNamesButton() const { return m_includeNames; }
    QCheckBox* nullAsBlankButton() const { return m_nullAsBlank; }

private:
    // Children of this widget, created in the constructor and deleted by Qt along with it.
    QLineEdit* m_separator;
    QLineEdit* m_qualifier;
    QLineEdit* m_decimal;
    QLineEdit* m_thousands;
    QCheckBox* m_includeNames;
    QCheckBox* m_nullAsBlank;
};
