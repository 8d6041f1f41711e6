#pragma once
/*
 * qalapi.h: the C interface of the wireless-LAN adapter library, libqalapi.so.
 *
 * The library opens the one wireless adapter of the machine, answers queries about it, runs
 * scans, keeps the adapter's list of connection profiles and calls its user back, on threads of
 * its own, when scan results, radio changes or device events arrive. The library shipped with
 * Kiv drives a simulated adapter in a simulated radio environment (see docs/scenarios.md and
 * qalapi_sim.h); a backend for real hardware keeps this interface.
 *
 * Conventions
 * - Every function returns a status, one of the eQALAPI_STATUS_* values below (0 is success),
 *   except qalIssueQueryOid, which returns nonzero for success and 0 for failure.
 * - Handles are opaque 32-bit values. The library never issues 0 or 0xFFFFFFFF, so callers may
 *   use both to mean "no handle". A handle that was never issued, or that has been closed,
 *   answers eQALAPI_STATUS_ADAPTER_NOT_OPEN (adapter handles), eQALAPI_STATUS_MONITOR_NOT_OPEN
 *   (monitor handles) or eQALAPI_STATUS_INVALID_DEVICE_MONITOR_HANDLE (device-monitor handles).
 * - Parameters are checked before handles: a NULL pointer where the function needs one answers
 *   eQALAPI_STATUS_INVALID_PARM and changes nothing. Arguments marked "reserved" must be 0.
 * - Records are byte buffers, little-endian and packed (no alignment anywhere). Their layouts are
 *   given below as QAL_* offsets. The library writes every byte of an output record it fills.
 * - While the adapter is absent (unplugged) or held by the operating system, every call on an
 *   adapter or monitor handle answers eQALAPI_STATUS_NO_ADAPTER. A handle opened before the
 *   adapter went away stays stale after it comes back: close it and open a new one.
 * - Every function may be called from any thread. Callbacks run on the library's own threads,
 *   never inside the call that caused them. Once qalCloseMonitor, qalCloseAdapter or
 *   qalCloseDeviceMonitorCallback has returned, the callback of that handle is not called again;
 *   a close waits for a callback of its handle that is running on another thread.
 */

#include <stdint.h>

#if defined(__GNUC__)
#define QALAPI_EXPORT __attribute__((visibility("default")))
#else
#define QALAPI_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Statuses ------------------------------------------------------------------------------ */

enum
{
    eQALAPI_STATUS_SUCCESS = 0,
    eQALAPI_STATUS_INVALID_PARM = 1,
    eQALAPI_STATUS_NO_ADAPTER = 2,
    eQALAPI_STATUS_ADAPTER_ALREADY_OPEN = 3,
    eQALAPI_STATUS_ADAPTER_ALREADY_DISABLED = 4,
    eQALAPI_STATUS_ADAPTER_ALREADY_ENABLED = 5,
    eQALAPI_STATUS_ADAPTER_NOT_OPEN = 6,
    eQALAPI_STATUS_MONITOR_NOT_OPEN = 7,
    eQALAPI_STATUS_MONITOR_NOT_SUPPORTED = 8,
    eQALAPI_STATUS_MONITOR_ALREADY_STARTED = 9,
    eQALAPI_STATUS_MONITOR_ALREADY_STOPPED = 10,
    eQALAPI_STATUS_MONITOR_NOT_SET = 11,
    eQALAPI_STATUS_NOTIFICATION_NOT_REGISTERED = 12,
    eQALAPI_STATUS_NOTIFICATION_ALREADY_REGISTERED = 13,
    eQALAPI_STATUS_INVALID_OUTPUT_BUFFER_SIZE = 14,
    eQALAPI_STATUS_INVALID_TYPE = 15,
    eQALAPI_STATUS_NOT_CONNECTED = 16,
    eQALAPI_STATUS_PARSER_DID_NOT_FIND_ALL_IEs = 17,
    eQALAPI_STATUS_PROFILES_NOT_UNIQUE = 100,
    eQALAPI_STATUS_PROFILE_NOT_FOUND = 101,
    eQALAPI_STATUS_EXCLUSIVE_PROFILE_NOT_SET = 102,
    eQALAPI_STATUS_INVALID_PROFILE_COUNT = 103,
    eQALAPI_STATUS_PROFILE_LIST_INCOMPLETE = 104,
    eQALAPI_STATUS_INVALID_PROFILE_SSIDLIST = 105,
    eQALAPI_STATUS_INVALID_PROFILE_SSID = 106,
    eQALAPI_STATUS_INVALID_PROFILE_MACPROTOCOL = 107,
    eQALAPI_STATUS_INVALID_PROFILE_IBSS_CHANNEL = 108,
    eQALAPI_STATUS_INVALID_PROFILE_VEK_PROP_MAC_SETTING = 109,
    eQALAPI_STATUS_INVALID_PROFILE_AP_DENSITY = 110,
    eQALAPI_STATUS_RESOURCES = 200,
    eQALAPI_STATUS_FAILURE = 201,
    eQALAPI_STATUS_OID_FAILURE = 202,
    eQALAPI_STATUS_API_UNSUPPORTED = 203,
    eQALAPI_STATUS_WZC_CLIENT_NOT_PRESENT = 204,
    eQALAPI_STATUS_INVALID_DEVICE_MONITOR_HANDLE = 206,
    eQALAPI_STATUS_DEVICE_MONITOR_OPEN_FAILURE_NO_SERVICE = 207,
    eQALAPI_STATUS_NOTIFICATION_NOT_CANCELLED = 208
};

