/*
 * Steps through a buffer of back-to-back records, each a header with little-endian type and
 * payload length, then the payload, which is handed out as a pointer into the buffer.
 */
#include "adapter/EventRecordReader.h"

namespace {

std::uint32_t readU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

} // namespace

bool CEventRecordReader::Next(Record& record)
{
    if (m_truncated || m_offset >= m_length) {
        return false;
    }
    const std::size_t left = m_length - m_offset;
    if (left < kHeaderSize) {
        m_truncated = true;
        return false;
    }
    const std::uint8_t* header = m_buffer + m_offset;
    const std::uint32_t payloadLength = readU32(header + 4);
    // Subtracting from what is left, already known to hold a header, keeps a huge length from
    // wrapping around as a sum could.
    if (payloadLength > left - kHeaderSize) {
        m_truncated = true;
        return false;
    }
    record.type = readU32(header);
    record.payload = header + kHeaderSize;
    record.length = payloadLength;
    m_offset += kHeaderSize + payloadLength;
    return true;
}
