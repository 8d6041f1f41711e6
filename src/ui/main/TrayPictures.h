#pragma once
// CTrayPictures: the six pictures of the tray icon, loaded once from the resource library and
// kept for the main dialog's lifetime, and the rule that chooses among them.
//
// Each picture has a default icon and a string that may name another one:
//   good signal 170 (string 7002), fair signal 171 (7003), poor signal 172 (7006),
//   radio off 173 (7007), not connected 174 (7005), no adapter 175 (7004).
// A string that exists names the icon by its leading decimal digits, as strtol reads them; when
// that icon cannot be loaded, the default one is.

#include "platform/WinTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>

class CTrayPictures
{
public:
    enum class Picture
    {
        GoodSignal,
        FairSignal,
        PoorSignal,
        RadioOff,
        NotConnected,
        NoAdapter,
    };
    static constexpr std::size_t kCount = 6;

    // Loads every picture from the current resource module. A picture of which neither icon
    // loads raises CResourceException; the pictures loaded before stay.
    void load();

    // The loaded picture; null before load().
    HICON icon(Picture picture) const { return m_icons[static_cast<std::size_t>(picture)]; }

    // The picture for a signal value on the adapter's scale (113 stands for 100 %): above 40 %
    // good, above 5 % fair, else poor. For whole values: 46 and above good, 6 to 45 fair, 5 and
    // below poor.
    static Picture forSignal(std::int32_t signal);

    // The picture for the adapter's state: no session, no adapter; the radio off, radio off;
    // otherwise the connection of `adapter` is read: not connected, or the picture for its
    // signal. A failing connection query raises vekutils::qalapi_error.
    static Picture forState(bool sessionOpen, bool radioOn, std::uint32_t adapter);

private:
    // Shared icons of the resource module, so nothing is destroyed here.
    std::array<HICON, kCount> m_icons{};
};
