#include "StringVisibleControls.h"

namespace QBString {

QString withVisibleControls(const QString& text)
{
    constexpr char16_t kReturnSymbol = 0x21B5;
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue;
        if (u == u'\n' || u == u'\r' || u == 0x85 || u == 0x2028 || u == 0x2029)
            shown += QChar(kReturnSymbol);
        else if ((u < 0x20 && u != u'\t') || u == 0x7F)
            shown += QChar(u == 0x7F ? char16_t(0x2421) : char16_t(0x2400 + u));
        else
            shown += QChar(u);
    }
    return shown;
}

} // namespace QBString
