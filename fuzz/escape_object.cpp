// Arbitrary names through the SQL escaper of each quoting style: whatever
// escapeObject writes, unescapeObject must read back as the same name, alone
// and as the first part of a path. The first byte picks the quoting and the
// decoding; a broken round trip traps.
#include <MorrowCore/Escaping/SQLEscaper.h>

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

SQLEscaper makeEscaper(const QString& open, const QString& close)
{
    SQLEscaper escaper(QStringList{QStringLiteral("SELECT"), QStringLiteral("order")});
    escaper.setPreEscape(open);
    escaper.setPostEscape(close);
    return escaper;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const SQLEscaper escapers[] = {
        makeEscaper(QStringLiteral("`"), QStringLiteral("`")),
        makeEscaper(QStringLiteral("\""), QStringLiteral("\"")),
        makeEscaper(QStringLiteral("["), QStringLiteral("]")),
    };
    const uint8_t flags = data[0];
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const qsizetype count = qsizetype(size - 1);
    // Raw UTF-16 code units reach lone surrogates and every code point.
    const QString name = (flags & 0x80) ? QString(reinterpret_cast<const QChar*>(bytes), count / 2)
                                        : QString::fromUtf8(bytes, count);
    const SQLEscaper& escaper = escapers[(flags & 0x7f) % 3];

    const QString escaped = escaper.escapeObject(name);
    // A name already quoted the dialect's way is passed through as it is.
    if (escaped == name && escaped.startsWith(escaper.preEscape()) && name.size() >= 2)
        return 0;
    check(escaper.unescapeObject(escaped) == name);
    if (name.isEmpty())
        return 0;

    const QString path = escaper.escapeObjectPath({name, QStringLiteral("t")});
    check(escaper.unescapeObject(path) == name + QStringLiteral(".t"));
    check(escaper.unescapeTablePathsAsArray({escaped}) == QStringList{name});
    return 0;
}
