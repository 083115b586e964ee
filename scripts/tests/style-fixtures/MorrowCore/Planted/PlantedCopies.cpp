// Copies of QBCore's string helpers, kept by a library above it.
#include <QString>

namespace {

QString orNil(const QString& text)
{
    return text.isNull() ? QStringLiteral("(nil)") : text;
}

} // namespace

namespace PlantedCopies {

bool isLineBreak(QStringView text)
{
    return text == u"\n";
}

} // namespace PlantedCopies

void plantedCopiesUse(const QString& text)
{
    auto stringByTrimmingLineBreaks = [](const QString& line) { return line.trimmed(); };
    stringByTrimmingLineBreaks(orNil(text));
}
