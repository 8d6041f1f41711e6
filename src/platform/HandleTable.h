#pragma once
// One typed table of handles. A handle is an opaque value built from a slot index and that slot's
// generation; a slot's generation moves on every time its object leaves, so a handle that outlived
// its object never resolves to whatever lives in the slot afterwards. Free slots are reused in the
// order they were freed, which keeps a stale handle's slot empty for as long as possible.
//
// The table is safe to use from any thread: objects are held by shared_ptr, so a lookup made on a
// library thread keeps the object alive while that thread looks at it, even when the owning
// thread removes it at the same moment.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

template <class Handle, class Object>
class HandleTable
{
public:
    // Handle values start above this bound, so that small constants (the reserved window handles
    // such as HWND_MESSAGE, -1 as "no handle") never collide with a real one.
    static constexpr std::uintptr_t kIndexBits = 24;
    static constexpr std::uintptr_t kIndexMask = (std::uintptr_t{1} << kIndexBits) - 1;

    Handle add(std::shared_ptr<Object> object)
    {
        std::lock_guard lock(m_mutex);
        std::uint32_t index;
        if (!m_free.empty()) {
            index = m_free.front();
            m_free.pop_front();
        } else {
            index = static_cast<std::uint32_t>(m_slots.size());
            m_slots.emplace_back();
        }
        Slot& slot = m_slots[index];
        slot.object = std::move(object);
        ++m_count;
        return encode(index, slot.generation);
    }

    // The object behind a live handle; null for null, stale or foreign values.
    std::shared_ptr<Object> find(Handle handle) const
    {
        std::lock_guard lock(m_mutex);
        const Slot* slot = slotOf(handle);
        return slot ? slot->object : nullptr;
    }

    bool contains(Handle handle) const { return find(handle) != nullptr; }

    // Takes the object out; the handle is dead from here on. Returns the object, or null when the
    // handle was not live.
    std::shared_ptr<Object> remove(Handle handle)
    {
        std::lock_guard lock(m_mutex);
        Slot* slot = const_cast<Slot*>(slotOf(handle));
        if (!slot)
            return nullptr;
        std::shared_ptr<Object> object = std::move(slot->object);
        slot->object.reset();
        slot->generation = nextGeneration(slot->generation);
        m_free.push_back(static_cast<std::uint32_t>(decodeIndex(handle)));
        --m_count;
        return object;
    }

    // Every live object, in slot order (a snapshot: objects may die while the caller walks it).
    std::vector<std::shared_ptr<Object>> snapshot() const
    {
        std::lock_guard lock(m_mutex);
        std::vector<std::shared_ptr<Object>> result;
        result.reserve(m_count);
        for (const Slot& slot : m_slots)
            if (slot.object)
                result.push_back(slot.object);
        return result;
    }

    // The slot a handle names, whether or not it is live: a key for indexes of one's own that
    // must tell handles apart without the table's lock. kNoSlot for values that name no slot.
    static constexpr std::size_t kNoSlot = ~std::size_t{0};
    static std::size_t slotIndex(Handle handle)
    {
        const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(handle);
        return (value & kIndexMask) == 0 ? kNoSlot : static_cast<std::size_t>((value & kIndexMask) - 1);
    }

    std::size_t size() const
    {
        std::lock_guard lock(m_mutex);
        return m_count;
    }

private:
    struct Slot
    {
        std::shared_ptr<Object> object;
        std::uint32_t generation = 1;
    };

    static std::uint32_t nextGeneration(std::uint32_t g) { return g >= 0x7FFFFFFFu ? 1u : g + 1u; }

    static Handle encode(std::uint32_t index, std::uint32_t generation)
    {
        std::uintptr_t value = (std::uintptr_t{generation} << kIndexBits) | (std::uintptr_t{index} + 1);
        return reinterpret_cast<Handle>(value);
    }
    static std::uintptr_t decodeIndex(Handle handle)
    {
        return (reinterpret_cast<std::uintptr_t>(handle) & kIndexMask) - 1;
    }

    const Slot* slotOf(Handle handle) const
    {
        std::uintptr_t value = reinterpret_cast<std::uintptr_t>(handle);
        if ((value & kIndexMask) == 0)
            return nullptr;
        std::uintptr_t index = (value & kIndexMask) - 1;
        std::uintptr_t generation = value >> kIndexBits;
        if (index >= m_slots.size())
            return nullptr;
        const Slot& slot = m_slots[index];
        if (!slot.object || slot.generation != generation)
            return nullptr;
        return &slot;
    }

    mutable std::mutex m_mutex;
    std::vector<Slot> m_slots;
    std::deque<std::uint32_t> m_free;
    std::size_t m_count = 0;
};
