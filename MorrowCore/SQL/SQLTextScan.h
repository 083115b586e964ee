#pragma once

// Tight scans over UTF-16 text for the tokenizer and the splitters: eight
// code units at a time where SSE2 is there, one at a time for the rest.

#include <QtGlobal>

#include <algorithm>
#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace SQLTextScan {

#if defined(__SSE2__)
inline __m128i load8(const char16_t* at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

inline __m128i equal8(__m128i units, char16_t c)
{
    return _mm_cmpeq_epi16(units, _mm_set1_epi16(short(c)));
}

inline __m128i equalBytes(__m128i bytes, char c)
{
    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c));
}

// The offset of the first unit whose mask lane is set.
inline int firstLane(int byteMask)
{
    return __builtin_ctz(unsigned(byteMask)) >> 1;
}
#endif

// The first position in [from, limit) holding a or b; limit when none does.
inline qint64 findEither(const char16_t* text, qint64 from, qint64 limit, char16_t a, char16_t b)
{
#if defined(__SSE2__)
    if (a > 0 && a < 0xFF && b > 0 && b < 0xFF) {
        // Sixteen units at a time, narrowed to bytes: a unit above 255
        // saturates to 0 or 255, neither of which is a or b.
        const __m128i wantedA = _mm_set1_epi8(char(a));
        const __m128i wantedB = _mm_set1_epi8(char(b));
        for (; from + 16 <= limit; from += 16) {
            const __m128i bytes = _mm_packus_epi16(load8(text + from), load8(text + from + 8));
            const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, wantedA), _mm_cmpeq_epi8(bytes, wantedB)));
            if (mask)
                return from + __builtin_ctz(unsigned(mask));
        }
    }
    for (; from + 8 <= limit; from += 8) {
        const __m128i units = load8(text + from);
        const int mask = _mm_movemask_epi8(_mm_or_si128(equal8(units, a), equal8(units, b)));
        if (mask)
            return from + firstLane(mask);
    }
#endif
    while (from < limit && text[from] != a && text[from] != b)
        ++from;
    return from;
}

inline bool isAsciiSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// The punctuation a block word may follow as it follows white space: an
// expression's ("(CASE", "=CASE", ",CASE") and a statement's (";END").
// Not ".", "@", "$", "#", ":" nor a quote: a word after those is a part
// of a name, a variable or a label.
inline constexpr std::array<char16_t, 17> wordSeparators{u'(', u')', u',', u';', u'=', u'<', u'>', u'+', u'-',
                                                         u'*', u'/', u'%', u'|', u'&', u'!', u'^', u'~'};

inline bool isWordSeparator(char16_t c)
{
    return isAsciiSpace(c) || std::find(wordSeparators.begin(), wordSeparators.end(), c) != wordSeparators.end();
}

// The first position k in [from, limit) (from at least 1) whose unit
// follows ASCII white space or a word separator and is one of the
// lower-case letters in either case; limit when none is.
inline qint64 findWordStartAfterSeparator(const char16_t* text, qint64 from, qint64 limit,
                                          const std::array<char16_t, 5>& letters)
{
    const auto [a, b, c, d, e] = letters;
#if defined(__SSE2__)
    const __m128i caseBit = _mm_set1_epi16(0x20);
    const __m128i zero = _mm_setzero_si128();
    for (; from + 8 <= limit; from += 8) {
        const __m128i units = _mm_or_si128(load8(text + from), caseBit);
        const __m128i wanted = _mm_or_si128(_mm_or_si128(_mm_or_si128(equal8(units, a), equal8(units, b)), equal8(units, c)),
                                            _mm_or_si128(equal8(units, d), equal8(units, e)));
        if (!_mm_movemask_epi8(wanted))
            continue;
        // Tab to carriage return: unit - '\t' is at most 4 without wrapping.
        const __m128i before = load8(text + from - 1);
        __m128i separators =
            _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(before, _mm_set1_epi16(short(u'\t'))), _mm_set1_epi16(4)),
                            zero);
        separators = _mm_or_si128(separators, equal8(before, u' '));
        for (const char16_t separator : wordSeparators)
            separators = _mm_or_si128(separators, equal8(before, separator));
        const int mask = _mm_movemask_epi8(_mm_and_si128(wanted, separators));
        if (mask)
            return from + firstLane(mask);
    }
