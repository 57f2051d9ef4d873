// The identity, type information and dispatch table of the workbook-opening
// library, for each of its three editions.
#include "common/edition.h"
#include "common/server.h"
#include "workbookopen/tallyopen.h"

namespace tally::workbookopen {

namespace {

using com::Binding;
using com::MemberKind;
using com::TypeKind;
using T = Tallyopen;

com::LibraryIdentity identity() {
  using com::guid;
  switch (common::kEdition) {
    case common::Edition::One:
      return {"Tallyopen",
              "Tallyopen1",
              guid("{7825420D-4F1F-41C2-BE64-966A326DF561}"),
              guid("{994B847C-5258-4F64-9E47-CDE2877D215E}"),
              guid("{08ADF0C5-D37C-4887-91B9-D845DA824A7A}"),
              1,
              0};
    case common::Edition::Two:
      return {"Tallyopen2",
              "Tallyopen22",
              guid("{DF421041-E399-4035-A1C4-1AB903738EC9}"),
              guid("{9C5418ED-DEEF-4A05-A056-E1ED29E4EBF4}"),
              guid("{08DC36D3-7F65-405B-81F4-1BEADE348905}"),
              1,
              0};
    case common::Edition::Three:
      break;
  }
  return {"Tallyopen3",
          "Tallyopen33",
          guid("{4AD6E238-5D13-4377-A553-0179C6AEC142}"),
          guid("{327EE95F-749A-4CAC-870B-EF5D23399139}"),
          guid("{041234A2-39A0-4920-82E5-8FFFEC480AE6}"),
          1,
          0};
}

// 0x60030001 is not used by this interface.
std::vector<com::MemberDecl> members() {
  return {
      {0x40030000, MemberKind::PropertyGet, "XLAPP", TypeKind::Object},
      {0x40030000,
       MemberKind::PropertyPutRef,
       "XLAPP",
       TypeKind::Void,
       {{"RHS", TypeKind::Object, false}}},
      {0x60030000, MemberKind::Method, "Workbook_Open"},
      {0x60030002, MemberKind::Method, "tiaoj"},
  };
}

constexpr Binding<T> kBindings[] = {
    {0x40030000, MemberKind::PropertyGet, com::bind_get<T, &T::XLAPP>},
    {0x40030000, MemberKind::PropertyPutRef, com::bind_put<T, &T::set_XLAPP>},
    {0x60030000, MemberKind::Method, com::bind_sub<T, &T::Workbook_Open>},
    {0x60030002, MemberKind::Method, com::bind_sub<T, &T::tiaoj>},
};

}  // namespace

}  // namespace tally::workbookopen

namespace tally::common {

com::InprocServer& this_server() {
  static com::InprocServer server(
      com::TypeLibrary(workbookopen::identity(), workbookopen::members()),
      &com::create_table_object<workbookopen::Tallyopen, workbookopen::kBindings>);
  return server;
}

}  // namespace tally::common
