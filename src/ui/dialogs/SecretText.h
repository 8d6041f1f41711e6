#pragma once
// Texts that hold secrets (WEP keys, passphrases) in the profile dialogs: they are wiped before
// their memory is released or reused, so that no copy is left behind in freed memory.

#include <string>

class CDataExchange;

// Overwrites the whole buffer of `text` with zeros and empties it.
void WipeText(std::string& text);

// DDX_Text for a secret: the old value is wiped before the field's text replaces it.
void ExchangeSecretText(CDataExchange* dx, int id, std::string& value);
