/*
 * Turns the arguments of a library call into short texts for the log, reading the caller's buffers
 * as they are at that moment. A null pointer gives NULL before anything is read through it. Long
 * data is cut at a fixed length, but up to that limit the buffer must really hold what its size or
 * count says.
 */
#include "CallText.h"

#include "ByteText.h"
#include "Bytes.h"
#include "qalapi.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qalsim {

namespace {

std::string quoted(const uint8_t* p, size_t size)
{
    return "\"" + bytes::printable(p, size) + "\"";
}

} // namespace

std::string CallText::number(uint64_t value)
{
    return std::to_string(value);
}

std::string CallText::pointer(const void* p)
{
    return p ? "out" : "NULL";
}

std::string CallText::context(const void* p)
{
    if (!p)
        return "NULL";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%p", p);
    return buffer;
}

std::string CallText::inOut(const uint32_t* count)
{
    return count ? "&" + std::to_string(*count) : "NULL";
}

std::string CallText::bytes(const uint8_t* p, uint32_t size)
{
    if (!p)
        return "NULL";
    // At most 64 bytes are read, whatever size says.
    return quoted(p, std::min<uint32_t>(size, 64));
}

std::string CallText::mac(const uint8_t* p)
{
    if (!p)
        return "NULL";
    // Twelve digits, five colons and the closing zero: 12 + 5 + 1 = 18.
    char buffer[18];
    std::snprintf(buffer, sizeof buffer, "%02x:%02x:%02x:%02x:%02x:%02x", p[0], p[1], p[2], p[3], p[4], p[5]);
    return buffer;
}

std::string CallText::codes(const uint32_t* codes, uint32_t count)
{
    if (!codes)
        return "NULL";
    std::string out = "{";
    for (uint32_t i = 0; i < count && i < 16; ++i)
        out += (i ? ", " : "") + std::to_string(codes[i]);
    // 16 codes are shown in full; of 17 the first 16 appear, then the dots.
    if (count > 16)
        out += ", ...";
    return out + "}";
}

std::string CallText::radioRecord(const uint8_t* record)
{
    if (!record)
        return "NULL";
    return "{setting " + std::to_string(bytes::getU32(record + QAL_RADIO_OFF_SETTING)) + "}";
}

std::string CallText::profiles(const uint8_t* records, uint32_t count)
{
    if (!records)
        return "NULL";
    std::string out = "[";
    for (uint32_t i = 0; i < count && i < 8; ++i) {
        // Records lie back to back, so record 2 starts at 2 * QAL_PROFILE_SIZE; the cast makes the
        // product a size_t. Of each record just the name is read, so its other fields stay out of
        // the log.
        const uint8_t* name = records + static_cast<size_t>(i) * QAL_PROFILE_SIZE + QAL_PROF_OFF_PROFILE_NAME;
        const std::string_view text = bytes::getText(name, QAL_PROF_PROFILE_NAME_SIZE);
        out += (i ? ", " : "") +
               quoted(reinterpret_cast<const uint8_t*>(text.data()), std::min<size_t>(text.size(), 40));
    }
    if (count > 8)
        out += ", ...";
    return out + "]";
}

} // namespace qalsim
