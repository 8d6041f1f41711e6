#include "profiles/WepKeys.h"

#include "app/MessageText.h"
#include "platform/DataExchange.h"
#include "platform/Exceptions.h"
#include "platform/Wnd.h"
#include "profiles/Md5.h"
#include "profiles/SecureZero.h"

#include <algorithm>

namespace {

// Messages of the key checks and the editor's fields they point at.
constexpr UINT kWrongLengthMessage = 2005;
constexpr UINT kNoKeyMessage = 2010;
constexpr UINT kNotAsciiMessage = 2013;
constexpr UINT kNotHexMessage = 2014;
constexpr UINT kNoDefaultKeyMessage = 2015;
constexpr UINT kEmptyDefaultKeyMessage = 2016;
constexpr UINT kMixedSizesMessage = 2017;
constexpr int kKeyFields[4] = {1031, 1034, 1037, 1040};
constexpr int kFirstDefaultKeyButton = 1032;

void generate40(std::string_view passphrase, WepKeySet& keys)
{
    std::uint8_t seed[4] = {};
    for (std::size_t i = 0; i < passphrase.size(); ++i) {
        seed[i % 4] ^= static_cast<std::uint8_t>(passphrase[i]);
    }
    std::uint32_t x = static_cast<std::uint32_t>(seed[0]) | static_cast<std::uint32_t>(seed[1]) << 8 |
                      static_cast<std::uint32_t>(seed[2]) << 16 | static_cast<std::uint32_t>(seed[3]) << 24;
    for (std::size_t key = 0; key < 4; ++key) {
        for (std::size_t j = 0; j < 5; ++j) {
            x = x * 214013u + 2531011u;
            keys[key * WEP_KEY_SLOT_SIZE + j] = static_cast<std::uint8_t>(x >> 16);
        }
    }
    SecureZero(seed, sizeof seed);
    SecureZero(&x, sizeof x);
}

// The digest of `text` repeated and cut to 64 bytes.
Md5Digest digestOfRepeated(const std::string& text)
{
    std::uint8_t block[64];
    for (std::size_t i = 0; i < sizeof block; ++i) {
        block[i] = static_cast<std::uint8_t>(text[i % text.size()]);
    }
    Md5Digest digest = Md5Of(block, sizeof block);
    SecureZero(block, sizeof block);
    return digest;
}

void generate104(std::string_view passphrase, WepKeySet& keys)
{
    static constexpr const char* kSuffixes[3] = {"*+~", "=?:", ";,."};
    std::string text(passphrase);
    for (std::size_t key = 0; key < 4; ++key) {
        if (key > 0) {
            text += kSuffixes[key - 1];
        }
        Md5Digest digest = digestOfRepeated(text);
        std::copy_n(digest.begin() + static_cast<std::ptrdiff_t>(key), WEP_KEY_SLOT_SIZE,
                    keys.begin() + key * WEP_KEY_SLOT_SIZE);
        SecureZero(digest.data(), digest.size());
    }
    SecureZero(text.data(), text.size());
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Shows `message` and, when `control` is not 0, moves the focus to it; then ends the handler.
[[noreturn]] void failOn(CWnd* dialog, UINT message, int control)
{
    ShowInputProblem(LoadMessageText(message));
    if (CWnd* field = dialog ? dialog->GetDlgItem(control) : nullptr) {
        field->SetFocus();
    }
    AfxThrowUserException();
}

} // namespace

void GenerateWepKeys(std::string_view passphrase, int sizeSelector, WepKeySet& keys)
{
    if (passphrase.empty()) {
        return;
    }
    if (sizeSelector == kWepGenerate104) {
        generate104(passphrase, keys);
    } else {
        generate40(passphrase, keys);
    }
}

std::string KeyToHex(const std::uint8_t* key, int bits)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    const int bytes = bits > 0 ? bits / 8 : 0;
    text.reserve(static_cast<std::size_t>(bytes) * 2);
    for (int i = 0; i < bytes; ++i) {
        text += kDigits[key[i] >> 4];
        text += kDigits[key[i] & 0x0F];
    }
    return text;
}

bool IsAsciiKey(std::string_view keyText)
{
    return keyText.size() == 5 || keyText.size() == 13;
}

int KeySizeOf(std::string_view keyText)
{
    return keyText.size() == 5 || keyText.size() == 10 ? 1 : 2;
}

void ValidateKeyText(CDataExchange* dx, const std::string& keyText)
{
    // The key itself is secret and never goes into a message: the texts say what is wrong.
    const std::size_t length = keyText.size();
    if (length == 5 || length == 13) {
        if (std::all_of(keyText.begin(), keyText.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= 0x7F; })) {
            return;
        }
        ShowInputProblem(LoadMessageText(kNotAsciiMessage));
    } else if (length == 10 || length == 26) {
        if (std::all_of(keyText.begin(), keyText.end(), isHexDigit)) {
            return;
        }
        ShowInputProblem(LoadMessageText(kNotHexMessage));
    } else {
        ShowInputProblem(FormatText(LoadMessageText(kWrongLengthMessage),
                                    {static_cast<long long>(length), 5, 13, 10, 26}));
    }
    dx->Fail();
}

std::int32_t WepModeFromKeys(CWnd* dialog, const std::array<std::string, 4>& keyTexts, int defaultKeyIndex,
                             std::int32_t storedWepMode)
{
    if (std::all_of(keyTexts.begin(), keyTexts.end(), [](const std::string& text) { return text.empty(); })) {
        failOn(dialog, kNoKeyMessage, kKeyFields[0]);
    }
    if (defaultKeyIndex < 0 || defaultKeyIndex > 3) {
        failOn(dialog, kNoDefaultKeyMessage, kFirstDefaultKeyButton);
    }
    if (keyTexts[static_cast<std::size_t>(defaultKeyIndex)].empty()) {
        failOn(dialog, kEmptyDefaultKeyMessage, kKeyFields[defaultKeyIndex]);
    }
    std::int32_t result = storedWepMode;
    bool known = std::any_of(keyTexts.begin(), keyTexts.end(),
                             [](const std::string& text) { return text == KeyMask; });
    for (std::size_t k = 0; k < keyTexts.size(); ++k) {
        const std::string& text = keyTexts[k];
        if (text.empty() || text == KeyMask) {
            continue;
        }
        const int size = KeySizeOf(text);
        if (known && size != result) {
            failOn(dialog, kMixedSizesMessage, kKeyFields[k]);
        }
        result = size;
        known = true;
    }
    return result;
}
