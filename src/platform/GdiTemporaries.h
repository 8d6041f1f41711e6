#pragma once
// Temporary toolkit objects for handles (CBitmap::FromHandle and friends). Private to src/platform.
//
// Each thread keeps one wrapper per handle; wrappers of handles that have died are dropped now and
// then, and a wrapper never frees its handle.

#include "GdiObjects.h"

#include <map>
#include <memory>

template <class Wrapper>
Wrapper* temporaryWrapper(HGDIOBJ handle)
{
    if (!handle)
        return nullptr;
    struct Release
    {
        void operator()(Wrapper* w) const
        {
            w->Detach();
            delete w;
        }
    };
    thread_local std::map<HGDIOBJ, std::unique_ptr<Wrapper, Release>> wrappers;
    auto it = wrappers.find(handle);
    if (it != wrappers.end())
        return it->second.get();
    if (wrappers.size() >= 64) {
        for (auto i = wrappers.begin(); i != wrappers.end();)
            i = gdiTable().contains(i->first) ? std::next(i) : wrappers.erase(i);
    }
    std::unique_ptr<Wrapper, Release> w(new Wrapper);
    w->m_hObject = handle;
    return wrappers.emplace(handle, std::move(w)).first->second.get();
}
