#pragma once

#include <string>

// Converts the values of a CSV file from the file's encoding to UTF-8.
// An encoding iconv does not know leaves the converter closed, and values
// then pass through as they are.
class CSVUTF8Converter {
public:
    explicit CSVUTF8Converter(const char* encoding);
    ~CSVUTF8Converter();
    CSVUTF8Converter(const CSVUTF8Converter&) = delete;
    CSVUTF8Converter& operator=(const CSVUTF8Converter&) = delete;

    bool isOpen() const;
    // False when an invalid or incomplete sequence stopped the conversion;
    // output then holds what was converted before it.
    bool convert(const char* text, std::string* output);

private:
    void* m_descriptor; // iconv_t, or (iconv_t)-1 when closed
};
