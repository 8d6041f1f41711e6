#pragma once
// The two callbacks through which the adapter library reports to Kiv. Both run on the
// library's threads: they read only their arguments (and, for one device event, the machine
// store), build their own objects and post messages to the main window, whose handle is the
// callback context. Nothing raised inside them reaches the library; both return 0.

#include "qalapi.h"

#include <cstdint>
#include <type_traits>

// Monitor callback (QalMonitorCallback). A null context posts nothing. For the records of one
// call, in record order:
//   3001  the payload's access point is decoded into a CBssEntry and collected; a zero-length
//         payload adds none but still makes the scan notification exist. An entry that cannot
//         be decoded (incomplete record, parser failure, missing text, allocation failure) is
//         dropped, and the others go on.
//   3009  WM_NFY_RADIO with a CRadioNfy of the payload's first byte (nonzero: on); a record
//         without payload is ignored.
//   4002  WM_NFY_SCAN with wParam 0, lParam 1.
//   4010  WM_NFY_RADIO with wParam 0, lParam 1.
// After the walk, if a 3001 record was seen, one WM_NFY_SCAN with a CScanNfy holding all of the
// call's entries, so the scan result always comes after the call's other messages. An object
// whose post fails is deleted. The walk stops at the first record that runs past `length`.
std::int32_t MonitorCallback(std::uint32_t monitor, std::uint32_t recordCount, void* context,
                             const std::uint8_t* records, std::uint32_t length);

// Device-monitor callback (QalDeviceMonitorCallback). Posts nothing unless the context is a
// window (IsWindow). Device events, each posted with wParam 0:
//   6000 WM_NFY_DEVICE lParam 1      6001 WM_NFY_DEVICE lParam 0
//   6002 WM_NFY_WZC lParam 1, only when IsWzcInstalled() answers true
//   6003 WM_NFY_WZC lParam 0         6005 WM_NFY_DEVICE_HOLD       6006 WM_NFY_DEVICE_UNHOLD
// Other types (6004 among them) are ignored.
std::int32_t DeviceMonitorCallback(void* context, const std::uint8_t* records, std::uint32_t length);

static_assert(std::is_same_v<decltype(&MonitorCallback), QalMonitorCallback>);
static_assert(std::is_same_v<decltype(&DeviceMonitorCallback), QalDeviceMonitorCallback>);
