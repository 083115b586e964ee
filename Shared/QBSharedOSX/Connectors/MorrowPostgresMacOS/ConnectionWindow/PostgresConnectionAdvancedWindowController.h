#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QVariantMap>

class QComboBox;
class QLineEdit;

// The sheet for a PostgreSQL connection's session time zone (the "TIMEZONE"
// session parameter; every other parameter is kept) and the schema grouping
// of its tree (0 automatically, 1 no, 2 yes). The first four zone items are
// the "default" choice and headings; a search filters the zones after them.
class MORROWPOSTGRESMACOS_EXPORT PostgresConnectionAdvancedWindowController : public QBWindowController {
    Q_OBJECT

public:
    static inline const QString timezoneKey = QStringLiteral("TIMEZONE");
    static constexpr int fixedZoneItems = 4;

    PostgresConnectionAdvancedWindowController(qint64 schemaGroupingType, const QVariantMap& sessionParameters,
                                               QWidget* parent = nullptr);

    const QVariantMap& sessionParameters() const { return m_sessionParameters; }
    // From the grouping pop-up's title, letter case ignored; 0 for an unknown one.
    qint64 schemaGroupingType() const;

    void timezoneSelectionChanged();
    void filterTimezones();
    void onAccept();
    void onCancel();

    QComboBox* timezonePopupButton() const { return m_timezone; }
    QLineEdit* timezoneSearchField() const { return m_search; }
    QComboBox* groupSchemasPopupButton() const { return m_grouping; }
    // Whether the zone item at the index is hidden by the search.
    bool isZoneHidden(int index) const;

private:
    QVariantMap m_sessionParameters;
    QComboBox* m_timezone = nullptr;
    QLineEdit* m_search = nullptr;
    QComboBox* m_grouping = nullptr;
};
