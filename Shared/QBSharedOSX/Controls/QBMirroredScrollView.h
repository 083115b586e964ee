#pragma once

#include "QBSharedExport.h"

#include <QPointer>
#include <QScrollArea>

// A scroll view that keeps its partner at the same scroll position, both
// ways and on both axes, without echoing.
class QBSHARED_EXPORT QBMirroredScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit QBMirroredScrollView(QWidget* parent = nullptr);

    QBMirroredScrollView* mirrorView() const { return m_mirrorView; }
    void setMirrorView(QBMirroredScrollView* view) { m_mirrorView = view; }
    bool isMirroring() const { return m_isMirroring; }
    void setIsMirroring(bool mirroring) { m_isMirroring = mirroring; }
    // Follows its own scroll position: the partner moves to it.
    void reflectScrolledClipView();
    int reflections() const { return m_reflections; }

protected:
    void scrollContentsBy(int dx, int dy) override;

private:
    QPointer<QBMirroredScrollView> m_mirrorView;
    bool m_isMirroring = false;
    int m_reflections = 0;
};
