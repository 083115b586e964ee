/*
 * Lists a stored procedure's parameters in a grid, takes a value or NULL for each, and turns them
 * into a script on request. The window owns the list; the table model stores no cells and passes
 * reads and writes back to the window by column identifier, so both sides depend on the order of
 * columnIdentifiers(). The first show starts a load on a worker; its result returns to the main
 * thread, replaces the list and, if there was no error, switches Accept on. Schema, procedure name
 * and connection must therefore be set before the window is shown.
 */
#include "Operations/MSSQLExecuteStoredProcedureWindowController.h"

#include <MorrowMSSQLCore/Scripts/MSSQLScriptSupport.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The table over the window's parameters: the window answers every cell.
class MSSQLProcedureParametersModel : public QAbstractTableModel {
public:
    explicit MSSQLProcedureParametersModel(MSSQLExecuteStoredProcedureWindowController* window)
        : QAbstractTableModel(window)
        , m_window(window)
    {
    }
    // Called once the window has replaced its list; the reset makes the view ask again for the row
    // count and every visible cell.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // The table is flat: a valid parent is a cell, and cells have no children.
        return parent.isValid() ? 0 : int(m_window->parameters().size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(MSSQLExecuteStoredProcedureWindowController::columnIdentifiers().size());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The titles follow the order of columnIdentifiers(): section 3, "Pass NULL", heads
        // "Parameter pass null". A new column needs an entry in both lists.
        static const QStringList titles{QStringLiteral("Name"), QStringLiteral("Data type"), QStringLiteral("Output"),
                                        QStringLiteral("Pass NULL"), QStringLiteral("Value")};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return titles.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const QString identifier = identifierOf(index);
        const QVariant value = m_window->objectValue(identifier, index.row());
        // This column answers the check-state role alone, so no "true" or "false" text appears
        // beside the box. The other columns return nothing for that role, which keeps boxes out of
        // them.
        if (index.column() == passNullColumn)
            return role == Qt::CheckStateRole ? QVariant(value.toBool() ? Qt::Checked : Qt::Unchecked) : QVariant();
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return value;
        return QVariant();
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // The check box delivers its state as a number: Qt::Checked is 2, so 2 stores true and 0
        // stores false. The first three columns are refused, in line with flags().
        if (index.column() == passNullColumn && role == Qt::CheckStateRole)
            m_window->setObjectValue(value.toInt() == Qt::Checked, identifierOf(index), index.row());
        else if (index.column() == valueColumn && role == Qt::EditRole)
            m_window->setObjectValue(value, identifierOf(index), index.row());
        else
            return false;
        Q_EMIT dataChanged(index, index);
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags made = QAbstractTableModel::flags(index);
        if (index.column() == passNullColumn)
            made |= Qt::ItemIsUserCheckable;
        if (index.column() == valueColumn)
            made |= Qt::ItemIsEditable;
        return made;
    }

private:
    // Positions within columnIdentifiers(). data(), setData() and flags() choose their behaviour
    // by these numbers, so they must move when the columns do.
    static constexpr int passNullColumn = 3;
    static constexpr int valueColumn = 4;
    static QString identifierOf(const QModelIndex& index)
    {
        return MSSQLExecuteStoredProcedureWindowController::columnIdentifiers().value(index.column());
    }
    // The window is also the model's QObject parent and deletes it, so the model holds a plain
    // pointer.
    MSSQLExecuteStoredProcedureWindowController* m_window;
};

