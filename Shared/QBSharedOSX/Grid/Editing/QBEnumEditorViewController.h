#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBViewController.h>

#include <QVariant>

#include <functional>
#include <memory>

class QBEnumHelper;
class QLabel;
class QPushButton;
class QTableWidget;

// The pick list of an enumeration cell, shown in a popover. The opener sets
// read-only mode, the cell's value, the column's allowed values and a save
// block before the view loads; Accept calls the block, in which the opener
// reads hasChanged and selectedValue.
class QBSHARED_EXPORT QBEnumEditorViewController : public QBViewController {
    Q_OBJECT

public:
    explicit QBEnumEditorViewController(QWidget* parent = nullptr);
    ~QBEnumEditorViewController() override;

    void setIsReadOnly(bool value) { m_isReadOnly = value; }
    bool isReadOnly() const { return m_isReadOnly; }
    void setSelectedValue(const QVariant& value) { m_selectedValue = value; }
    QVariant selectedValue() const { return m_selectedValue; }
    void setEnumHelper(std::shared_ptr<QBEnumHelper> helper) { m_enumHelper = std::move(helper); }
    void setSaveBlock(std::function<void()> block) { m_saveBlock = std::move(block); }
    // Whether the chosen value differs from the one the editor opened with.
    bool hasChanged() const;
    void setError(const QString&) {}

    void onAccept();
    void selectRow(int row);

    QTableWidget* enumTableView() const { return m_enumTableView; }
    QPushButton* acceptButton() const { return m_acceptButton; }
    QLabel* readonlyTextField() const { return m_readonlyTextField; }

protected:
    void loadView() override;

private:
    QTableWidget* m_enumTableView = nullptr;
    QPushButton* m_acceptButton = nullptr;
    QLabel* m_readonlyTextField = nullptr;
    QVariant m_initialSelection;
    bool m_isReadOnly = false;
    std::function<void()> m_saveBlock;
    std::shared_ptr<QBEnumHelper> m_enumHelper;
    QVariant m_selectedValue;
};
