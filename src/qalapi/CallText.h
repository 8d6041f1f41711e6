#pragma once

#include <cstdint>
#include <string>

namespace qalsim {

// Readable forms of call arguments for the call log. Buffers are shown by what they hold;
// key material is never shown.
class CallText
{
public:
    static std::string number(uint64_t value);
    static std::string pointer(const void* p);                 // "out" or "NULL"
    static std::string context(const void* p);                 // "0x7f..." or "NULL"
    static std::string inOut(const uint32_t* count);           // "&5" or "NULL"
    static std::string bytes(const uint8_t* p, uint32_t size); // "\"ab\\x00\"" or NULL
    static std::string mac(const uint8_t* p);
    static std::string codes(const uint32_t* codes, uint32_t count);
    static std::string radioRecord(const uint8_t* record);
    static std::string profiles(const uint8_t* records, uint32_t count);
};

} // namespace qalsim
