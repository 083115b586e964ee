#include "QueryFormatterPreferencesViewController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>

namespace {

// A picker whose items carry their action values; a value it does not offer
// selects nothing, and the value stays until the user picks.
QComboBox* makePicker(const QStringList& titles)
{
    auto* picker = new QComboBox;
    for (int value = 0; value < titles.size(); ++value)
        picker->addItem(titles.at(value), value);
    return picker;
}

void selectValue(QComboBox* picker, qint32 value)
{
    picker->setCurrentIndex(picker->findData(value));
}

} // namespace

QueryFormatterPreferencesModel::QueryFormatterPreferencesModel(QObject* parent)
    : QObject(parent)
{
}

void QueryFormatterPreferencesModel::setFormatCaseDuringTyping(bool value)
{
    const bool turnedOff = m_formatCaseDuringTyping && !value;
    set(m_formatCaseDuringTyping, value);
    if (turnedOff)
        setFormatCaseAfterWordCompletion(true);
}

QueryFormatterPreferencesView::QueryFormatterPreferencesView(QueryFormatterPreferencesModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    QVBoxLayout* column = MorrowPreferenceForm::hostForm(this);

    const QStringList caseTitles{tr("No action"), tr("Uppercase"), tr("Lowercase")};
    QFormLayout* rows = MorrowPreferenceForm::addSection(column, tr("Query formatting"));
    m_keywords = makePicker(caseTitles);
    m_functions = makePicker(caseTitles);
    m_tablesAndColumns = makePicker(caseTitles + QStringList{tr("Match database")});
    m_duringTyping = new QCheckBox(tr("Format case during typing"));
    m_afterWordCompletion = new QCheckBox(tr("After word completion"));
    m_afterWordCompletion->setStyleSheet(QStringLiteral("QCheckBox { margin-left: 20px; }"));
    rows->addRow(tr("Keywords"), m_keywords);
    rows->addRow(tr("Functions"), m_functions);
    rows->addRow(tr("Tables and columns"), m_tablesAndColumns);
    rows->addRow(m_duringTyping);
    rows->addRow(m_afterWordCompletion);
    column->addStretch(1);
    refresh();

    connect(m_keywords, &QComboBox::activated, model, [this](int index) { m_model->setKeywordsAction(m_keywords->itemData(index).toInt()); });
    connect(m_functions, &QComboBox::activated, model, [this](int index) { m_model->setFunctionsAction(m_functions->itemData(index).toInt()); });
    connect(m_tablesAndColumns, &QComboBox::activated, model,
            [this](int index) { m_model->setTablesAndColumnsAction(m_tablesAndColumns->itemData(index).toInt()); });
    connect(m_duringTyping, &QCheckBox::toggled, model, &QueryFormatterPreferencesModel::setFormatCaseDuringTyping);
    connect(m_afterWordCompletion, &QCheckBox::toggled, model, &QueryFormatterPreferencesModel::setFormatCaseAfterWordCompletion);
    connect(model, &QueryFormatterPreferencesModel::changed, this, &QueryFormatterPreferencesView::refresh);
}

void QueryFormatterPreferencesView::refresh()
{
    if (!m_model)
        return;
    const QSignalBlocker b1(m_keywords), b2(m_functions), b3(m_tablesAndColumns), b4(m_duringTyping), b5(m_afterWordCompletion);
    selectValue(m_keywords, m_model->keywordsAction());
    selectValue(m_functions, m_model->functionsAction());
    selectValue(m_tablesAndColumns, m_model->tablesAndColumnsAction());
    m_duringTyping->setChecked(m_model->formatCaseDuringTyping());
    m_afterWordCompletion->setChecked(m_model->formatCaseAfterWordCompletion());
    m_afterWordCompletion->setEnabled(m_model->formatCaseDuringTyping());
}

QueryFormatterPreferencesViewController::QueryFormatterPreferencesViewController(QWidget* parent)
    : MorrowPreferencePane(parent)
{
}

QueryFormatterPreferencesViewController::~QueryFormatterPreferencesViewController() = default;

void QueryFormatterPreferencesViewController::loadView()
{
    if (m_model)
        m_model->deleteLater();
    m_model = new QueryFormatterPreferencesModel(this);
    m_model->setKeywordsAction(m_keywordsAction);
    m_model->setFunctionsAction(m_functionsAction);
    m_model->setTablesAndColumnsAction(m_tablesAndColumnsAction);
    // From its start value (off) typing can only turn on here, so the
    // reaction to turning it off never touches the loaded values.
    m_model->setFormatCaseDuringTyping(m_formatCaseDuringTyping);
    m_model->setFormatCaseAfterWordCompletion(m_formatCaseAfterWordCompletion);
    setHostedView(new QueryFormatterPreferencesView(m_model));
}

void QueryFormatterPreferencesViewController::applyChanges()
{
    if (!m_model) {
        restoreCaseDefaults();
        return;
    }
    m_keywordsAction = m_model->keywordsAction();
    m_functionsAction = m_model->functionsAction();
    m_tablesAndColumnsAction = m_model->tablesAndColumnsAction();
    m_formatCaseDuringTyping = m_model->formatCaseDuringTyping();
    m_formatCaseAfterWordCompletion = m_model->formatCaseAfterWordCompletion();
}

void QueryFormatterPreferencesViewController::applyDefaults()
{
    restoreCaseDefaults();
    loadView();
}

#include "moc_QueryFormatterPreferencesViewController.cpp"
