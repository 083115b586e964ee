#pragma once

// A sheet's header with what may share it: its delegate, the options of its
// call, and a small class only its own files use.
#include "QBSharedExport.h"

#include <QString>
#include <QWidget>

class CleanSheet;

class QBSHARED_EXPORT CleanSheetDelegate {
public:
    virtual ~CleanSheetDelegate();
    virtual void sheetDidClose(CleanSheet* sheet) = 0;
};

struct QBSHARED_EXPORT CleanSheetOptions {
    QString title;
    bool modal = true;
    bool operator==(const CleanSheetOptions& other) const = default;
    bool isEmpty() const { return title.isEmpty(); }
};

class CleanSheetLayout {
public:
    int margin() const;
};

class QBSHARED_EXPORT CleanSheet : public QWidget {
public:
    void open(const CleanSheetOptions& options);
    void setDelegate(CleanSheetDelegate* delegate) { m_delegate = delegate; }
    void resizeToContents();

private:
    CleanSheetDelegate* m_delegate = nullptr;
    CleanSheetLayout m_layout;
};
