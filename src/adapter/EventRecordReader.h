#pragma once
// Reads the buffer of event records that the adapter library hands to its callbacks: records
// of a 32-bit type, a 32-bit payload length and the payload, back to back, little-endian.
//
// The lengths come from the library and are not trusted: a record whose header or payload
// would reach past the end of the buffer ends the walk, and nothing past the buffer is read.

#include <cstddef>
#include <cstdint>

class CEventRecordReader
{
public:
    struct Record
    {
        std::uint32_t type = 0;
        const std::uint8_t* payload = nullptr; // inside the buffer; valid while the buffer is
        std::uint32_t length = 0;              // payload bytes, all inside the buffer
    };

    // `length` bytes at `buffer`; a null buffer holds no records.
    CEventRecordReader(const std::uint8_t* buffer, std::size_t length)
        : m_buffer(buffer), m_length(buffer != nullptr ? length : 0)
    {}

    // The next whole record. False at the end of the buffer and from the first record that
    // does not fit in it on (then truncated() tells the difference).
    bool Next(Record& record);

    // True once the walk met a record that runs past the buffer.
    bool truncated() const { return m_truncated; }

    static constexpr std::size_t kHeaderSize = 8;

private:
    const std::uint8_t* m_buffer = nullptr;
    std::size_t m_length = 0;
    std::size_t m_offset = 0;
    bool m_truncated = false;
};