#endif
    for (; from < limit; ++from) {
        const char16_t unit = text[from] | 0x20;
        if ((unit == a || unit == b || unit == c || unit == d || unit == e) && isWordSeparator(text[from - 1]))
            return from;
    }
    return from;
}

// How many times c occurs in [0, size).
inline qint64 count(const char16_t* text, qint64 size, char16_t c)
{
    qint64 found = 0;
    qint64 from = 0;
#if defined(__SSE2__)
    // Each lane counts its matches (a match compares as -1) for at most
    // 0x7fff rounds before the lanes are added up.
    while (from + 8 <= size) {
        __m128i lanes = _mm_setzero_si128();
        for (int round = 0; round < 0x7fff && from + 8 <= size; ++round, from += 8)
            lanes = _mm_sub_epi16(lanes, equal8(load8(text + from), c));
        alignas(16) quint16 counts[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(counts), lanes);
        for (quint16 lane : counts)
            found += lane;
    }
#endif
    for (; from < size; ++from)
        found += text[from] == c;
    return found;
}

// ASCII characters that can start something in the tokenizer's unknown
// text: quotes, brackets, "/" and "-", and, with their options, digits, "@",
// "#", the R of an Oracle REM line and the "$" of a dollar quote.
class CharacterSet {
public:
    static CharacterSet unknownTextStarts(bool variables, bool hashComments, bool oracle, bool dollarQuotes = false,
                                          bool digits = true)
    {
        CharacterSet set;
        for (char16_t c : {u'[', u'`', u'"', u'\'', u'/', u'-'})
            set.m_table[c] = true;
        for (char16_t c = u'0'; c <= u'9' && digits; ++c)
            set.m_table[c] = true;
        set.m_digits = digits;
        // A character left out is compared as one that never occurs in
        // ASCII; a match on it is only a false alarm the caller rechecks.
        set.m_at = variables ? u'@' : Never;
        set.m_hash = hashComments ? u'#' : Never;
        set.m_upperR = oracle ? u'R' : Never;
        set.m_lowerR = oracle ? u'r' : Never;
        set.m_dollar = dollarQuotes ? u'$' : Never;
        set.m_extras = variables || hashComments || oracle;
        for (char16_t c : {set.m_at, set.m_hash, set.m_upperR, set.m_lowerR, set.m_dollar}) {
            if (c != Never)
                set.m_table[c] = true;
        }
        return set;
    }

    bool contains(char16_t c) const { return c < 128 && m_table[c]; }

    // The first position in [from, limit) whose character may be in the
    // set (check with contains); limit when none is.
    qint64 find(const char16_t* text, qint64 from, qint64 limit) const
    {
        // Several loops rather than one with a switch in it: the test of
        // every character is what the tokenizer's time goes to, and most
        // dialects need neither "@", "#" nor REM.
        if (m_extras)
            return m_digits ? findWith<true, true>(text, from, limit) : findWith<false, true>(text, from, limit);
        return m_digits ? findWith<true, false>(text, from, limit) : findWith<false, false>(text, from, limit);
    }

private:
    template <bool Digits, bool Extras>
    qint64 findWith(const char16_t* text, qint64 from, qint64 limit) const
    {
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        // Sixteen units at a time, narrowed to bytes: a unit above 255
        // saturates to 0 or 255, neither of which is in the set.
        const auto byte = [](char16_t c) { return _mm_set1_epi8(char(c < 128 ? c : u'[')); };
        const __m128i at = byte(m_at), hash = byte(m_hash), upperR = byte(m_upperR), lowerR = byte(m_lowerR),
                      dollar = byte(m_dollar);
        for (; from + 16 <= limit; from += 16) {
            const __m128i bytes = _mm_packus_epi16(load8(text + from), load8(text + from + 8));
            __m128i hits = zero;
            if constexpr (Digits) {
                const __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
                hits = _mm_cmpeq_epi8(_mm_subs_epu8(offset, _mm_set1_epi8(9)), zero);
            }
            hits = _mm_or_si128(hits, _mm_or_si128(equalBytes(bytes, '['), equalBytes(bytes, '`')));
            hits = _mm_or_si128(hits, _mm_or_si128(equalBytes(bytes, '"'), equalBytes(bytes, '\'')));
            hits = _mm_or_si128(hits, _mm_or_si128(equalBytes(bytes, '/'), equalBytes(bytes, '-')));
            if constexpr (Extras) {
                hits = _mm_or_si128(hits, _mm_or_si128(_mm_cmpeq_epi8(bytes, at), _mm_cmpeq_epi8(bytes, hash)));
                hits = _mm_or_si128(hits, _mm_or_si128(_mm_cmpeq_epi8(bytes, upperR), _mm_cmpeq_epi8(bytes, lowerR)));
            }
            hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, dollar));
            const int mask = _mm_movemask_epi8(hits);
            if (mask)
                return from + __builtin_ctz(unsigned(mask));
        }
        for (; from + 8 <= limit; from += 8) {
            const __m128i units = load8(text + from);
            __m128i hits = zero;
            if constexpr (Digits) {
                // Digits: unit - '0' is at most 9 without wrapping.
                const __m128i offset = _mm_sub_epi16(units, _mm_set1_epi16(short(u'0')));
                hits = _mm_cmpeq_epi16(_mm_subs_epu16(offset, _mm_set1_epi16(9)), zero);
            }
            hits = _mm_or_si128(hits, _mm_or_si128(equal8(units, u'['), equal8(units, u'`')));
            hits = _mm_or_si128(hits, _mm_or_si128(equal8(units, u'"'), equal8(units, u'\'')));
            hits = _mm_or_si128(hits, _mm_or_si128(equal8(units, u'/'), equal8(units, u'-')));
            if constexpr (Extras) {
                hits = _mm_or_si128(hits, _mm_or_si128(equal8(units, m_at), equal8(units, m_hash)));
                hits = _mm_or_si128(hits, _mm_or_si128(equal8(units, m_upperR), equal8(units, m_lowerR)));
            }
            hits = _mm_or_si128(hits, equal8(units, m_dollar));
            const int mask = _mm_movemask_epi8(hits);
            if (mask)
                return from + firstLane(mask);
        }
