/*
 * Builds the fields of a connection form, checks entered values against them, and reads or writes
 * values in nested maps by dotted key. serverDefaults gives a common starting list, which
 * removeField, insertFieldAfter and the mutable field lookup can then adapt. validate goes through
 * the fields in list order, then the TLS files, and answers only the first problem, so the order
 * of the list decides what is reported first. A field's key links its definition, its entered
 * value and the problem reported for it.
 */
#include "Connections/MorrowConnectionFieldList.h"

#include <QFileInfo>

namespace {

// Text of blanks alone counts as empty, so "  " does not satisfy a required field.
bool isEmptyFieldValue(const QVariant& value)
{
    return !value.isValid() || value.isNull() || value.toString().trimmed().isEmpty();
}

// The files are optional, so an empty path is no problem; a folder or a file without read
// permission is one.
std::optional<MorrowConnectionFieldProblem> tlsFileProblem(const QString& key, const QString& path, const QString& what)
{
    if (path.isEmpty())
        return std::nullopt;
    const QFileInfo info(path);
    if (info.isFile() && info.isReadable())
        return std::nullopt;
    return MorrowConnectionFieldProblem{key, QStringLiteral("The %1 file cannot be read.").arg(what),
                                        QStringLiteral("\"%1\" is not a readable file.").arg(path)};
}

} // namespace

MorrowConnectionTLSSection MorrowConnectionTLSSection::standard()
{
    MorrowConnectionTLSSection section;
    section.shown = true;
    section.modes = {{MorrowTLSModeKind::Off, QStringLiteral("Off"), QStringLiteral("disable")},
                     {MorrowTLSModeKind::Preferred, QStringLiteral("Preferred"), QStringLiteral("prefer")},
                     {MorrowTLSModeKind::Required, QStringLiteral("Required"), QStringLiteral("require")},
                     {MorrowTLSModeKind::VerifyCA, QStringLiteral("Verify CA"), QStringLiteral("verify-ca")},
                     {MorrowTLSModeKind::VerifyIdentity, QStringLiteral("Verify identity"), QStringLiteral("verify-full")}};
    // An index into the list above, counted from 0: 4 is VerifyIdentity. Adding or reordering
    // modes means checking this number.
    section.defaultMode = 4;
    return section;
}

// Answers an index into modes, with defaultMode for a missing or unknown value. In the standard
// section "require" gives 2 and an unknown text gives 4.
int MorrowConnectionTLSSection::modeIndexForStoredValue(const QVariant& value) const
{
    if (value.isValid()) {
        for (int i = 0; i < modes.size(); ++i) {
            // The text forms are compared too, so a value stored under another type, such as the
            // number 1 for "1", still finds its mode.
            if (modes.at(i).storedValue == value || modes.at(i).storedValue.toString() == value.toString())
                return i;
        }
    }
    return defaultMode;
}

MorrowConnectionFieldList MorrowConnectionFieldList::serverDefaults(quint64 defaultPort)
{
    namespace Key = MorrowConnectionFieldKey;
    MorrowConnectionFieldList list;
    list.defaultPort = defaultPort;
    // Built apart from the list because its required flag and messages are set by name afterwards.
    MorrowConnectionField host{Key::host, QStringLiteral("Host:"), QStringLiteral("localhost"), MorrowConnectionFieldKind::Text};
    host.required = true;
    host.requiredMessage =
        QStringLiteral("Please enter a host. If you are not sure what to enter, please constact your database administrator.");
    host.requiredInformative = QStringLiteral("A host is required");
    list.fields = {
        {Key::alias, QStringLiteral("Name:"), QStringLiteral("Optional"), MorrowConnectionFieldKind::Text},
        host,
        {Key::port, QStringLiteral("Port:"), QString::number(defaultPort), MorrowConnectionFieldKind::Port},
        {Key::user, QStringLiteral("User:"), QString(), MorrowConnectionFieldKind::Text},
        {Key::password, QStringLiteral("Password:"), QString(), MorrowConnectionFieldKind::Password},
        {Key::rememberPassword, QStringLiteral("Remember password"), QString(), MorrowConnectionFieldKind::Check, true},
        {Key::database, QStringLiteral("Database:"), QStringLiteral("Optional"), MorrowConnectionFieldKind::Text},
    };
    list.tls = MorrowConnectionTLSSection::standard();
    return list;
}

// The pointer leads into the list's own storage, so it must not be used after fields are added or
// removed. It is null when the key is absent.
const MorrowConnectionField* MorrowConnectionFieldList::field(const QString& key) const
{
    for (const MorrowConnectionField& candidate : fields) {
        if (candidate.key == key)
            return &candidate;
    }
    return nullptr;
}

// Lets a caller change a field in place. The non-const loop detaches the implicitly shared list
// first, so copies made of it earlier keep their fields. The pointer ends its use at the next
// insertion or removal, as above.
MorrowConnectionField* MorrowConnectionFieldList::field(const QString& key)
{
    for (MorrowConnectionField& candidate : fields) {
        if (candidate.key == key)
            return &candidate;
    }
    return nullptr;
}

// Removes every field with the key and does nothing when there is none.
void MorrowConnectionFieldList::removeField(const QString& key)
{
    fields.removeIf([&key](const MorrowConnectionField& candidate) { return candidate.key == key; });
}

