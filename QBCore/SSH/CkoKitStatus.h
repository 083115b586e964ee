#pragma once

#include <QString>

// The outcome of a kit object's last call, read after a failure: a text and
// the same as XML ("<Class><method>…</method><error>reason</error></Class>").
class CkoKitStatus {
public:
    explicit CkoKitStatus(QString className);

    void succeed();
    // Records the failure of the named method; the reason is one readable line.
    void fail(const QString& method, const QString& reason);

    bool lastMethodSuccess() const { return m_success; }
    const QString& lastErrorText() const { return m_errorText; }
    const QString& lastErrorXml() const { return m_errorXml; }

private:
    QString m_className;
    bool m_success = true;
    QString m_errorText;
    QString m_errorXml;
};