MSSQLExecuteStoredProcedureWindowController::MSSQLExecuteStoredProcedureWindowController(QWidget* parent)
    : QBWindowController(parent)
    , m_procedureDisplayTextField(new QLabel(this))
    , m_loadingParametersTextField(new QLabel(tr("Loading parameters…"), this))
    , m_loadingParametersProgressIndicator(new QProgressBar(this))
    , m_parametersTableView(new QTableView(this))
    , m_model(new MSSQLProcedureParametersModel(this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
    , m_acceptButton(new QPushButton(tr("Accept"), this))
{
    setObjectName(QStringLiteral("MSSQLExecuteStoredProcedureWindowController"));
    setWindowTitle(tr("Execute stored procedure"));
    QFont bold = m_procedureDisplayTextField->font();
    bold.setBold(true);
    m_procedureDisplayTextField->setFont(bold);
    m_procedureDisplayTextField->setWordWrap(true);
    // The view asks for the row count at once; the parameter list is still empty, so the grid
    // starts with headers and no rows.
    m_parametersTableView->setModel(m_model);
    m_parametersTableView->verticalHeader()->hide();
    m_parametersTableView->horizontalHeader()->setStretchLastSection(true);
    m_parametersTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_parametersTableView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                           | QAbstractItemView::AnyKeyPressed);
    // An equal minimum and maximum turn the bar into a busy indicator, as there is no progress to
    // measure.
    m_loadingParametersProgressIndicator->setRange(0, 0);
    m_loadingParametersProgressIndicator->setTextVisible(false);
    m_loadingParametersProgressIndicator->setMaximumWidth(80);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_procedureDisplayTextField);
    layout->addWidget(m_parametersTableView, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_loadingParametersProgressIndicator);
    buttons->addWidget(m_loadingParametersTextField);
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_acceptButton);
    m_acceptButton->setDefault(true);
    layout->addLayout(buttons);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { onCancel(); });
    connect(m_acceptButton, &QPushButton::clicked, this, [this] { onAccept(); });
    resize(620, 360);
}

MSSQLExecuteStoredProcedureWindowController::~MSSQLExecuteStoredProcedureWindowController() = default;

void MSSQLExecuteStoredProcedureWindowController::setDbc(const std::shared_ptr<MorrowDBC>& dbc)
{
    // Null is accepted and drops the connection; the title then shows the names unescaped.
    m_dbc = dbc ? dbc->copyWithZone() : nullptr;
}

QStringList MSSQLExecuteStoredProcedureWindowController::columnIdentifiers()
{
    return {QStringLiteral("Parameter name"), QStringLiteral("Parameter data type"), QStringLiteral("Parameter output"),
            QStringLiteral("Parameter pass null"), QStringLiteral("Parameter value")};
}

void MSSQLExecuteStoredProcedureWindowController::showEvent(QShowEvent* event)
{
    QBWindowController::showEvent(event);
    // Show events can repeat; the guard in windowDidLoad() keeps a later one from loading again
    // and wiping typed values.
    windowDidLoad();
}

void MSSQLExecuteStoredProcedureWindowController::windowDidLoad()
{
    if (m_loaded)
        return;
    // Set before the load and not reset afterwards, so showing the window again does not retry a
    // failed load.
    m_loaded = true;
    const std::shared_ptr<MorrowEscapingProtocol> escaper = m_dbc ? m_dbc->escaper() : nullptr;
    m_procedureDisplayTextField->setText(QStringLiteral("Execute %1.%2 with the following parameters:")
                                             .arg(escaper ? escaper->escapeObject(m_schema) : m_schema,
                                                  escaper ? escaper->escapeObject(m_procedureName) : m_procedureName));
    // Accept and the grid stay off until loadedParameters() receives a list without an error.
    m_acceptButton->setEnabled(false);
    m_parametersTableView->setEnabled(false);
    m_loading = true;
    // The worker gets copies of the connection pointer and the values and reads no member of the
    // window. The QPointer becomes null if the window is destroyed in the meantime.
    const QPointer<QObject> self(this);
    const std::shared_ptr<MorrowDBC> dbc = m_dbc;
    // The raw names go in as literal template values; the escaped forms above serve the title
    // only.
    const MSSQLScript::Values values{{QStringLiteral("SCHEMA"), MorrowQueryTemplateValue::literal(m_schema)},
                                     {QStringLiteral("PROCEDURE_NAME"), MorrowQueryTemplateValue::literal(m_procedureName)}};
    QBDispatch::globalQueue()->async([self, dbc, values] {
        QList<MSSQLStoredProcedureParameter> loaded;
        QBError error;
        MSSQLScript::readRows(
            dbc, QStringLiteral("List_ParametersForStoredProcedure"), values,
            QStringLiteral("MSSQLExecuteStoredProcedureWindowController:loadParameters"),
            [&loaded](DatabaseResultSet& rows) {
                // Name, type and output flag come from result columns 0, 1 and 3; column 2 is not
                // read. A change to the script's column order must be followed here.
                MSSQLStoredProcedureParameter parameter;
                parameter.parameterName = MSSQLScript::text(rows, 0);
                parameter.parameterType = MSSQLScript::text(rows, 1);
                parameter.parameterIsOutput = MSSQLScript::flag(rows, 3);
                loaded.append(parameter);
            },
            &error);
        // List and error are captured by value because the worker's locals may be gone when the
        // main thread runs this.
        fc_executeOnMainThread(self, [self, loaded, error] {
            static_cast<MSSQLExecuteStoredProcedureWindowController*>(self.data())->loadedParameters(loaded, error);
        });
    });
}

