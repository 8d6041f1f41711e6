#pragma once
// The WEP key rules that the profile editor and the passphrase dialog share: the two key sizes
// and their text forms, four keys generated from a passphrase, key bytes as hexadecimal text,
// the mask that stands for a key the adapter holds but never reports, and the checks of one key
// text and of a profile's four key texts together.
//
// A key text is 5 or 13 characters of 7-bit ASCII (one byte per character) or 10 or 26
// hexadecimal digits (two digits per byte); the first of each pair is 40-bit (5 secret bytes,
// WepMode 1), the second 104-bit (13 bytes, WepMode 2).

#include "profiles/ProfileRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CDataExchange;
class CWnd;

// Four key slots of 13 bytes, key 1 first; 40-bit keys fill the first 5 bytes of each slot.
constexpr std::size_t kWepKeySetSize = WEP_KEY_COUNT * WEP_KEY_SLOT_SIZE;
using WepKeySet = std::array<std::uint8_t, kWepKeySetSize>;

// A key field holding exactly this text stands for a key that the adapter has and whose value
// Kiv does not know: it counts as unchanged (not checked, converted or sent).
inline constexpr std::string_view KeyMask = "********************";

// The generator's size selector for 104-bit keys; every other value gives 40-bit keys.
constexpr int kWepGenerate104 = 128;
constexpr int kWepGenerate40 = 64;

// Fills the four slots of `keys` from the passphrase: 40-bit keys from a 32-bit seed folded
// from the passphrase's bytes and a linear congruential generator, 104-bit keys from MD5
// digests of the passphrase (with growing suffixes) repeated to 64 bytes. An empty passphrase
// leaves `keys` untouched.
void GenerateWepKeys(std::string_view passphrase, int sizeSelector, WepKeySet& keys);

// Lower-case hexadecimal text of the first bits / 8 bytes at `key` (0 bits: empty).
std::string KeyToHex(const std::uint8_t* key, int bits);

// True for a key text of 5 or 13 characters, which is used as it stands.
bool IsAsciiKey(std::string_view keyText);

// 1 (40-bit) for a key text of 5 or 10 characters, 2 (104-bit) for any other.
int KeySizeOf(std::string_view keyText);

// The check of one typed key text while the editor's exchange saves: 5 or 13 characters of
// 7-bit ASCII (else message 2013), 10 or 26 hexadecimal digits (else 2014), no other length
// (2005). A failure shows the message with the exclamation icon and fails the exchange, which
// leaves the focus on the field the exchange handled last, its text selected.
void ValidateKeyText(CDataExchange* dx, const std::string& keyText);

// The check of the four key texts of a profile with WEP on, which also gives the WepMode to
// store: at least one key (2010, focus on key 1), a default key chosen (2015, focus on the
// first default-key button) and not empty (2016, its field), and every typed key of one size,
// which must be the stored WepMode's while masked keys remain (2017, the key's field). Keys
// that all stay masked keep the stored WepMode. A failure shows the message with the
// exclamation icon, moves the focus within `dialog` and throws CUserException.
std::int32_t WepModeFromKeys(CWnd* dialog, const std::array<std::string, 4>& keyTexts, int defaultKeyIndex,
                             std::int32_t storedWepMode);
