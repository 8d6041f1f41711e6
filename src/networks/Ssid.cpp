#include "networks/Ssid.h"

#include <algorithm>
#include <iterator>
#include <utility>

IMPLEMENT_DYNAMIC(CSsid, CObject)

CSsid::CSsid(CBssEntry entry)
{
    m_entries.push_back(std::move(entry)); // a braced list would copy the entry
}

CSsid& CSsid::operator=(const CSsid& other)
{
    if (this != &other) {
        m_entries = other.m_entries;
    }
    return *this;
}

void CSsid::AddOrUpdate(CBssEntry entry)
{
    // The BSSID text is MacToText of the record's six bytes, one text for each address, so the
    // bytes held in the entry itself decide without reading either text.
    const auto sameBssid = [&entry](const CBssEntry& e) {
        return std::equal(std::begin(e.record().Bssid), std::end(e.record().Bssid),
                          std::begin(entry.record().Bssid));
    };
    auto found = std::find_if(m_entries.begin(), m_entries.end(), sameBssid);
    if (found != m_entries.end()) {
        *found = std::move(entry);
    } else {
        // A network holds a few access points, and every scan's networks are kept: the array grows
        // by a quarter rather than doubling.
        if (m_entries.size() == m_entries.capacity()) {
            m_entries.reserve(m_entries.size() + m_entries.size() / 4 + 1);
        }
        m_entries.push_back(std::move(entry));
        found = m_entries.end() - 1;
    }

    // Every other entry is still in order, so the changed one only has to move to its place:
    // forward past weaker entries, or back behind stronger and equal ones that follow it.
    const int level = found->level();
    const auto weaker =
        std::find_if(m_entries.begin(), found, [level](const CBssEntry& e) { return e.level() < level; });
    if (weaker != found) {
        std::rotate(weaker, found, found + 1);
        return;
    }
    const auto notStronger =
        std::find_if(found + 1, m_entries.end(), [level](const CBssEntry& e) { return e.level() <= level; });
    std::rotate(found, found + 1, notStronger);
}

std::string CSsid::GetName() const
{
    return m_entries.empty() ? std::string() : m_entries.front().ssid();
}

bool CSsid::HasName(std::string_view name) const
{
    return !m_entries.empty() && m_entries.front().ssid() == name;
}

int CSsid::GetLevel() const
{
    return m_entries.empty() ? 0 : m_entries.front().level();
}