void MSSQLExecuteStoredProcedureWindowController::loadedParameters(const QList<MSSQLStoredProcedureParameter>& parameters,
                                                                    const QBError& error)
{
    m_loading = false;
    // Must be in place before reload(), since the model takes its row count from this list. It is
    // replaced after a failure too, so rows read before the error still show.
    m_parameters = parameters;
    m_loadingParametersProgressIndicator->hide();
    m_loadingParametersTextField->hide();
    m_model->reload();
    // A call without the parameters that failed to load would run something else than asked.
    if (!error.isNull()) {
        QBAlert alert;
        alert.messageText = error.localizedDescription();
        alert.buttons = {QStringLiteral("OK")};
        alert.style = QBAlert::Style::Critical;
        QBDialogProvider::shared().beginAlert(this, alert, nullptr);
    } else {
        m_acceptButton->setEnabled(true);
        m_parametersTableView->setEnabled(true);
        m_parametersTableView->resizeColumnsToContents();
    }
    // Sent after a failed load as well; whether Accept is enabled tells a listener which case it
    // was.
    Q_EMIT parametersLoaded();
}

void MSSQLExecuteStoredProcedureWindowController::onAccept()
{
    // The button's state doubles as the mark of a complete list, so a direct call during the load,
    // or after a failed one, does nothing.
    if (m_acceptButton->isEnabled())
        endSheetWithReturnCode(QBModalResponseOK);
}

void MSSQLExecuteStoredProcedureWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

QString MSSQLExecuteStoredProcedureWindowController::generatedQuery() const
{
    // Built anew from the current cells on each call, so it reflects edits up to that moment.
    // Before the load ends it is given an empty parameter list.
    return MSSQLStoredProcedureParameter::generateQueryForProcedure({m_schema, m_procedureName}, m_parameters, m_dbc);
}

QVariant MSSQLExecuteStoredProcedureWindowController::objectValue(const QString& columnIdentifier, int row) const
{
    // The row is checked before the column, so a row out of range gives an invalid QVariant even
    // for an unknown identifier.
    if (row < 0 || row >= m_parameters.size())
        return QVariant();
    const MSSQLStoredProcedureParameter& parameter = m_parameters.at(row);
    const QStringList identifiers = columnIdentifiers();
    const auto is = [&](int column) { return columnIdentifier.compare(identifiers.at(column), Qt::CaseInsensitive) == 0; };
    if (is(0))
        return parameter.parameterName;
    if (is(1))
        return parameter.parameterType;
    // Returned as words for display, unlike the pass-NULL flag below, which stays a bool for the
    // model to turn into a check state.
    if (is(2))
        return parameter.parameterIsOutput ? QStringLiteral("Yes") : QStringLiteral("No");
    if (is(3))
        return parameter.passNull;
    if (is(4))
        return parameter.parameterValue;
    return QStringLiteral("unknown");
}

void MSSQLExecuteStoredProcedureWindowController::setObjectValue(const QVariant& value, const QString& columnIdentifier, int row)
{
    if (row < 0 || row >= m_parameters.size())
        return;
    // Only identifiers 3 and 4 are stored; others are ignored. The two fields are independent:
    // ticking NULL keeps the typed text, so unticking it brings the value back.
    MSSQLStoredProcedureParameter& parameter = m_parameters[row];
    const QStringList identifiers = columnIdentifiers();
    if (columnIdentifier.compare(identifiers.at(3), Qt::CaseInsensitive) == 0)
        parameter.passNull = value.toBool();
    else if (columnIdentifier.compare(identifiers.at(4), Qt::CaseInsensitive) == 0)
        parameter.parameterValue = value.toString();
}

#include "moc_MSSQLExecuteStoredProcedureWindowController.cpp"
