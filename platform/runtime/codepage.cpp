// Code-page conversion of text.h, through ICU converters.
#include <unicode/ucnv.h>

#include <memory>
#include <string>

#include "platform/runtime/error.h"
#include "platform/runtime/text.h"

namespace tally::rt {

namespace {
struct CloseConverter {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, CloseConverter>;

[[noreturn]] void fail(int codepage, const std::string& what) {
  throw Error(err::kInvalidCall, "Code page " + std::to_string(codepage) + ": " + what, {});
}

// ICU knows the Windows code pages as "windows-N" (936 is GBK as Windows has
// it, with 0x80 for the euro sign); the few that are Unicode forms have
// names of their own. Conversions stop at the first character or byte that
// does not map, instead of ICU's default substitution.
Converter open_converter(int codepage) {
  std::string name;
  switch (codepage) {
    case 65001:
      name = "UTF-8";
      break;
    case 1200:
      name = "UTF-16LE";
      break;
    case 1201:
      name = "UTF-16BE";
      break;
    default:
      name = "windows-" + std::to_string(codepage);
  }
  UErrorCode status = U_ZERO_ERROR;
  Converter c(ucnv_open(name.c_str(), &status));
  if (U_FAILURE(status) || !c) fail(codepage, "not available");
  ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  if (U_FAILURE(status)) fail(codepage, "not available");
  return c;
}
}  // namespace

std::string to_codepage(std::string_view utf8, int codepage) {
  Converter c = open_converter(codepage);
  std::u16string u = to_utf16(utf8);
  const auto* src = reinterpret_cast<const UChar*>(u.data());
  auto len = static_cast<int32_t>(u.size());
  UErrorCode status = U_ZERO_ERROR;
  int32_t need = ucnv_fromUChars(c.get(), nullptr, 0, src, len, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
    fail(codepage, "the text has a character the code page lacks");
  std::string out(static_cast<size_t>(need), '\0');
  status = U_ZERO_ERROR;
  ucnv_reset(c.get());
  ucnv_fromUChars(c.get(), out.data(), need, src, len, &status);
  if (U_FAILURE(status)) fail(codepage, "the text has a character the code page lacks");
  return out;
}

std::string from_codepage(std::string_view bytes, int codepage) {
  Converter c = open_converter(codepage);
  auto len = static_cast<int32_t>(bytes.size());
  UErrorCode status = U_ZERO_ERROR;
  int32_t need = ucnv_toUChars(c.get(), nullptr, 0, bytes.data(), len, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
    fail(codepage, "bytes that are not valid in the code page");
  std::u16string u(static_cast<size_t>(need), u'\0');
  status = U_ZERO_ERROR;
  ucnv_reset(c.get());
  ucnv_toUChars(c.get(), reinterpret_cast<UChar*>(u.data()), need, bytes.data(), len, &status);
  if (U_FAILURE(status)) fail(codepage, "bytes that are not valid in the code page");
  return to_utf8(u);
}

}  // namespace tally::rt