#endif
        while (from < limit && !contains(text[from]))
            ++from;
        return from;
    }

    static constexpr char16_t Never = 0xFFFF;
    std::array<bool, 128> m_table{};
    bool m_digits = true;
    // Whether any of "@", "#" and R is in the set.
    bool m_extras = false;
    char16_t m_at = Never;
    char16_t m_hash = Never;
    char16_t m_upperR = Never;
    char16_t m_lowerR = Never;
    char16_t m_dollar = Never;
};

// Where an ASCII word (upper-case letters) first occurs at or after `from`,
// in any letter case; -1 when it does not.
inline qint64 indexOfWord(const char16_t* text, qint64 size, const char* word, qint64 wordLength, qint64 from)
{
    from = std::max<qint64>(from, 0);
    const char16_t first = char16_t(word[0] | 0x20);
    auto matchesAt = [&](qint64 index) {
        for (qint64 k = 1; k < wordLength; ++k) {
            if ((text[index + k] | 0x20) != (word[k] | 0x20))
                return false;
        }
        return true;
    };
    const qint64 last = size - wordLength; // the last possible start
#if defined(__SSE2__)
    if (first > 0x20 && first < 0xFF) {
        // Sixteen units at a time, narrowed to bytes: a unit above 255
        // saturates to 0 or 255, which the case bit makes no letter.
        const __m128i byteCaseBit = _mm_set1_epi8(0x20);
        const __m128i wantedByte = _mm_set1_epi8(char(first));
        for (; from + 16 <= last + 1; from += 16) {
            const __m128i bytes = _mm_or_si128(_mm_packus_epi16(load8(text + from), load8(text + from + 8)), byteCaseBit);
            unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wantedByte)));
            while (mask) {
                const int lane = __builtin_ctz(mask);
                if (matchesAt(from + lane))
                    return from + lane;
                mask &= mask - 1;
            }
        }
    }
    const __m128i caseBit = _mm_set1_epi16(0x20);
    const __m128i wanted = _mm_set1_epi16(short(first));
    for (; from + 8 <= last + 1; from += 8) {
        const __m128i units = _mm_or_si128(load8(text + from), caseBit);
        int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(units, wanted));
        while (mask) {
            const int lane = firstLane(mask);
            if (matchesAt(from + lane))
                return from + lane;
            mask &= ~(3 << (lane * 2));
        }
    }
#endif
    for (; from <= last; ++from) {
        if ((text[from] | 0x20) == first && matchesAt(from))
            return from;
    }
    return -1;
}

} // namespace SQLTextScan