/* ---- Event records --------------------------------------------------------------------------
 * Both callbacks receive a buffer of consecutive event records:
 *   offset 0  uint32  type
 *   offset 4  uint32  payload length P
 *   offset 8  P bytes payload
 * The next record starts at 8 + P. The buffer holds whole records only.
 */
#define QAL_EVENT_HEADER_SIZE 8u

/* Monitor events (monitor callback). */
#define QAL_EVENT_SCAN_ENTRY 3001u  /* one BSS seen by a scan; payload: a BSS record (below) */
#define QAL_EVENT_RADIO_STATE 3009u /* the radio changed; payload: the 12-byte radio record */
#define QAL_EVENT_SCAN_FAILED 4002u /* a scan found nothing or could not finish; payload: none */
#define QAL_EVENT_RADIO_REFUSED                                                                              \
    4010u /* the radio could not be switched on because the hardware                                         \
             switch is off; payload: the 12-byte radio record */

/* Device events (device-monitor callback); payload: the adapter's 6-byte hardware address. */
#define QAL_DEVICE_ARRIVAL 6000u      /* the adapter arrived (also sent on opening, if present) */
#define QAL_DEVICE_REMOVAL 6001u      /* the adapter went away (also sent on opening, if absent) */
#define QAL_DEVICE_WZC_MANAGING 6002u /* the operating system's wireless service took the adapter */
#define QAL_DEVICE_WZC_RELEASED 6003u /* ... and released it again */
#define QAL_DEVICE_HOLD 6005u         /* the operating system holds the adapter: close the session */
#define QAL_DEVICE_UNHOLD 6006u       /* the hold is over; an arrival follows */

/* Notification codes for qalRegisterMonitorNotification / qalCancelMonitorNotification. */
#define QAL_NOTIFY_SCAN 4u      /* scan results: events 3001 and 4002 */
#define QAL_NOTIFY_STATUS 1024u /* adapter status indications: event 4010 */

/* ---- Records --------------------------------------------------------------------------------
 * Radio record, 12 bytes (qalGetRadioState, qalSetRadioState, payload of events 3009, 4010):
 *   0   uint8   radio on: nonzero when the radio transmits (hardware switch and setting both on)
 *   1   uint8   hardware switch: nonzero when the switch allows the radio
 *   2   10 bytes reserved, 0, except:
 *   8   uint32  radio setting: 1 on, 0 off. qalSetRadioState reads only this field.
 */
#define QAL_RADIO_STATE_SIZE 12u
#define QAL_RADIO_OFF_ON 0u
#define QAL_RADIO_OFF_SWITCH 1u
#define QAL_RADIO_OFF_SETTING 8u

