#pragma once

#include "QBSharedExport.h"

#include <QWidget>

class QCheckBox;
class QComboBox;

// The CSV choices shown inside the open panel of a CSV import: encoding,
// separator, whether the first row names the columns and whether empty
// strings count as NULL, whether NULL texts do. A new one starts from the
// same initial state.
class QBSHARED_EXPORT ImportPanelCSVViewController : public QWidget {
    Q_OBJECT

public:
    // Indexes of the encoding list.
    enum EncodingIndex { automaticEncoding = 0, asciiEncoding = 1, utf8Encoding = 2, utf16Encoding = 3 };

    explicit ImportPanelCSVViewController(QWidget* parent = nullptr);

    bool treatEmptyStringsAsNull() const;
    bool treatNullTextsAsNull() const;
    // -1 when a typed text matches no entry; the import reads that as automatic.
    int encodingIndex() const;
    QString seperatorText() const;
    bool firstRowContainsColumnNames() const;

    QComboBox* exportCSVEncodingComboBox() const { return m_exportCSVEncodingComboBox; }
    QComboBox* csvSeperatorComboBox() const { return m_csvSeperatorComboBox; }
    QCheckBox* csvFirstRowContainsColumnNames() const { return m_csvFirstRowContainsColumnNames; }
    QCheckBox* treatEmptyStringsAsNullButton() const { return m_treatEmptyStringsAsNullButton; }
    QCheckBox* treatNullTextsAsNullButton() const { return m_treatNullTextsAsNullButton; }

private:
    QComboBox* m_exportCSVEncodingComboBox;
    QComboBox* m_csvSeperatorComboBox;
    QCheckBox* m_csvFirstRowContainsColumnNames;
    QCheckBox* m_treatEmptyStringsAsNullButton;
    QCheckBox* m_treatNullTextsAsNullButton;
};
