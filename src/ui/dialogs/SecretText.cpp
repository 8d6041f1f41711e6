#include "ui/dialogs/SecretText.h"

#include "platform/DataExchange.h"
#include "profiles/SecureZero.h"

void WipeText(std::string& text)
{
    // Every character of the buffer may hold part of a secret, also behind the end of a text that
    // replaced a longer one: grow the text over the whole buffer (which never reallocates) first.
    text.resize(text.capacity());
    SecureZero(text.data(), text.size());
    text.clear();
}

void ExchangeSecretText(CDataExchange* dx, int id, std::string& value)
{
    if (dx->m_bSaveAndValidate) {
        WipeText(value);
    }
    DDX_Text(dx, id, value);
}
