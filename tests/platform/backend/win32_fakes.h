// COM objects whose methods record their names and give scripted answers.
#pragma once

#include "platform/win32/windows_layer.h"
#include "tests/platform/support/fixture.h"

#include <gmock/gmock.h>
#include <map>
#include <objbase.h>

using testing::ElementsAre;
using testing::HasSubstr;

// All fakes share this list, so it shows the order of calls across objects. It grows until a test
// clears it.
inline std::vector<std::string> calls;
// A method succeeds once its answers have run out.
inline std::map<std::string, std::deque<HRESULT>> answers;

inline HRESULT call(const char* method)
{
    calls.push_back(method);
    // Looking up a method that has no script creates an empty queue, which means success. With
    // {E_FAIL} the first call fails and the second returns S_OK.
    std::deque<HRESULT>& left = answers[method];
    if (left.empty())
        return S_OK;
    const HRESULT answer = left.front();
    left.pop_front();
    return answer;
}

#define FAKE_METHOD(name, ...)                                                                                         \
    STDMETHODIMP name(__VA_ARGS__) override                                                                            \
    {                                                                                                                  \
        return call(#name);                                                                                            \
    }

template <typename Interface>
struct fakeObject_t : Interface {
    // Release deletes nothing, however low the count falls, so a test can still read it
    // afterwards. Zero means that each reference handed out was given back.
    int references = 0;

    template <typename Pointer>
    HRESULT handOut(const char* method, Pointer* dest)
    {
        // As COM asks, a failed call leaves a null pointer behind and adds no reference. The
        // pointer type is a template parameter so that void** and typed interface pointers both
        // fit.
        const HRESULT answer = call(method);
        *dest = SUCCEEDED(answer) ? this : nullptr;
        references += SUCCEEDED(answer);
        return answer;
    }

    STDMETHODIMP QueryInterface(REFIID, void** dest) override { return handOut("QueryInterface", dest); }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
    STDMETHODIMP_(ULONG) Release() override { return --references; }
};
