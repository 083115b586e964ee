/*
 * Chooses a monospaced font by trying the system's fixed font, then common families, then every
 * installed one. Candidates are judged through QFontInfo, which describes the font really matched,
 * since a missing family is silently replaced by another.
 */
#include "Extensions/FontFixedPitch.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace QBFont {

QFont fixedPitchFont()
{
    // The lambda runs on the first call only; later calls copy its result.
    static const QFont chosen = [] {
        const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        if (QFontInfo(system).fixedPitch())
            return system;
        for (const char* family : {"DejaVu Sans Mono", "Liberation Mono", "Noto Mono", "Ubuntu Mono", "Source Code Pro",
                                   "Courier New", "FreeMono", "Courier"}) {
            QFont candidate(QString::fromLatin1(family));
            candidate.setStyleHint(QFont::TypeWriter);
            // The point size is -1 when a font is sized in pixels; the candidate then keeps its
            // default size.
            if (system.pointSizeF() > 0)
                candidate.setPointSizeF(system.pointSizeF());
            if (QFontInfo(candidate).fixedPitch())
                return candidate;
        }
        // Any family the machine has that is.
        for (const QString& family : QFontDatabase::families()) {
            if (!QFontDatabase::isFixedPitch(family))
                continue;
            QFont candidate(family);
            if (system.pointSizeF() > 0)
                candidate.setPointSizeF(system.pointSizeF());
            if (QFontInfo(candidate).fixedPitch())
                return candidate;
        }
        // With no match the system font is used even though it is not reported as fixed-pitch.
        return system;
    }();
    return chosen;
}

} // namespace QBFont