// Inserts after the first field with the key. When the key is absent the new field goes to the
// end, so it is never lost.
void MorrowConnectionFieldList::insertFieldAfter(const QString& key, const MorrowConnectionField& newField)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields.at(i).key == key) {
            fields.insert(i + 1, newField);
            return;
        }
    }
    fields.append(newField);
}

std::optional<MorrowConnectionFieldProblem> MorrowConnectionFieldList::validate(const QVariantMap& values, Purpose purpose) const
{
    for (const MorrowConnectionField& candidate : fields) {
        const QVariant value = values.value(candidate.key);
        // An empty port passes, because portFromText answers 0 for it and an optional holding 0 is
        // still set; a typed "0" fails. This check runs for every purpose, unlike the one for
        // required fields.
        if (candidate.kind == MorrowConnectionFieldKind::Port && !portFromText(value.toString().trimmed()))
            return MorrowConnectionFieldProblem{candidate.key, portRangeMessage(), QString()};
        // A check box is left out, since an unset one is an answer and not a missing value.
        if (purpose == Purpose::Save && candidate.required && candidate.kind != MorrowConnectionFieldKind::Check
            && isEmptyFieldValue(value))
            return MorrowConnectionFieldProblem{candidate.key, candidate.requiredMessage, candidate.requiredInformative};
    }
    if (!tls.shown || tls.modes.isEmpty())
        return std::nullopt;
    const int mode = tls.modeIndexForStoredValue(values.value(tls.modeKey));
    // defaultMode comes back unchecked, so the index is tested before use. With TLS off the file
    // paths are not looked at, and an outdated path does not block the connection.
    if (mode < 0 || mode >= tls.modes.size() || tls.modes.at(mode).kind == MorrowTLSModeKind::Off)
        return std::nullopt;
    const QString caFile = values.value(tls.caFileKey).toString();
    const QString certificate = values.value(tls.certificateFileKey).toString();
    const QString key = values.value(tls.keyFileKey).toString();
    // Each path is checked by itself before the pair is, so an unreadable certificate is reported
    // ahead of its missing key.
    if (auto problem = tlsFileProblem(tls.caFileKey, caFile, QStringLiteral("CA certificate")))
        return problem;
    if (auto problem = tlsFileProblem(tls.certificateFileKey, certificate, QStringLiteral("client certificate")))
        return problem;
    if (auto problem = tlsFileProblem(tls.keyFileKey, key, QStringLiteral("client key")))
        return problem;
    // One without the other would be sent as half a client identity.
    if (!certificate.isEmpty() && key.isEmpty())
        return MorrowConnectionFieldProblem{tls.keyFileKey, QStringLiteral("A client certificate needs its key file."),
                                            QString()};
    if (certificate.isEmpty() && !key.isEmpty())
        return MorrowConnectionFieldProblem{tls.certificateFileKey, QStringLiteral("A client key file needs its certificate."),
                                            QString()};
    return std::nullopt;
}

// Answers 0 for empty text, meaning no port was given, and nothing for text that is not a valid
// port. Callers must therefore tell 0 from an empty optional.
std::optional<quint64> MorrowConnectionFieldList::portFromText(const QString& text)
{
    if (text.isEmpty())
        return 0;
    // 65535 has five digits, so longer text is refused, even "000080", while "00080" gives 80. The
    // conversion below cannot overflow.
    if (text.size() > 5)
        return std::nullopt;
    // Tested by hand because toULongLong would also take a sign or surrounding blanks, as in
    // "+80".
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const quint64 port = text.toULongLong();
    if (port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

QString MorrowConnectionFieldList::portRangeMessage()
{
    // Names the same limits that portFromText tests, so the two must change together.
    return QStringLiteral("The port must be a number from 1 to 65535.");
}

// Each dot goes one map deeper: "a.b.c" reads the map "a", then "b" in it, then the value "c". A
// dotted key is never looked up whole.
QVariant MorrowConnectionFieldList::valueForKey(const QVariantMap& dictionary, const QString& key)
{
    const qsizetype dot = key.indexOf(u'.');
    if (dot < 0)
        return dictionary.value(key);
    const QVariant nested = dictionary.value(key.left(dot));
    // A step that is missing or is not a map ends the search with an invalid value.
    if (nested.typeId() != QMetaType::QVariantMap)
        return QVariant();
    return valueForKey(nested.toMap(), key.mid(dot + 1));
}

// Writes along the same dotted path as valueForKey, creating missing maps on the way. An invalid
// value removes the entry.
void MorrowConnectionFieldList::setValueForKey(QVariantMap& dictionary, const QString& key, const QVariant& value)
{
    const qsizetype dot = key.indexOf(u'.');
    if (dot < 0) {
        if (value.isValid())
            dictionary.insert(key, value);
        else
            dictionary.remove(key);
        return;
    }
    const QString outer = key.left(dot);
    // toMap gives a copy, so the changed map has to be put back under its key below.
    QVariantMap nested = dictionary.value(outer).toMap();
    setValueForKey(nested, key.mid(dot + 1), value);
    // Maps left empty are removed as well: taking "a.b" out of {a: {b: 1}} leaves an empty
    // dictionary and not {a: {}}.
    if (nested.isEmpty())
        dictionary.remove(outer);
    else
        dictionary.insert(outer, nested);
}
