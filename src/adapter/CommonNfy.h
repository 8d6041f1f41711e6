#pragma once
// The base of the notification objects that carry news to the main window.
//
// A notification is built where the news arises (a library callback thread or a query of the
// main dialog), its Clone is posted with one of the messages of NotifyMessages.h, and the
// handler of that message deletes it. The object that was built stays with its builder, so a
// notification never has two owners.

#include "platform/Object.h"

class CCommonNfy : public CObject
{
    DECLARE_DYNAMIC(CCommonNfy)
public:
    // A new heap copy of the whole object, or null when the allocation fails. The copy is deep:
    // it shares nothing with this object and can cross threads.
    virtual CCommonNfy* Clone() const = 0;

protected:
    // Also makes sure that the object-carrying messages are known to the message queue before
    // any notification can be posted (RegisterNotifyMessages).
    CCommonNfy();
    CCommonNfy(const CCommonNfy&) = default;
    CCommonNfy& operator=(const CCommonNfy&) = default;
};
