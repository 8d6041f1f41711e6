#pragma once

#include "Scenario.h"
#include "StoredProfile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qalsim {

// The adapter's ordered list of connection profiles. It checks every list that is written to it
// (the statuses 100 to 110 of qalSetProfiles), resolves the key changes of the written key
// blocks against the keys it holds, and reports the list back without key material.
class ProfileMemory
{
public:
    const std::vector<StoredProfile>& profiles() const { return m_profiles; }

    // Checks count records as qalSetProfiles receives them and, when all are sound, makes them
    // the list. Throws ApiError with the status of the first fault; nothing changes then.
    // channels: the adapter's channel list, for the ad hoc channel check.
    void replace(const uint8_t* records, uint32_t count, const std::vector<uint32_t>& channels);

    // Replaces the list with profiles of a scenario. Throws ApiError like replace().
    void replace(const std::vector<ProfileSeed>& seeds, const std::vector<uint32_t>& channels);

    void clear() { m_profiles.clear(); }

    // Writes the list as qalGetProfiles reports it: QAL_PROFILE_SIZE bytes per profile, key block
    // with DefaultKeyIndex and KeyPresent only.
    void writeRecords(uint8_t* out) const;

    // The list with its keys as text for the adapter's state file, and back. deserialize throws
    // std::runtime_error for text that is not such a list, and then leaves the list unchanged.
    std::string serialize() const;
    void deserialize(std::string_view text);

private:
    std::vector<StoredProfile> m_profiles;
};

} // namespace qalsim
