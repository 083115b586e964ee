// An aspect of the sheet: its members only, with a file-local helper.
#include "CleanSheet.h"

namespace {

int cleanSheetLayoutsSpacing()
{
    return 4;
}

class CleanSheetLayoutsMeasure {
public:
    int width() const { return 10; }
};

} // namespace

static int cleanSheetLayoutsRows()
{
    return 2;
}

void CleanSheet::resizeToContents()
{
    resize(CleanSheetLayoutsMeasure().width() + cleanSheetLayoutsSpacing(), cleanSheetLayoutsRows());
}
