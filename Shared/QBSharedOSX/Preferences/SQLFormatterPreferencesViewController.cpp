/*
 * Shows three letter-case pop-ups and two typing check boxes over values the pane holds itself.
 * updateUI copies the values to the widgets. The check boxes write their value back on each click,
 * while the pop-ups are read only in applyChanges. Both applyChanges and applyDefaults end up in
 * writePreferences, which hands all five values to the shared application preferences.
 */
#include "SQLFormatterPreferencesViewController.h"

#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>

SQLFormatterPreferencesViewController::SQLFormatterPreferencesViewController(QWidget* parent)
    : QBViewController(parent)
{
}

void SQLFormatterPreferencesViewController::loadView()
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(20, 0, 20, 20);
    // The row number is the stored action, so the order matters: 0 is no change, 1 upper case, 2
    // lower case and 3 the database's own case. Moving a title would change the meaning of saved
    // values.
    const QStringList titles{tr("No change"), tr("UPPERCASE"), tr("lowercase"), tr("Match database")};
    m_keywords = new QComboBox;
    m_functions = new QComboBox;
    m_tablesAndColumns = new QComboBox;
    for (QComboBox* popup : {m_keywords, m_functions, m_tablesAndColumns})
        popup->addItems(titles);
    m_duringTyping = new QCheckBox(tr("Format case during typing"));
    m_afterWord = new QCheckBox(tr("Only after word completion"));
    form->addRow(tr("Keywords:"), m_keywords);
    form->addRow(tr("Functions:"), m_functions);
    form->addRow(tr("Tables and columns:"), m_tablesAndColumns);
    form->addRow(m_duringTyping);
    form->addRow(m_afterWord);
    // clicked comes from the user and not from setChecked. updateUI can therefore force the second
    // box to checked without overwriting the value behind it.
    connect(m_duringTyping, &QCheckBox::clicked, this, &SQLFormatterPreferencesViewController::onFormatCaseDuringTypingButton);
    connect(m_afterWord, &QCheckBox::clicked, this, &SQLFormatterPreferencesViewController::onFormatCaseAfterWordButton);
    // Runs last, because updateUI takes a non-null m_keywords as the sign that all five widgets
    // exist.
    updateUI();
}

void SQLFormatterPreferencesViewController::updateUI()
{
    if (!m_keywords)
        return;
    const std::pair<QComboBox*, qint32> popups[] = {
        {m_keywords, m_keywordsAction}, {m_functions, m_functionsAction}, {m_tablesAndColumns, m_tablesAndColumnsAction}};
    for (const auto& [popup, action] : popups) {
        // A value outside 0 to 3 leaves the pop-up on the row it had, and the next applyChanges
        // stores that row instead.
        if (action >= 0 && action <= 3)
            popup->setCurrentIndex(action);
    }
    m_duringTyping->setChecked(m_formatCaseDuringTyping);
    // While typing is off the second box is shown checked; its value stays.
    m_afterWord->setChecked(m_formatCaseDuringTyping ? m_formatCaseAfterWordCompletion : true);
    m_afterWord->setEnabled(m_formatCaseDuringTyping);
}

void SQLFormatterPreferencesViewController::onFormatCaseDuringTypingButton()
{
    m_formatCaseDuringTyping = m_duringTyping->isChecked();
    m_afterWord->setEnabled(m_formatCaseDuringTyping);
}

void SQLFormatterPreferencesViewController::onFormatCaseAfterWordButton()
{
    m_formatCaseAfterWordCompletion = m_afterWord->isChecked();
}

void SQLFormatterPreferencesViewController::applyChanges()
{
    // Before the view is built there is nothing to read, and the values already held are written
    // as they are.
    if (m_keywords) {
        m_keywordsAction = m_keywords->currentIndex();
        m_functionsAction = m_functions->currentIndex();
        m_tablesAndColumnsAction = m_tablesAndColumns->currentIndex();
    }
    writePreferences();
}

void SQLFormatterPreferencesViewController::applyDefaults()
{
    restoreCaseDefaults();
    writePreferences();
    // Does nothing before the view is built; loadView then shows the restored values.
    updateUI();
}

void SQLFormatterPreferencesViewController::writePreferences() const
{
    MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    preferences.setQueryFormatterKeywordsAction(m_keywordsAction);
    preferences.setQueryFormatterFunctionsAction(m_functionsAction);
    preferences.setQueryFormatterTablesAndColumnsAction(m_tablesAndColumnsAction);
    preferences.setFormatCaseDuringTyping(m_formatCaseDuringTyping);
    preferences.setFormatCaseAfterWordCompletion(m_formatCaseAfterWordCompletion);
}

#include "moc_SQLFormatterPreferencesViewController.cpp"
