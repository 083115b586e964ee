/*
 * Declares the pane for the formatter's letter case. It joins three bases: the view controller
 * builds the widgets on demand, the preferences protocol supplies the apply and defaults calls,
 * and QueryFormatterCaseSettings takes part as the third.
 */
#pragma once

#include "QBSharedExport.h"

#include <MorrowHelpers/PreferencePanes/MorrowPreferencesViewProtocol.h>
#include <MorrowHelpers/PreferencePanes/QueryFormatterPreferencesViewController.h>
#include <QBSharedOSX/Windows/QBViewController.h>

class QCheckBox;
class QComboBox;

// A pane for the letter case of keywords, functions, and table and column
// names, with its own values; the application's preferences are written at
// apply and defaults.
class QBSHARED_EXPORT SQLFormatterPreferencesViewController : public QBViewController,
                                                             public MorrowPreferencesViewProtocol,
                                                             public QueryFormatterCaseSettings {
    Q_OBJECT

public:
    explicit SQLFormatterPreferencesViewController(QWidget* parent = nullptr);

    // The accessors do not build the view, so they return null until loadView has run.
    QComboBox* keywordsPopupButton() const { return m_keywords; }
    QComboBox* functionsPopupButton() const { return m_functions; }
    QComboBox* tablesAndColumnsPopupButton() const { return m_tablesAndColumns; }
    QCheckBox* formatCaseDuringTypingButton() const { return m_duringTyping; }
    QCheckBox* formatCaseAfterWordCompletionButton() const { return m_afterWord; }

    // Copies held values to the widgets, so a pop-up choice that has not been applied is replaced
    // by the held one.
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
    // Const because it changes the shared preferences and not the pane.
    void writePreferences() const;

    // Created together in loadView; m_keywords stands for all five when the code tests whether the
    // view exists.
    QComboBox* m_keywords = nullptr;
    QComboBox* m_functions = nullptr;
    QComboBox* m_tablesAndColumns = nullptr;
    QCheckBox* m_duringTyping = nullptr;
    QCheckBox* m_afterWord = nullptr;
};
