// The identity, type information and dispatch table of the grade merge
// library, for each of its three editions.
#include "common/edition.h"
#include "common/server.h"
#include "grademerge/tallymerge.h"

namespace tally::grademerge {

namespace {

using com::Binding;
using com::MemberKind;
using com::TypeKind;
using T = Tallymerge;

com::LibraryIdentity identity() {
  using com::guid;
  switch (common::kEdition) {
    case common::Edition::One:
      return {"Tallymerge",
              "Tallymerge1",
              guid("{81859AB8-42CF-4320-839B-BC931A9B80D0}"),
              guid("{615418C2-1137-4564-91F6-3B015CC01DDA}"),
              guid("{DC56D2ED-3776-4676-8D0D-2E6DB5D58DC6}"),
              1,
              0};
    case common::Edition::Two:
      return {"Tallymerge2",
              "Tallymerge22",
              guid("{E062BB0B-E94E-484E-B269-49DC06CF5ED8}"),
              guid("{4CCD417F-0FDF-4818-9D91-65E495AD0272}"),
              guid("{CEFF40B0-BF10-4727-B119-0E32F962D7DA}"),
              1,
              0};
    case common::Edition::Three:
      break;
  }
  // The only library of version 3.0.
  return {"Tallymerge3",
          "Tallymerge33",
          guid("{BC749D6C-44CE-44A3-87A0-53127154EC16}"),
          guid("{7552F65E-B5E4-47D0-9B66-338EA07B0001}"),
          guid("{54430C32-631E-450F-BE7F-4B8BE1E309E4}"),
          3,
          0};
}

std::vector<com::MemberDecl> members() {
  return {
      {0x40030000, MemberKind::PropertyGet, "XLAPP", TypeKind::Object},
      {0x40030000,
       MemberKind::PropertyPutRef,
       "XLAPP",
       TypeKind::Void,
       {{"RHS", TypeKind::Object, false}}},
      {0x60030000, MemberKind::Method, "CommandButton1_Click"},
      {0x60030001,
       MemberKind::Method,
       "fileexist",
       TypeKind::Boolean,
       {{"strpath", TypeKind::String, true}}},
      {0x60030002, MemberKind::Method, "fuzhi"},
      {0x60030003, MemberKind::Method, "ji1"},
      {0x60030004, MemberKind::Method, "ji2"},
      {0x60030005, MemberKind::Method, "ji3"},
      {0x60030006, MemberKind::Method, "ji4"},
      {0x60030007, MemberKind::Method, "ji5"},
      {0x60030008, MemberKind::Method, "ji6"},
      {0x60030009, MemberKind::Method, "ji7"},
      {0x6003000A, MemberKind::Method, "保存到新表2"},
      {0x6003000B, MemberKind::Method, "tiaoj"},
  };
}

// fileexist takes its text by reference: whatever the method leaves in it
// goes back into the caller's variable.
rt::Variant call_fileexist(T& self, std::span<com::ComVariant> args) {
  std::string path = args[0].get().as_string();
  bool found = self.fileexist(path);
  if (args[0].is_by_ref()) args[0].target() = rt::Variant(std::move(path));
  return rt::Variant(found);
}

constexpr Binding<T> kBindings[] = {
    {0x40030000, MemberKind::PropertyGet, com::bind_get<T, &T::XLAPP>},
    {0x40030000, MemberKind::PropertyPutRef, com::bind_put<T, &T::set_XLAPP>},
    {0x60030000, MemberKind::Method, com::bind_sub<T, &T::CommandButton1_Click>},
    {0x60030001, MemberKind::Method, call_fileexist},
    {0x60030002, MemberKind::Method, com::bind_sub<T, &T::fuzhi>},
    {0x60030003, MemberKind::Method, com::bind_sub<T, &T::ji1>},
    {0x60030004, MemberKind::Method, com::bind_sub<T, &T::ji2>},
    {0x60030005, MemberKind::Method, com::bind_sub<T, &T::ji3>},
    {0x60030006, MemberKind::Method, com::bind_sub<T, &T::ji4>},
    {0x60030007, MemberKind::Method, com::bind_sub<T, &T::ji5>},
    {0x60030008, MemberKind::Method, com::bind_sub<T, &T::ji6>},
    {0x60030009, MemberKind::Method, com::bind_sub<T, &T::ji7>},
    {0x6003000A, MemberKind::Method, com::bind_sub<T, &T::save_to_new_sheet2>},
    {0x6003000B, MemberKind::Method, com::bind_sub<T, &T::tiaoj>},
};

}  // namespace

}  // namespace tally::grademerge

namespace tally::common {

com::InprocServer& this_server() {
  static com::InprocServer server(
      com::TypeLibrary(grademerge::identity(), grademerge::members()),
      &com::create_table_object<grademerge::Tallymerge, grademerge::kBindings>);
  return server;
}

}  // namespace tally::common