/* BSS record, the payload of event 3001:
 *   0   uint16  total length of this record in bytes (32 + L)
 *   2   6 bytes BSSID, in transmission order
 *   8   uint64  timestamp of the beacon (the BSS's clock, microseconds)
 *   16  uint16  beacon interval in time units of 1024 microseconds
 *   18  uint16  capability information as IEEE 802.11 defines it: 0x0001 ESS (infrastructure),
 *               0x0002 IBSS (ad hoc), 0x0010 privacy, 0x0020 short preamble, 0x0200 QoS,
 *               0x0400 short slot time
 *   20  uint32  PHY type: 0 802.11b, 1 802.11g, 2 802.11a
 *   24  uint8   indicator: nonzero for a BSS marked as preferred by the site
 *   25  int8    signal, on a scale where 113 stands for 100 %
 *   26  int8    noise level in dBm
 *   27  uint8   channel number
 *   28  uint32  length L of the information elements
 *   32  L bytes the raw IEEE 802.11 information elements exactly as the beacon or probe response
 *               carried them (read them with qalParseInfoElts)
 */
#define QAL_BSS_FIXED_SIZE 28u
#define QAL_BSS_OFF_LENGTH 0u
#define QAL_BSS_OFF_BSSID 2u
#define QAL_BSS_OFF_TIMESTAMP 8u
#define QAL_BSS_OFF_BEACON_INTERVAL 16u
#define QAL_BSS_OFF_CAPABILITY 18u
#define QAL_BSS_OFF_TYPE 20u
#define QAL_BSS_OFF_INDICATOR 24u
#define QAL_BSS_OFF_SIGNAL 25u
#define QAL_BSS_OFF_NOISE 26u
#define QAL_BSS_OFF_CHANNEL 27u
#define QAL_BSS_OFF_IE_LENGTH 28u
#define QAL_BSS_OFF_IES 32u

/* Connection record, 618 bytes (qalGetConnectionState; every byte written when connected):
 *   0   500 bytes reserved, 0
 *   500 uint32  network type: 1 802.11b, 2 802.11g, 3 802.11a (the BSS's PHY type + 1)
 *   504 uint32  reserved, 0
 *   508 uint32  authentication: 0 open system, 1 shared key (the profile's AuthMode)
 *   512 uint32  security: 0 none, 1 to 4 WEP (the profile's WepMode), 5 WPA, 6 WPA2 (RSN)
 *   516 uint32  reserved, 0
 *   520 uint16  transmit rate in 500 kbit/s units
 *   522 uint16  highest rate of the BSS in 500 kbit/s units
 *   524 uint32  reserved, 0
 *   528 int32   signal on the 113 = 100 % scale, sign-extended, so that the low byte read as a
 *               signed 8-bit value and the whole field read as a signed 32-bit value agree
 *   532 8 bytes reserved, 0
 *   540 33 bytes network name, zero-terminated (a 32-byte name ends in byte 572)
 *   573 33 bytes name of the profile the adapter joined by, its first 32 bytes, zero-terminated
 *   606 6 bytes  BSSID of the access point or ad hoc cell
 *   612 uint8   reserved, 0
 *   613 uint32  channel number
 *   617 uint8   reserved, 0
 */
#define QAL_CONNECTION_STATE_SIZE 618u
#define QAL_CONN_OFF_NETWORK_TYPE 500u
#define QAL_CONN_OFF_AUTHENTICATION 508u
#define QAL_CONN_OFF_SECURITY 512u
#define QAL_CONN_OFF_RATE 520u
#define QAL_CONN_OFF_MAX_RATE 522u
#define QAL_CONN_OFF_SIGNAL 528u
#define QAL_CONN_OFF_SSID 540u
#define QAL_CONN_OFF_PROFILE_NAME 573u
#define QAL_CONN_OFF_BSSID 606u
#define QAL_CONN_OFF_CHANNEL 613u

/* Statistics buffer (qalGetStats): one record per requested code, in request order, each laid
 * out like an event record: uint32 code, uint32 length 8, uint64 counter. 16 bytes per code. */
#define QAL_STAT_BYTES_SENT 22u     /* bytes transmitted since the adapter arrived */
#define QAL_STAT_BYTES_RECEIVED 55u /* bytes received since the adapter arrived */
#define QAL_STAT_RECORD_SIZE 16u

