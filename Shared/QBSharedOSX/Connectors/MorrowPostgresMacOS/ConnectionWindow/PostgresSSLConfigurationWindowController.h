#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <MorrowPostgresCore/Connection/PostgresSSLDetails.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The sheet for a PostgreSQL connection's TLS settings: libpq's sslmode,
// compression and the four files. New settings start verified (verify-full);
// stored ones open as stored. "disable" empties and disables the files.
class MORROWPOSTGRESMACOS_EXPORT PostgresSSLConfigurationWindowController : public QBWindowController {
    Q_OBJECT

public:
    explicit PostgresSSLConfigurationWindowController(const std::optional<PostgresSSLDetails>& details,
                                                      QWidget* parent = nullptr);

    // The accepted settings, with the files' contents read.
    const std::optional<PostgresSSLDetails>& sslDetails() const { return m_sslDetails; }

    void onSSLModeChanged();
    void onPickFile(PostgresSSLDetails::File file);
    void onClear();
    void onAccept();
    void onCancel();

    QComboBox* sslModePopupButton() const { return m_mode; }
    QCheckBox* sslCompressionButton() const { return m_compression; }
    QLineEdit* pathField(PostgresSSLDetails::File file) const { return m_paths[int(file)]; }
    QPushButton* pickButton(PostgresSSLDetails::File file) const { return m_pickButtons[int(file)]; }

private:
    std::optional<PostgresSSLDetails> m_sslDetails;
    bool m_givenSettings = false;
    QComboBox* m_mode = nullptr;
    QCheckBox* m_compression = nullptr;
    QLineEdit* m_paths[4] = {};
    QPushButton* m_pickButtons[4] = {};
};
