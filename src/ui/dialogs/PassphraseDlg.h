#pragma once
// CPassphraseDlg: generates the four WEP keys of a profile from a passphrase. The user types the
// passphrase (at most 16 characters), chooses the key size and which key to look at, and sees
// that key in hexadecimal after every typed character. OK hands the four keys, their size, the
// chosen key (the profile's default key) and the passphrase back to the profile editor.
//
// The passphrase and the keys are secret: they live only in this dialog and in the editor that
// opened it, and the dialog wipes its copies when it ends.

#include "platform/DataExchange.h"
#include "platform/Dialog.h"
#include "platform/MessageMap.h"
#include "profiles/WepKeys.h"
#include "ui/dialogs/KeyEdit.h"

#include <string>

class CPassphraseDlg : public CDialog
{
public:
    static constexpr UINT kTemplate = 179;
    static constexpr int kSizeList = 1072;
    static constexpr int kPassphraseField = 1073;
    static constexpr int kKeyField = 1074;
    static constexpr int kKeyList = 1075;
    // What the passphrase field posts after each typed character.
    static constexpr UINT kPassphraseTyped = 0x500;

    // `passphrase` is that of an earlier run (or empty), `keyBits` the profile's key size (40,
    // 104, or 0 for none, which starts with 40-bit keys) and `keyIndex` its default key (-1 for
    // none, which shows key 1).
    CPassphraseDlg(const std::string& passphrase, int keyBits, int keyIndex, CWnd* parent);
    ~CPassphraseDlg() override;

    // After OK: the four keys in 13-byte slots, their size in bits (40 or 104), the key that was
    // shown and the passphrase.
    void GetResult(WepKeySet& keys, int& keyBits, int& keyIndex, std::string& passphrase) const;

    // The bits of a size selection: 0 is 40, 1 is 104, any other 0.
    static int BitsOfSize(int sizeSelection);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    // Closes only while a key is shown; with an empty passphrase the user is told (2020).
    void OnOK() override;

    void OnKeyChosen();
    void OnSizeChosen();
    LRESULT OnPassphraseTyped(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    // Generates the keys of the passphrase at the chosen size, shows the chosen one and puts
    // everything into the controls.
    void Refresh();
    // The chosen key in hexadecimal, of the keys generated last.
    std::string ShownKey() const;

    int m_keyIndex = 0;
    WepKeySet m_keys{};
    int m_sizeSel = 0;
    CKeyEdit m_passphraseEdit;
    std::string m_passphrase;
    std::string m_keyDisplay;
};
