/*
 * Wraps one iconv descriptor that turns bytes into UTF-8: the constructor opens it, convert feeds
 * it one value after another, and the destructor closes it if the opening succeeded.
 */
#include "CSV/CSVUTF8Converter.h"

#include <cerrno>
#include <cstring>

#include <iconv.h>

namespace {

const iconv_t closedDescriptor = reinterpret_cast<iconv_t>(-1);

} // namespace

CSVUTF8Converter::CSVUTF8Converter(const char* encoding)
    : m_descriptor(::iconv_open("UTF-8", encoding))
{
}

CSVUTF8Converter::~CSVUTF8Converter()
{
    if (isOpen())
        ::iconv_close(static_cast<iconv_t>(m_descriptor));
}

bool CSVUTF8Converter::isOpen() const
{
    return m_descriptor != closedDescriptor;
}

bool CSVUTF8Converter::convert(const char* text, std::string* output)
{
    size_t inputLeft = std::strlen(text);
    if (!isOpen()) {
        output->assign(text, inputLeft);
        return true;
    }
    // The shift state is carried from value to value, as the file is one stream.
    std::string buffer(inputLeft * 5 + 1, '\0');
    char* input = const_cast<char*>(text);
    size_t written = 0;
    bool complete = true;
    while (inputLeft > 0) {
        // The pointer is worked out anew on each pass because the resize after E2BIG may move the
        // storage; input and inputLeft already stand past the bytes iconv has taken.
        char* out = buffer.data() + written;
        // Ten input bytes give a buffer of 51, of which 50 are offered at first.
        size_t outputLeft = buffer.size() - written - 1;
        const size_t result = ::iconv(static_cast<iconv_t>(m_descriptor), &input, &inputLeft, &out, &outputLeft);
        written = static_cast<size_t>(out - buffer.data());
        if (result != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        complete = false;
        break;
    }
    buffer.resize(written);
    *output = std::move(buffer);
    return complete;
}
