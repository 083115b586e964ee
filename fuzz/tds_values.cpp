// SQL Server's money and date-time values as the wire gives them (the
// input read as records of one kind byte and the value's fields) through
// the value texts: lengths stay inside their buffers, and values in the
// types' ranges give texts of digits and separators only.
#include <MorrowMSSQLCore/Client/MSSQLValueText.h>

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

template <typename T>
T take(const uint8_t*& at, const uint8_t* end)
{
    T value{};
    const size_t length = std::min(sizeof(T), size_t(end - at));
    std::memcpy(&value, at, length);
    at += length;
    return value;
}

bool digitsAndSeparators(const char* text, int length)
{
    for (int i = 0; i < length; ++i)
        if (!std::strchr("0123456789-:. ", text[i]))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* at = data;
    const uint8_t* const end = data + size;
    while (at < end) {
        switch (*at++ % 5) {
        case 0: {
            // money (8 bytes) and smallmoney (4 bytes).
            const qint64 count = take<qint64>(at, end);
            char text[MSSQLValueText::kMoneyLength];
            const int length = MSSQLValueText::moneyChars(count, text);
            check(length > 0 && length <= MSSQLValueText::kMoneyLength);
            check(digitsAndSeparators(text, length));
            check(MSSQLValueText::moneyText(qint64(take<qint32>(at, end))).size() <= MSSQLValueText::kMoneyLength);
            break;
        }
        case 1: {
            // datetime: days from 1900 and 1/300 s since midnight.
            const qint32 days = take<qint32>(at, end);
            const qint32 ticks = take<qint32>(at, end);
            char text[MSSQLValueText::kDateTimeLength];
            const int length = MSSQLValueText::dateTimeChars(days, ticks, text);
            check(length == MSSQLValueText::kDateTimeLength);
            if (days >= -53690 && days <= 2958463 && ticks >= 0 && ticks < 25920000)
                check(digitsAndSeparators(text, length));
            break;
        }
        case 2: {
            // smalldatetime: unsigned days and minutes.
            const quint16 days = take<quint16>(at, end);
            const quint16 minutes = take<quint16>(at, end);
            check(!MSSQLValueText::smallDateTimeText(days, minutes).isEmpty());
            break;
        }
        case 3: {
            // time, datetime2: five bytes of 100 ns ticks, a precision of three bits.
            quint64 time = take<quint64>(at, end) & ((quint64(1) << 40) - 1);
            const qint32 date = take<qint32>(at, end);
            const int precision = take<uint8_t>(at, end) & 7;
            check(MSSQLValueText::timeText(time, precision).size() <= 16);
            MSSQLValueText::dateTime2Text(date, time, precision);
            break;
        }
        default: {
            // datetimeoffset: the same and a signed offset in minutes.
            const quint64 time = take<quint64>(at, end) & ((quint64(1) << 40) - 1);
            const qint32 date = take<qint32>(at, end);
            const int precision = take<uint8_t>(at, end) & 7;
            const qint16 offset = take<qint16>(at, end);
            const QString text = MSSQLValueText::dateTimeOffsetText(date, time, precision, offset);
            check(text.size() >= 7);
            break;
        }
        }
    }
    return 0;
}
