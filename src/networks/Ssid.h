#pragma once
// One network: the access points of the scans that carry one network name, strongest first.

#include "networks/BssEntry.h"
#include "platform/Object.h"

#include <string>
#include <string_view>
#include <vector>

// A row of the network list holds one of these, and so does a profile for the access points
// that match it. The network does not look at the names of the entries it is given: whoever
// groups a scan hands it only entries whose name passes HasName (names are compared byte for
// byte, so letter case counts and all nameless access points form one network).
class CSsid : public CObject
{
    DECLARE_DYNAMIC(CSsid)
public:
    // No entries: level 0, no name.
    CSsid() = default;
    // A network made of one access point.
    explicit CSsid(CBssEntry entry);
    CSsid(const CSsid& other) = default;
    CSsid& operator=(const CSsid& other);
    ~CSsid() override = default;

    // Replaces the entry with the same BSSID text, or appends the entry when there is none;
    // then moves it to its place by level, highest first. The reorder is stable: entries of
    // equal level keep their relative order, and a new entry goes behind its equals. A caller
    // that is done with its entry hands it over (std::move), and the entry's texts change hands
    // without being touched.
    void AddOrUpdate(CBssEntry entry);

    // The network's name: the name of its first entry; empty for a network without entries.
    std::string GetName() const;
    // True when the network holds an entry and its name is `name`, byte for byte.
    bool HasName(std::string_view name) const;
    // The level of the strongest access point, 1 to 5; 0 for a network without entries.
    int GetLevel() const;

    // The entries, strongest first; no two with the same BSSID text.
    const std::vector<CBssEntry>& entries() const { return m_entries; }

private:
    std::vector<CBssEntry> m_entries;
};
