#include "SQL/SQLTextScan.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Units that look like the searched ASCII ones once narrowed to a byte or
// with the case bit set: a wide scan must not take them for a match.
const char16_t kLookalikes[] = {u'\0', 0x00FF, 0x0100, 0x013B, 0x0162, 0x0142, 0x8062, 0xFF3B, 0xFF62, 0xFFFF,
                                u' ', u'B', u'b', u';', u'\n', u'x'};

// A text of 70 units (longer than two wide steps) cycling through the
// lookalikes, with one wanted unit or word written at `at`.
std::u16string textWith(const std::u16string& wanted, size_t at, size_t shift)
{
    std::u16string text;
    for (size_t index = 0; index < 70; ++index)
        text += kLookalikes[(index + shift) % std::size(kLookalikes)];
    text.replace(at, wanted.size(), wanted);
    return text;
}

qint64 scalarFindEither(const std::u16string& text, qint64 from, qint64 limit, char16_t a, char16_t b)
{
    while (from < limit && text[size_t(from)] != a && text[size_t(from)] != b)
        ++from;
    return from;
}

qint64 scalarIndexOfWord(const std::u16string& text, const std::string& word, qint64 from)
{
    for (qint64 index = from; index + qint64(word.size()) <= qint64(text.size()); ++index) {
        bool matches = true;
        for (size_t k = 0; k < word.size() && matches; ++k)
            matches = (text[size_t(index) + k] | 0x20) == (char16_t(word[k]) | 0x20);
        if (matches)
            return index;
    }
    return -1;
}

// Word starts after ASCII white space or a separator, one unit at a time.
qint64 scalarWordStartAfterSeparator(const std::u16string& text, qint64 from, const std::u16string& letters)
{
    static const std::u16string separators = u"(),;=<>+-*/%|&!^~";
    for (; from < qint64(text.size()); ++from) {
        const char16_t unit = text[size_t(from)] | 0x20;
        const char16_t before = text[size_t(from) - 1];
        if (letters.find(unit) != std::u16string::npos
            && (before == u' ' || (before >= u'\t' && before <= u'\r') || separators.find(before) != std::u16string::npos))
            return from;
    }
    return from;
}

} // namespace

TEST(SQLTextScanTest, WideScansFindWhatAUnitByUnitScanFinds)
{
    for (size_t shift = 0; shift < std::size(kLookalikes); ++shift) {
        for (size_t at = 0; at + 5 <= 70; at += 3) {
            SCOPED_TRACE(testing::Message() << "shift " << shift << ", at " << at);
            const std::u16string semicolon = textWith(u";", at, shift);
            for (const auto& [a, b] : {std::pair{u';', u';'}, std::pair{u'\n', u'\r'}, std::pair{char16_t(0xFF3B), u'\n'}}) {
                for (qint64 from : {0, 1, 9, 17}) {
                    for (qint64 limit : {qint64(70), qint64(at), qint64(at + 1), qint64(33)})
                        EXPECT_EQ(SQLTextScan::findEither(reinterpret_cast<const char16_t*>(semicolon.data()), from,
                                                          limit, a, b),
                                  scalarFindEither(semicolon, from, limit, a, b));
                }
            }
            const std::u16string begin = textWith(u"bEgIn", at, shift);
            for (qint64 from : {0, 1, 9, 17, 66})
                EXPECT_EQ(SQLTextScan::indexOfWord(reinterpret_cast<const char16_t*>(begin.data()), qint64(begin.size()),
                                                   "BEGIN", 5, from),
                          scalarIndexOfWord(begin, "BEGIN", from));
            // A word after a name's dot or a variable's sign starts nothing.
            for (const std::u16string& written : {std::u16string(u" bEgIn\tCase\ruNTIL\nend"),
                                                  std::u16string(u".case@end(cAse,eNd=begin;rollback")}) {
                const std::u16string words = textWith(written, at < 40 ? at : 40, shift);
                for (qint64 from : {1, 9, 17, 66})
                    EXPECT_EQ(SQLTextScan::findWordStartAfterSeparator(reinterpret_cast<const char16_t*>(words.data()),
                                                                       from, qint64(words.size()),
                                                                       {u'b', u'u', u'c', u'e', u'r'}),
                              scalarWordStartAfterSeparator(words, from, u"bucer"));
            }
        }
    }
}