/* Profile record, 496 bytes (qalGetProfiles, qalSetProfiles), in arrays of back-to-back records:
 *   0   33 bytes  Ssid: network name, zero-terminated, 1 to 32 bytes
 *   33  256 bytes ProfileName: profile name, zero-terminated, 1 to 255 bytes, unique in the list
 *   289 6 bytes   Bssid: fixed access point; all 0x00 or all 0xFF: any access point
 *   295 uint32    carried unchanged
 *   299 int32     NetworkMode: 0 infrastructure, 1 ad hoc (join a cell), 2 ad hoc on Channel
 *   303 uint32    carried unchanged
 *   307 uint32    carried unchanged
 *   311 int32     AuthMode: 0 open system, 1 shared key (WEP on only)
 *   315 int32     WepMode: 0 off; 1 or 3 WEP with 40-bit keys; 2 or 4 WEP with 104-bit keys;
 *                 255 security other than WEP (WPA or WPA2; joins such networks)
 *   319 int32     AdvancedLevel: 1 to 5 (how eagerly the adapter roams among access points)
 *   323 uint32    carried unchanged
 *   327 uint32    Channel: for NetworkMode 2, one of the adapter's channels
 *   331 uint32    carried unchanged
 *   335 uint32    carried unchanged
 *   339 uint32    carried unchanged
 *   343 81 bytes  key block (below)
 *   424 16 bytes  carried unchanged
 *   440 48 bytes  carried unchanged
 *   488 uint32    carried unchanged
 *   492 uint32    carried unchanged
 * Key block, 81 bytes at 343:
 *   0   uint32    DefaultKeyIndex 0 to 3
 *   4   4 bytes   KeyPresent: per key, nonzero when the key is set
 *   8   uint8     SetDefaultKey: 1 to apply NewDefaultKeyIndex
 *   9   uint32    NewDefaultKeyIndex 0 to 3
 *   13  4 x uint32 KeyAction: per key, 0 keep, 1 set to KeyMaterial, 2 remove
 *   29  4 x 13 bytes KeyMaterial: per key the secret bytes from the start of its slot, 5 bytes
 *                 for 40-bit keys (WepMode 1, 3), 13 for 104-bit keys (WepMode 2, 4)
 * On reading, the library reports DefaultKeyIndex and KeyPresent; SetDefaultKey,
 * NewDefaultKeyIndex, KeyAction and KeyMaterial read as 0. Key values are never reported back.
 * On writing, "keep" keeps the key that the stored profile of the same ProfileName holds.
 */
#define QAL_PROFILE_SIZE 496u
#define QAL_PROF_OFF_SSID 0u
#define QAL_PROF_SSID_SIZE 33u
#define QAL_PROF_OFF_PROFILE_NAME 33u
#define QAL_PROF_PROFILE_NAME_SIZE 256u
#define QAL_PROF_OFF_BSSID 289u
#define QAL_PROF_OFF_NETWORK_MODE 299u
#define QAL_PROF_OFF_AUTH_MODE 311u
#define QAL_PROF_OFF_WEP_MODE 315u
#define QAL_PROF_OFF_ADVANCED_LEVEL 319u
#define QAL_PROF_OFF_CHANNEL 327u
#define QAL_PROF_OFF_KEYS 343u
#define QAL_KEYS_SIZE 81u
#define QAL_KEYS_OFF_DEFAULT_INDEX 0u
#define QAL_KEYS_OFF_PRESENT 4u
#define QAL_KEYS_OFF_SET_DEFAULT 8u
#define QAL_KEYS_OFF_NEW_DEFAULT_INDEX 9u
#define QAL_KEYS_OFF_ACTION 13u
#define QAL_KEYS_OFF_MATERIAL 29u
#define QAL_KEY_SLOT_SIZE 13u
#define QAL_KEY_ACTION_KEEP 0u
#define QAL_KEY_ACTION_SET 1u
#define QAL_KEY_ACTION_REMOVE 2u
#define QAL_WEP_MODE_OTHER 255
#define QAL_MAX_PROFILES 32u

