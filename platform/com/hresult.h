#pragma once
// Status codes of the component layer, with the values the component model
// gives them, so codes read in a report or a log mean what they usually mean.
#include <cstdint>
#include <string>
#include <string_view>

namespace tally::com {

using HResult = int32_t;

constexpr HResult hr(uint32_t code) { return static_cast<HResult>(code); }

inline constexpr HResult S_OK = 0;
inline constexpr HResult S_FALSE = 1;
inline constexpr HResult E_NOTIMPL = hr(0x80004001);
inline constexpr HResult E_NOINTERFACE = hr(0x80004002);
inline constexpr HResult E_POINTER = hr(0x80004003);
inline constexpr HResult E_FAIL = hr(0x80004005);
inline constexpr HResult E_UNEXPECTED = hr(0x8000FFFF);
inline constexpr HResult E_OUTOFMEMORY = hr(0x8007000E);
inline constexpr HResult E_INVALIDARG = hr(0x80070057);
inline constexpr HResult E_ACCESSDENIED = hr(0x80070005);
inline constexpr HResult CLASS_E_NOAGGREGATION = hr(0x80040110);
inline constexpr HResult CLASS_E_CLASSNOTAVAILABLE = hr(0x80040111);
inline constexpr HResult REGDB_E_CLASSNOTREG = hr(0x80040154);
inline constexpr HResult SELFREG_E_CLASS = hr(0x80040201);
inline constexpr HResult DISP_E_UNKNOWNINTERFACE = hr(0x80020001);
inline constexpr HResult DISP_E_MEMBERNOTFOUND = hr(0x80020003);
inline constexpr HResult DISP_E_PARAMNOTFOUND = hr(0x80020004);
inline constexpr HResult DISP_E_TYPEMISMATCH = hr(0x80020005);
inline constexpr HResult DISP_E_UNKNOWNNAME = hr(0x80020006);
inline constexpr HResult DISP_E_EXCEPTION = hr(0x80020009);
inline constexpr HResult DISP_E_BADPARAMCOUNT = hr(0x8002000E);
inline constexpr HResult TYPE_E_ELEMENTNOTFOUND = hr(0x8002802B);

constexpr bool succeeded(HResult h) { return h >= 0; }
constexpr bool failed(HResult h) { return h < 0; }

// The code that carries a macro-language error number across the component
// boundary (facility "control"): 0x800A0000 + number.
constexpr HResult error_scode(int number) {
  return hr(0x800A0000u | (static_cast<uint32_t>(number) & 0xFFFFu));
}
// The error number inside such a code; 0 when `h` is not one.
constexpr int error_number(HResult h) {
  uint32_t u = static_cast<uint32_t>(h);
  return (u & 0xFFFF0000u) == 0x800A0000u ? static_cast<int>(u & 0xFFFFu) : 0;
}

// The constant's name ("DISP_E_EXCEPTION") for messages; "" when unknown.
std::string_view hresult_name(HResult h);
// "0x80020009 DISP_E_EXCEPTION", or the bare hex code when it has no name.
std::string describe_hresult(HResult h);

}  // namespace tally::com
