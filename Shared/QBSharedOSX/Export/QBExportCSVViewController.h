#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBViewController.h>

#include <QChar>
#include <QString>

#include <memory>

class QBNumberFormatter;
class QCheckBox;
class QComboBox;

// The CSV options of the result grid's and the tree's CSV save panels: field
// separator, text qualifier, the decimal and thousands separators of numbers,
// a header row and NULL as an empty field. The last choices come back from
// one user-defaults dictionary when the view loads; the caller stores them
// when the user confirms the panel.
class QBSHARED_EXPORT QBExportCSVViewController : public QBViewController {
    Q_OBJECT

public:
    // The user-defaults key of the stored dictionary.
    static inline const QString settingsKey = QStringLiteral("QBExportCSVViewController");

    explicit QBExportCSVViewController(QWidget* parent = nullptr);
    ~QBExportCSVViewController() override;

    void restoreSettings();
    void storeSettings();

    bool includeColumnNames() const;
    bool nullAsBlankString() const;
    QChar seperator() const;
    QChar qualifier() const;
    // 0 for none.
    QChar decimalSeparator() const;
    QChar thousandsSeparator() const;
    // A new formatter for numeric cells, from the two number separators;
    // none (numbers as the database gives them) without a thousands
    // separator and with the period as decimal separator.
    std::shared_ptr<QBNumberFormatter> numberFormatter() const;

    // The steps of restoring one box.
    void restoreComboBox(QComboBox* comboBox, QChar value);
    bool selectMenuItemWithTitle(const QString& title, QComboBox* comboBox);
    // The first item of the title's length equal to it ignoring case; -1 when none.
    static int indexOfTitle(const QString& title, const QComboBox* comboBox);
    // The title the code recognises for a character, or empty.
    static QString titleForCharacter(QChar value);

    QCheckBox* includeColumnNamesButton() const;
    QCheckBox* nullAsBlankButton() const;
    QComboBox* seperatorComboBox() const;
    QComboBox* qualifierComboBox() const;
    QComboBox* decimalSeparatorComboBox() const;
    QComboBox* thousandsSeparatorComboBox() const;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    QCheckBox* m_includeColumnNamesButton = nullptr;
    QCheckBox* m_nullAsBlankStringButton = nullptr;
    QComboBox* m_seperatorComboBox = nullptr;
    QComboBox* m_qualifierComboBox = nullptr;
    QComboBox* m_decimalSeparatorComboBox = nullptr;
    QComboBox* m_thousandsSeparatorComboBox = nullptr;
};