/* NIC information record, 80 bytes (qalGetNICInfo):
 *   0   6 bytes   hardware address
 *   6   3 bytes   reserved, 0
 *   9   4 bytes   firmware version, most significant part first
 *   13  32 bytes  firmware name, zero-terminated (at most 31 characters)
 *   45  4 x uint16 PCI vendor, device, subsystem vendor and subsystem identifiers
 *   53  uint8     hardware revision
 *   54  3 bytes   radio (EEPROM) version, most significant part first
 *   57  uint8     reserved, 0
 *   58  22 bytes  serial number, zero-terminated (at most 21 characters)
 */
#define QAL_NIC_INFO_SIZE 80u
#define QAL_NIC_OFF_MAC 0u
#define QAL_NIC_OFF_FIRMWARE_VERSION 9u
#define QAL_NIC_OFF_FIRMWARE_NAME 13u
#define QAL_NIC_FIRMWARE_NAME_SIZE 32u
#define QAL_NIC_OFF_IDS 45u
#define QAL_NIC_OFF_REVISION 53u
#define QAL_NIC_OFF_RADIO_VERSION 54u
#define QAL_NIC_OFF_SERIAL 58u
#define QAL_NIC_SERIAL_SIZE 22u

/* OIDs answered by qalIssueQueryOid. */
#define QAL_OID_DRIVER_VERSION 0x00010116u /* uint32: major << 24 | minor << 16 | build << 8 | patch */

/* Channel-list selector of qalGetChannelListEx: every channel the adapter may use. */
#define QAL_CHANNELS_ALL 224u

/* ---- Callbacks ------------------------------------------------------------------------------ */

/* Monitor callback: (monitor handle, number of records in the buffer, context, records, length).
 * Must return 0. The buffer lives only for the duration of the call. */
typedef int32_t (*QalMonitorCallback)(uint32_t monitor, uint32_t recordCount, void* context,
                                      const uint8_t* records, uint32_t length);
/* Device-monitor callback: (context, records, length). Must return 0. */
typedef int32_t (*QalDeviceMonitorCallback)(void* context, const uint8_t* records, uint32_t length);

/* ---- Functions ------------------------------------------------------------------------------ */

/* 0 when an adapter is present and usable, eQALAPI_STATUS_NO_ADAPTER otherwise. */
QALAPI_EXPORT int32_t qalIsAdapterPresent(uint32_t reserved);

/* Opens the adapter: *adapter receives a new handle. NO_ADAPTER while there is none. Several
 * handles may be open at once. */
QALAPI_EXPORT int32_t qalOpenAdapter(uint32_t reserved, uint32_t* adapter);

/* Closes an adapter handle, and every monitor opened on it (their callbacks stop as with
 * qalCloseMonitor). Works on stale handles too. */
QALAPI_EXPORT int32_t qalCloseAdapter(uint32_t adapter);

/* Queries an OID into value (valueSize bytes); *returnedSize receives the bytes written, or the
 * bytes needed when valueSize is too small. Returns nonzero on success, 0 on failure (bad
 * handle, no adapter, unknown OID, buffer too small, NULL pointer). */
QALAPI_EXPORT int32_t qalIssueQueryOid(uint32_t adapter, uint32_t oid, void* value, uint32_t valueSize,
                                       uint32_t* returnedSize);

/* Opens a monitor on an adapter; *monitor receives its handle. Events reach callback with
 * context; scan results only for registered codes, radio events once enabled. */
QALAPI_EXPORT int32_t qalOpenMonitorCallback(uint32_t adapter, QalMonitorCallback callback, void* context,
                                             uint32_t* monitor);

/* Registers notification codes (QAL_NOTIFY_*) on a monitor. INVALID_TYPE for an unknown code,
 * NOTIFICATION_ALREADY_REGISTERED when one is registered already; nothing changes then. */
QALAPI_EXPORT int32_t qalRegisterMonitorNotification(uint32_t monitor, const uint32_t* codes, uint32_t count);

/* Cancels registered codes. NOTIFICATION_NOT_REGISTERED when one is not registered; nothing
 * changes then. */
QALAPI_EXPORT int32_t qalCancelMonitorNotification(uint32_t monitor, const uint32_t* codes, uint32_t count);

