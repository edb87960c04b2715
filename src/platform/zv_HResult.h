// Result codes in the Windows HRESULT convention, for the platform calls that
// stand in for DirectInput and for the framework operations built on them.
// Zero and positive values are successes, negative values failures, so a
// caller tests a result the same way whichever layer produced it.
#ifndef ZV_HRESULT_H
#define ZV_HRESULT_H

#include <cstdint>

using HRESULT = std::int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006u);  // not a window of ours
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
// A device that has not been acquired, or lost its acquisition.
constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001Eu);
// Acquiring failed: the window the device belongs to does not hold the focus.
constexpr HRESULT DIERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x80070005u);
// The device cannot be opened (joystick index with no device behind it).
constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154u);

constexpr bool zv_Succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool zv_Failed(HRESULT hr) { return hr < 0; }

#endif
