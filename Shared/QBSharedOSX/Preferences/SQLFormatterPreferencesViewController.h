#pragma once

#include "QBSharedExport.h"

#include <MorrowHelpers/PreferencePanes/MorrowPreferencesViewProtocol.h>
#include <QBSharedOSX/Windows/QBViewController.h>

class QCheckBox;
class QComboBox;

// A pane for the letter case of keywords, functions, and table and column
// names, with its own values; the application's preferences are written at
// apply and defaults.
class QBSHARED_EXPORT SQLFormatterPreferencesViewController : public QBViewController, public MorrowPreferencesViewProtocol {
    Q_OBJECT

public:
    explicit SQLFormatterPreferencesViewController(QWidget* parent = nullptr);

    qint32 keywordsAction() const { return m_keywordsAction; }
    void setKeywordsAction(qint32 value) { m_keywordsAction = value; }
    qint32 functionsAction() const { return m_functionsAction; }
    void setFunctionsAction(qint32 value) { m_functionsAction = value; }
    qint32 tablesAndColumnsAction() const { return m_tablesAndColumnsAction; }
    void setTablesAndColumnsAction(qint32 value) { m_tablesAndColumnsAction = value; }
    bool formatCaseDuringTyping() const { return m_formatCaseDuringTyping; }
    void setFormatCaseDuringTyping(bool value) { m_formatCaseDuringTyping = value; }
    bool formatCaseAfterWordCompletion() const { return m_formatCaseAfterWordCompletion; }
    void setFormatCaseAfterWordCompletion(bool value) { m_formatCaseAfterWordCompletion = value; }

    QComboBox* keywordsPopupButton() const { return m_keywords; }
    QComboBox* functionsPopupButton() const { return m_functions; }
    QComboBox* tablesAndColumnsPopupButton() const { return m_tablesAndColumns; }
    QCheckBox* formatCaseDuringTypingButton() const { return m_duringTyping; }
    QCheckBox* formatCaseAfterWordCompletionButton() const { return m_afterWord; }

    void updateUI();
    void onFormatCaseDuringTypingButton();
    void onFormatCaseAfterWordButton();

    void applyChanges() override;
    void applyDefaults() override;
    std::optional<QBError> validationError() const override { return std::nullopt; }
    std::optional<bool> isScrollable() const override { return false; }

protected:
    void loadView() override;

private:
    qint32 m_keywordsAction = 1;
    qint32 m_functionsAction = 1;
    qint32 m_tablesAndColumnsAction = 3;
    bool m_formatCaseDuringTyping = false;
    bool m_formatCaseAfterWordCompletion = true;
    QComboBox* m_keywords = nullptr;
    QComboBox* m_functions = nullptr;
    QComboBox* m_tablesAndColumns = nullptr;
    QCheckBox* m_duringTyping = nullptr;
    QCheckBox* m_afterWord = nullptr;
};
