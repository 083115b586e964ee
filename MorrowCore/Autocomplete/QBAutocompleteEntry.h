#pragma once

#include "MorrowCoreExport.h"
#include <QBCore/Platform/QBRange.h>

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

// Completion-type bits shared by completion entries and cached database objects.
enum QBCompletionType : qint32 {
    QBCompletionTypeDatabase = 1,
    QBCompletionTypeSchemas = 2,
    QBCompletionTypeTables = 4,
    QBCompletionTypeColumns = 8,
    QBCompletionTypeFavorites = 16,
    QBCompletionTypeFunctions = 32,
    QBCompletionTypeKeywords = 64,
    QBCompletionTypeJoin = 128,
};

// "Not set" for 0, else the names of the set bits in ascending order joined with ", ".
MORROWCORE_EXPORT QString QBCompletionTypeDescription(qint32 completionType);

// One completion offered to the editor. A null text means "absent".
class MORROWCORE_EXPORT QBAutocompleteEntry {
public:
    QBAutocompleteEntry() = default;
    virtual ~QBAutocompleteEntry();

    virtual QString text() const { return m_text; }
    void setText(const QString& value) { m_text = value; }
    // The text to insert; subclasses compute it.
    virtual QString textEscaped() const { return m_textEscaped; }
    void setTextEscaped(const QString& value) { m_textEscaped = value; }
    const QString& parent() const { return m_parent; }
    void setParent(const QString& value) { m_parent = value; }
    const QString& helpMarkup() const { return m_helpMarkup; }
    void setHelpMarkup(const QString& value) { m_helpMarkup = value; }
    qint32 completionType() const { return m_completionType; }
    void setCompletionType(qint32 value) { m_completionType = value; }
    const QString& additionalTypeDetails() const { return m_additionalTypeDetails; }
    void setAdditionalTypeDetails(const QString& value) { m_additionalTypeDetails = value; }
    const QString& extraDetails() const { return m_extraDetails; }
    void setExtraDetails(const QString& value) { m_extraDetails = value; }
    qint64 customSortOrder() const { return m_customSortOrder; }
    void setCustomSortOrder(qint64 value) { m_customSortOrder = value; }
    bool isSystemObject() const { return m_isSystemObject; }
    void setIsSystemObject(bool value) { m_isSystemObject = value; }
    bool isAliasOrCTE() const { return m_isAliasOrCTE; }
    void setIsAliasOrCTE(bool value) { m_isAliasOrCTE = value; }
    // An empty range places no restriction.
    const QBRange& validRange() const { return m_validRange; }
    void setValidRange(const QBRange& value) { m_validRange = value; }
    const std::optional<QList<quint64>>& letterMatch() const { return m_letterMatch; }
    void setLetterMatch(const std::optional<QList<quint64>>& value) { m_letterMatch = value; }

    QString description() const { return text(); }
    // The eleven-key form written by the completion diagnostics.
    QVariantMap dictionaryRepresention() const;

private:
    QString m_text;
    QString m_textEscaped;
    QString m_parent;
    QString m_helpMarkup;
    qint32 m_completionType = 0;
    QString m_additionalTypeDetails;
    QString m_extraDetails;
    qint64 m_customSortOrder = 0;
    bool m_isSystemObject = false;
    bool m_isAliasOrCTE = false;
    QBRange m_validRange{0, 0};
    std::optional<QList<quint64>> m_letterMatch;
};

using QBAutocompleteEntryPtr = std::shared_ptr<QBAutocompleteEntry>;
