/*
 * Translates between a column's identity clause and the fields of the shared identity editor. On
 * opening, postgresIdentityValues splits the clause into a form and two optional numbers;
 * identity() builds a clause from the fields again. The original clause is kept so that
 * hasIdentityChanged can compare the two texts. The order of the forms in postgresIdentityOptions
 * links both directions, as a form is passed around as its index.
 */
#include "Designer/PostgresIdentityEditorViewController.h"

#include <QBCore/Logging/QBLogHelper.h>

#include <QRegularExpression>

namespace {

// Both patterns are compiled once and capture the digits as group 1: "start with 100" yields
// "100".
const QRegularExpression& identityOptionPattern(bool start)
{
    static const QRegularExpression startWith(QStringLiteral("START\\s+WITH\\s+([0-9]+)"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression incrementBy(QStringLiteral("INCREMENT\\s+BY\\s+([0-9]+)"),
                                                QRegularExpression::CaseInsensitiveOption);
    return start ? startWith : incrementBy;
}

// Whether the clause has the option, and its number where it reads.
void readIdentityOption(const QString& clause, const QString& words, bool start, bool& on, QString& number)
{
    // The flag is only cleared here. Where the words are present it keeps the value it had in
    // Values, and the number changes only if digits follow.
    if (!clause.contains(words, Qt::CaseInsensitive)) {
        on = false;
        return;
    }
    const QRegularExpression& pattern = identityOptionPattern(start);
    if (!pattern.isValid()) {
        QBLog(QStringLiteral("%1 - failed to generate start with regular expression. Error: %2")
                  .arg(QStringLiteral("PostgresIdentityEditorViewController:viewDidLoad"), pattern.errorString()));
        return;
    }
    const QRegularExpressionMatch match = pattern.match(clause);
    if (match.hasMatch() && match.lastCapturedIndex() == 1)
        number = match.captured(1);
}

MorrowDesignerIdentityEditor::Options postgresIdentityOptions()
{
    MorrowDesignerIdentityEditor::Options options;
    // tr is called through the class because this is a free function; the texts then belong to the
    // class's translation context.
    options.switchTitle = PostgresIdentityEditorViewController::tr("Identity column");
    options.formTitle = PostgresIdentityEditorViewController::tr("Generated");
    // The words that complete "GENERATED " in the column's definition.
    options.forms = {QStringLiteral("BY DEFAULT AS IDENTITY"), QStringLiteral("ALWAYS AS IDENTITY")};
    options.firstTitle = PostgresIdentityEditorViewController::tr("Start with");
    options.secondTitle = PostgresIdentityEditorViewController::tr("Increment by");
    options.optionalNumbers = true;
    options.width = 340;
    return options;
}

MorrowDesignerIdentityEditor::Values postgresIdentityValues(const std::optional<QString>& identity)
{
    MorrowDesignerIdentityEditor::Values values;
    // No clause means no identity, so the editor starts from the default Values.
    if (!identity)
        return values;
    values.on = true;
    // The numbers are positions in options.forms, 0 for BY DEFAULT and 1 for ALWAYS; reordering
    // that list means changing this line too.
    values.form = identity->contains(QStringLiteral("ALWAYS"), Qt::CaseInsensitive) ? 1 : 0;
    readIdentityOption(*identity, QStringLiteral("START WITH"), true, values.firstOn, values.first);
    readIdentityOption(*identity, QStringLiteral("INCREMENT BY"), false, values.secondOn, values.second);
    return values;
}

} // namespace

PostgresIdentityEditorViewController::PostgresIdentityEditorViewController(const std::optional<QString>& identity,
                                                                           const QString& readOnlyMessage, QWidget* parent)
    : MorrowDesignerIdentityEditor(postgresIdentityOptions(), postgresIdentityValues(identity), readOnlyMessage, parent)
    , m_identity(identity)
{
}

PostgresIdentityEditorViewController::~PostgresIdentityEditorViewController() = default;

qint64 PostgresIdentityEditorViewController::leadingNumber(const QString& text)
{
    // Reads a signed number and ignores what follows: " 12abc" gives 12 and "-5" gives -5. Text
    // without a leading number, or a number beyond 64 bits, gives 0.
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?[0-9]+)"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

std::optional<QString> PostgresIdentityEditorViewController::identity() const
{
    const Values shown = values();
    // A switched-off identity is nullopt, not an empty string, which matches how the constructor
    // receives a column without one.
    if (!shown.on)
        return std::nullopt;
    QStringList options;
    if (shown.firstOn)
        options.append(QStringLiteral("START WITH %1").arg(leadingNumber(shown.first)));
    if (shown.secondOn)
        options.append(QStringLiteral("INCREMENT BY %1").arg(leadingNumber(shown.second)));
    // PostgreSQL takes the sequence options in parentheses after the form.
    QString clause = QStringLiteral("GENERATED ") + postgresIdentityOptions().forms.value(shown.form);
    // With ALWAYS, start 100 and increment 5 the result is GENERATED ALWAYS AS IDENTITY (START
    // WITH 100 INCREMENT BY 5). With neither number switched on the parentheses are left out.
    if (!options.isEmpty())
        clause += QStringLiteral(" (%1)").arg(options.join(u' '));
    return clause.trimmed();
}

bool PostgresIdentityEditorViewController::hasIdentityChanged() const
{
    const std::optional<QString> built = identity();
    if (!m_identity && !built)
        return false;
    // Texts are compared, not meanings, so a clause counts as unchanged only if identity()
    // rebuilds it character for character. Changing the wording or spacing there affects this
    // result.
    return built != m_identity;
}

#include "moc_PostgresIdentityEditorViewController.cpp"
