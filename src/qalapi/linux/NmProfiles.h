#pragma once
// The adapter's profile list kept as NetworkManager connections. Each profile is one
// connection that Kiv owns, marked by its user data: the profile's record as qalGetProfiles
// reports it (no key material) and its place in the list. The record is the truth when the
// list is read back; the rest of the connection is what NetworkManager acts on.

#include "NetworkManager.h"
#include "StoredProfile.h"

#include <string>
#include <vector>

namespace qallinux {

constexpr const char* kRecordKey = "net.kiv.record";
constexpr const char* kOrderKey = "net.kiv.order";

// Autoconnect priorities of Kiv's connections while Kiv has the adapter: the first profile gets
// the top of NetworkManager's range, the next one less, so that list order decides.
constexpr int32_t kTopPriority = 999;

bool ownedByKiv(const StoredConnection& connection);

// Kiv's connections in list order, as records; connections whose record is damaged are left out.
std::vector<std::pair<StoredConnection, qalsim::StoredProfile>>
kivProfiles(const std::vector<StoredConnection>& connections);

struct ConnectionOptions
{
    size_t index = 0;        // place in the list
    bool autoconnect = true; // false while the desktop's wireless service decides
    std::string interfaceName;
    std::string user; // the login the connection is private to
    std::string uuid;
    bool withKeys = false; // the set keys travel as secrets
};

Settings connectionSettings(const qalsim::StoredProfile& profile, const ConnectionOptions& options);

// A fresh random connection identifier.
std::string newUuid();

} // namespace qallinux