/* Enables (1) or disables (0) radio events (3009) on a monitor. MONITOR_ALREADY_STARTED or
 * MONITOR_ALREADY_STOPPED when it is so already; INVALID_PARM for other values. */
QALAPI_EXPORT int32_t qalSetRadioStateMonitor(uint32_t monitor, uint32_t enable);

/* Closes a monitor. Its pending scans end silently. */
QALAPI_EXPORT int32_t qalCloseMonitor(uint32_t monitor);

/* Opens a device monitor; *deviceMonitor receives its handle. Device events (6000 to 6006) go to
 * every open device monitor. Right after opening, the callback receives one event that tells the
 * current state: 6000 when the adapter is present, 6001 when it is not. */
QALAPI_EXPORT int32_t qalOpenDeviceMonitorCallback(uint32_t reserved, QalDeviceMonitorCallback callback,
                                                   void* context, uint32_t* deviceMonitor);

/* Closes a device monitor. */
QALAPI_EXPORT int32_t qalCloseDeviceMonitorCallback(uint32_t deviceMonitor);

/* Reads the radio record (QAL_RADIO_STATE_SIZE bytes). */
QALAPI_EXPORT int32_t qalGetRadioState(uint32_t adapter, uint8_t* record);

/* Switches the radio by the 32-bit setting at byte 8 of the record (1 on, 0 off; other values:
 * INVALID_PARM). A change of the radio's state is reported as event 3009 to the adapter's
 * monitors with radio events enabled; switching on while the hardware switch is off keeps the
 * radio off and reports event 4010 to monitors registered for QAL_NOTIFY_STATUS. */
QALAPI_EXPORT int32_t qalSetRadioState(uint32_t adapter, const uint8_t* record);

/* Starts a scan and returns at once; some hundreds of milliseconds later the monitor receives,
 * if registered for QAL_NOTIFY_SCAN, one buffer with a 3001 record per BSS in range, or a single
 * 4002 record when the scan found nothing or could not finish (radio off, adapter gone).
 * name, nameLength: the network to look for (bytes up to the first zero byte, at most 33 bytes
 * with the terminator; an empty name scans for every network; a named scan also finds hidden
 * networks of that name, and their entries carry the name). bssid: 6
 * bytes, FF:FF:FF:FF:FF:FF for every BSS. The arguments without a name are recorded and not
 * otherwise used by the simulated adapter. Each call gets its own result. */
QALAPI_EXPORT int32_t qalScan(uint32_t monitor, uint32_t nameLength, const uint8_t* name, uint32_t arg3,
                              const uint8_t* bssid, uint32_t arg5, uint32_t arg6, uint32_t arg7,
                              uint32_t arg8, uint32_t arg9, uint32_t arg10, uint32_t timerScan);

/* Fills the connection record (QAL_CONNECTION_STATE_SIZE bytes). NOT_CONNECTED, record untouched,
 * while the adapter is not joined to a network. */
QALAPI_EXPORT int32_t qalGetConnectionState(uint32_t adapter, uint8_t* record);

/* Reads counters (QAL_STAT_*). buffer NULL: *size = bytes needed, status
 * INVALID_OUTPUT_BUFFER_SIZE. *size too small: the same. Otherwise the buffer is filled and
 * *size = bytes written. INVALID_TYPE for an unknown code, INVALID_PARM for count 0. */
QALAPI_EXPORT int32_t qalGetStats(uint32_t adapter, const uint32_t* codes, uint32_t count, uint8_t* buffer,
                                  uint32_t* size);

/* Hands the adapter to the operating system's wireless service (nonzero) or takes it back (0).
 * A change is reported as device event 6002 or 6003. While the service manages the adapter,
 * the adapter joins no network of its own profiles. WZC_CLIENT_NOT_PRESENT where the service
 * is not installed. */
QALAPI_EXPORT int32_t qalSetWZCManaging(uint32_t reserved, int32_t managing);

/* Fills the NIC information record (QAL_NIC_INFO_SIZE bytes). */
QALAPI_EXPORT int32_t qalGetNICInfo(uint32_t adapter, uint8_t* record);

