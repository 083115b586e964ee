#pragma once

#include "MorrowHelpersExport.h"
#include "MorrowPreferencesViewProtocol.h"

class QCheckBox;
class QComboBox;

// How the formatter and the editor change the letter case of a class of words.
enum class QueryFormatterAction : qint32 { noAction = 0, uppercase = 1, lowercase = 2, matchDatabase = 3 };

// The letter-case settings a formatter pane holds until they are applied,
// with their defaults; both formatter panes keep them.
class MORROWHELPERS_EXPORT QueryFormatterCaseSettings {
public:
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

protected:
    void restoreCaseDefaults() { *this = QueryFormatterCaseSettings(); }

    qint32 m_keywordsAction = 1;
    qint32 m_functionsAction = 1;
    qint32 m_tablesAndColumnsAction = 3;
    bool m_formatCaseDuringTyping = false;
    bool m_formatCaseAfterWordCompletion = true;
};

class MORROWHELPERS_EXPORT QueryFormatterPreferencesModel : public QObject {
    Q_OBJECT

public:
    explicit QueryFormatterPreferencesModel(QObject* parent = nullptr);

    qint32 keywordsAction() const { return m_keywordsAction; }
    void setKeywordsAction(qint32 value) { set(m_keywordsAction, value); }
    qint32 functionsAction() const { return m_functionsAction; }
    void setFunctionsAction(qint32 value) { set(m_functionsAction, value); }
    qint32 tablesAndColumnsAction() const { return m_tablesAndColumnsAction; }
    void setTablesAndColumnsAction(qint32 value) { set(m_tablesAndColumnsAction, value); }
    bool formatCaseDuringTyping() const { return m_formatCaseDuringTyping; }
    // Turning typing off turns after-word-completion on.
    void setFormatCaseDuringTyping(bool value);
    bool formatCaseAfterWordCompletion() const { return m_formatCaseAfterWordCompletion; }
    void setFormatCaseAfterWordCompletion(bool value) { set(m_formatCaseAfterWordCompletion, value); }

Q_SIGNALS:
    void changed();

private:
    template <class T>
    void set(T& field, T value)
    {
        if (field == value)
            return;
        field = value;
        Q_EMIT changed();
    }

    qint32 m_keywordsAction = 1;
    qint32 m_functionsAction = 1;
    qint32 m_tablesAndColumnsAction = 3;
    bool m_formatCaseDuringTyping = false;
    bool m_formatCaseAfterWordCompletion = true;
};

// One section: the three pickers and the two typing toggles.
class MORROWHELPERS_EXPORT QueryFormatterPreferencesView : public QWidget {
    Q_OBJECT

public:
    explicit QueryFormatterPreferencesView(QueryFormatterPreferencesModel* model, QWidget* parent = nullptr);

    QComboBox* keywordsPicker() const { return m_keywords; }
    QComboBox* functionsPicker() const { return m_functions; }
    QComboBox* tablesAndColumnsPicker() const { return m_tablesAndColumns; }
    QCheckBox* duringTypingToggle() const { return m_duringTyping; }
    QCheckBox* afterWordCompletionToggle() const { return m_afterWordCompletion; }

private:
    void refresh();

    QPointer<QueryFormatterPreferencesModel> m_model;
    QComboBox* m_keywords = nullptr;
    QComboBox* m_functions = nullptr;
    QComboBox* m_tablesAndColumns = nullptr;
    QCheckBox* m_duringTyping = nullptr;
    QCheckBox* m_afterWordCompletion = nullptr;
};

// The "Query formatting" section of the settings window.
class MORROWHELPERS_EXPORT QueryFormatterPreferencesViewController : public MorrowPreferencePane, public QueryFormatterCaseSettings {
    Q_OBJECT

public:
    explicit QueryFormatterPreferencesViewController(QWidget* parent = nullptr);
    ~QueryFormatterPreferencesViewController() override;

    QueryFormatterPreferencesModel* model() const { return m_model; }
    QueryFormatterPreferencesView* form() const { return qobject_cast<QueryFormatterPreferencesView*>(hostingController()); }

    void applyChanges() override;
    void applyDefaults() override;
    std::optional<QBError> validationError() const override { return std::nullopt; }
    std::optional<bool> isScrollable() const override { return false; }

protected:
    void loadView() override;

private:
    QPointer<QueryFormatterPreferencesModel> m_model;
};
