#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/SQL/MorrowQueryDetailsDetected.h>

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class MorrowDBC;

// Tells which executed statements created, dropped or altered a table or a
// view, from their first words only. Runs on the calling thread.
//
// Type mask bits: 1 lets CREATE and SELECT ... INTO be detected, 2 DROP;
// ALTER needs both.
class MORROWCORE_EXPORT MorrowQueryDetailsDetector {
public:
    using DetectedBlock = std::function<void(bool cancelled, const std::optional<MorrowQueryDetailsDetected>& detected)>;

    // objectTypes: the SQLObjectType bits looked for (tables, views).
    MorrowQueryDetailsDetector(const std::shared_ptr<MorrowDBC>& dbc, quint32 objectTypes);

    // Splits the script and calls the block once per statement, in order.
    void beginDetectingTypes(quint32 types, const QString& query, const DetectedBlock& block);
    // Calls the block once for one statement.
    void doBeginDetectingTypes(quint32 types, const QString& query, const DetectedBlock& block);
    // The result of the script's last statement.
    std::optional<MorrowQueryDetailsDetected> detectTypes(quint32 types, const QString& query, bool* cancelled);
    // Only changes what the following block calls report.
    void cancel() { m_cancelled.store(true); }

private:
    std::optional<MorrowQueryDetailsDetected> detect(quint32 types, const QString& query) const;

    const std::shared_ptr<MorrowDBC> m_dbc;
    const quint32 m_objectTypes;
    std::atomic<bool> m_cancelled{false};
};