/* Parses the information elements of a BSS record (see the BSS record above):
 *   name, nameSize: the network name (element 0), cut at its first zero byte, zero-terminated
 *   text, textSize: a short readable summary, zero-terminated
 *   flag6: WMM element present; flag7: WPA element present; flag8: RSN element present
 *   ratesA/capacityA/countA: supported rates (element 1), 500 kbit/s units, basic bit removed
 *   ratesB/capacityB/countB: extended supported rates (element 50), likewise
 *   country (4 bytes): the two letters of the country element (element 7), zero-terminated
 *   countryChar: its environment character (' ', 'I', 'O'), 0 without the element
 *   triplets (3 bytes each)/capacityTriplets/countTriplets: its channel triplets (first channel,
 *               number of channels, maximum transmit power in dBm as a signed byte)
 * Every output is written even when its element is absent (empty text, 0 flag, 0 count).
 * Lists longer than their capacity are cut. A truncated or malformed element counts as absent
 * and is never read past. Status PARSER_DID_NOT_FIND_ALL_IEs (17) when the name, supported rates
 * or country element is absent; INVALID_PARM when bssRecord, a flag, a count, country or
 * countryChar is NULL, or a buffer is NULL with a nonzero size. */
QALAPI_EXPORT int32_t qalParseInfoElts(const uint8_t* bssRecord, char* name, uint32_t nameSize, char* text,
                                       uint32_t textSize, uint8_t* flag6, uint8_t* flag7, uint8_t* flag8,
                                       uint32_t* ratesA, uint32_t capacityA, uint32_t* countA,
                                       uint32_t* ratesB, uint32_t capacityB, uint32_t* countB, char* country,
                                       uint32_t* countryChar, uint8_t* triplets, uint32_t capacityTriplets,
                                       uint32_t* countTriplets);

/* Reads the adapter's profile list. profiles NULL: status 0 with *count 0 when the list is
 * empty, INVALID_OUTPUT_BUFFER_SIZE with *count = the number of profiles otherwise. With an
 * array of *count records: INVALID_OUTPUT_BUFFER_SIZE and the number needed when it is too
 * small; otherwise the records are written and *count = their number. */
QALAPI_EXPORT int32_t qalGetProfiles(uint32_t adapter, uint8_t* profiles, uint32_t* count);

/* Replaces the adapter's profile list with count records (profiles may be NULL for count 0).
 * The whole list is checked first and nothing changes when a record is refused:
 *   INVALID_PROFILE_COUNT (103)   more than QAL_MAX_PROFILES records
 *   INVALID_PROFILE_SSID (106)    Ssid empty or without its terminator in 33 bytes
 *   INVALID_PROFILE_SSIDLIST (105) ProfileName empty or without its terminator in 256 bytes
 *   PROFILES_NOT_UNIQUE (100)     two records with the same ProfileName
 *   INVALID_PROFILE_MACPROTOCOL (107) NetworkMode not 0, 1 or 2
 *   INVALID_PROFILE_IBSS_CHANNEL (108) NetworkMode 2 with a Channel the adapter does not have
 *   INVALID_PROFILE_VEK_PROP_MAC_SETTING (109) AuthMode not 0 or 1, or 1 without WEP; WepMode not
 *                                 0 to 4 or 255; a key index above 3; a KeyAction above 2;
 *                                 WEP on without its default key
 *   INVALID_PROFILE_AP_DENSITY (110) AdvancedLevel not 1 to 5
 * The list is kept as the adapter's memory (and, for the simulated adapter, between runs). */
QALAPI_EXPORT int32_t qalSetProfiles(uint32_t adapter, const uint8_t* profiles, uint32_t count);

/* Reads the adapter's channel list (selector QAL_CHANNELS_ALL; other selectors: INVALID_TYPE).
 * channels NULL, or *count too small: INVALID_OUTPUT_BUFFER_SIZE with *count = the number of
 * channels. Otherwise the channels are written and *count = their number. */
QALAPI_EXPORT int32_t qalGetChannelListEx(uint32_t adapter, uint32_t selector, uint32_t* channels,
                                          uint32_t* count);

#ifdef __cplusplus
}
#endif
