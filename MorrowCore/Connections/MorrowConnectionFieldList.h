#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Connections/SQLRecentConnection.h>
#include <MorrowHelpers/Registration/MorrowClassReferences.h>

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

class MorrowDatabaseClient;

// The keys under which the shared server connection form keeps its values:
// keys of the saved connection's stored dictionary. A key with a "." names a
// value inside a nested dictionary ("sslDetails.mode").
namespace MorrowConnectionFieldKey {
inline const QString& alias = SQLRecentConnectionKey::alias;
inline const QString& host = SQLRecentConnectionKey::serverHost;
inline const QString& port = SQLRecentConnectionKey::serverPort;
inline const QString& user = SQLRecentConnectionKey::username;
inline const QString& password = SQLRecentConnectionKey::password;
inline const QString& rememberPassword = SQLRecentConnectionKey::rememberPassword;
inline const QString& readOnly = SQLRecentConnectionKey::readOnly;
inline const QString database = QStringLiteral("database");
} // namespace MorrowConnectionFieldKey

enum class MorrowConnectionFieldKind {
    Text,
    // Masked; never written into the stored dictionary by the form.
    Password,
    // Digits from 1 to 65535; empty stands for the default port.
    Port,
    Check,
    // One of the field's choices.
    Choice,
    // A path chosen through the file panel.
    File,
};

// One choice of a Choice field or of the TLS modes: its title and the value stored.
struct MORROWCORE_EXPORT MorrowConnectionChoice {
    QString title;
    QVariant storedValue;
};

// One field of the form. The form shows the fields in their order, each on a
// row under its label.
struct MORROWCORE_EXPORT MorrowConnectionField {
    MorrowConnectionField() = default;
    MorrowConnectionField(QString key, QString label, QString placeholder, MorrowConnectionFieldKind kind,
                          QVariant defaultValue = QVariant())
        : key(std::move(key))
        , label(std::move(label))
        , placeholder(std::move(placeholder))
        , kind(kind)
        , defaultValue(std::move(defaultValue))
    {
    }

    QString key;
    QString label;
    QString placeholder;
    MorrowConnectionFieldKind kind = MorrowConnectionFieldKind::Text;
    // An empty value stops Save with requiredMessage (and requiredInformative
    // as the alert's informative text when set).
    bool required = false;
    QString requiredMessage;
    QString requiredInformative;
    QList<MorrowConnectionChoice> choices;
    // What a new connection starts with.
    QVariant defaultValue;
};

// How a TLS mode treats the server: the form's checks and which files it offers follow it.
enum class MorrowTLSModeKind {
    Off,
    // TLS when the server offers it, without checking the certificate.
    Preferred,
    // TLS always, without checking the certificate.
    Required,
    // TLS, the certificate checked against the CA.
    VerifyCA,
    // TLS, the certificate and the host name checked.
    VerifyIdentity,
};

struct MORROWCORE_EXPORT MorrowTLSMode {
    MorrowTLSModeKind kind = MorrowTLSModeKind::VerifyIdentity;
    QString title;
    QVariant storedValue;
};

// The TLS section: which modes the connector has and where their values go.
struct MORROWCORE_EXPORT MorrowConnectionTLSSection {
    bool shown = false;
    QList<MorrowTLSMode> modes;
    // The position in modes of a new connection's mode; a connection that
    // stores none is verified too.
    int defaultMode = 0;
    QString modeKey = QStringLiteral("sslDetails.mode");
    QString caFileKey = QStringLiteral("sslDetails.caFile");
    QString certificateFileKey = QStringLiteral("sslDetails.certificateFile");
    QString keyFileKey = QStringLiteral("sslDetails.keyFile");

    // The five modes with their usual titles, stored as their libpq names;
    // the verified one is the default.
    static MorrowConnectionTLSSection standard();
    // The position of the mode stored as the value; the default when none matches.
    int modeIndexForStoredValue(const QVariant& value) const;
};

// What stops a save or a connect: the field it concerns and the alert's texts.
struct MORROWCORE_EXPORT MorrowConnectionFieldProblem {
    QString key;
    QString message;
    QString informative;
};

// The field list a connector declares for the shared server connection form:
// the window's title, the saved-connection class it edits, the fields in
// order (the standard ones from serverDefaults, relabelled, removed or
// joined by the connector's own), the default port and the SSH and TLS
// sections. Values travel as a map from field key to value.
class MORROWCORE_EXPORT MorrowConnectionFieldList {
public:
    // Whether a check runs for Save only (required fields, as the connection
    // windows refuse them on Save but try a connect without them) or for
    // every way out of the form (values the details cannot take).
    enum class Purpose { Save, Connect };

    // Name, host, port, user, password with "Remember password", database,
    // SSH and TLS shown with the standard modes. The host is required.
    static MorrowConnectionFieldList serverDefaults(quint64 defaultPort);

    QString title;
    // The domain of the errors of its alerts ("MySQL").
    QString errorDomain;
    // The start of the temporary connection identifier ("mysql").
    QString temporaryIdPrefix;
    MorrowRecentConnectionClass recentConnectionClass;
    quint64 defaultPort = 0;
    QList<MorrowConnectionField> fields;
    bool showsSSH = true;
    // What the driver's certificate check cannot do through the SSH tunnel
    // (it checks the tunnel's end, not the server's own name), shown while
    // the tunnel is on; empty where the server's own name is checked.
    QString tunnelTLSNote;
    // After a failed connect without a tunnel, whether the host's port is
    // tried, so that an unreachable port is what the alert tells.
    bool testsPortAfterFailure = true;
    // What a successful trial tells about its session (unencrypted, server
    // not verified), read from the connected client on the trial's thread;
    // empty says nothing.
    std::function<QString(MorrowDatabaseClient& client)> trialSessionNote;
    // Whether Connect's trial that succeeds after Cancel still saves the
    // connection (a failure after Cancel is never shown).
    bool savesTrialAfterCancel = false;
    MorrowConnectionTLSSection tls;

    // Null when no field has the key.
    const MorrowConnectionField* field(const QString& key) const;
    MorrowConnectionField* field(const QString& key);
    bool hasField(const QString& key) const { return field(key) != nullptr; }
    void removeField(const QString& key);
    // After the field with the key; at the end when there is none.
    void insertFieldAfter(const QString& key, const MorrowConnectionField& field);

    // The first problem of the values in field order, then the TLS section's; none when they pass.
    std::optional<MorrowConnectionFieldProblem> validate(const QVariantMap& values, Purpose purpose) const;

    // The port a text gives: 0 for an empty text (the default port), none for
    // anything but decimal digits from 1 to 65535.
    static std::optional<quint64> portFromText(const QString& text);
    static QString portRangeMessage();

    // Values of a stored dictionary by key, "." going into nested dictionaries.
    static QVariant valueForKey(const QVariantMap& dictionary, const QString& key);
    // An invalid value removes the key.
    static void setValueForKey(QVariantMap& dictionary, const QString& key, const QVariant& value);
};
