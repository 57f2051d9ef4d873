// The identity, type information and dispatch table of the set-up library,
// for each of its three editions.
#include "common/edition.h"
#include "common/server.h"
#include "setup/tallyform.h"

namespace tally::setup {

namespace {

using com::Binding;
using com::MemberKind;
using com::TypeKind;
using T = Tallyform;

com::LibraryIdentity identity() {
  using com::guid;
  switch (common::kEdition) {
    case common::Edition::One:
      return {"Tallyform",
              "Tallyform1",
              guid("{B7D9A158-868B-4209-B2C0-ACBAECCD0AF5}"),
              guid("{894FA246-6DBB-4E5A-9F27-7EC6D063FDC9}"),
              guid("{57F3DBA4-5D41-4D15-BECB-5590AF67205C}"),
              1,
              0};
    case common::Edition::Two:
      return {"Tallyform2",
              "Tallyform22",
              guid("{A2A3067D-532A-4B2A-9C6F-8A6E14ECB0DC}"),
              guid("{C72DCFBF-8BD9-4952-80D5-091D710B3422}"),
              guid("{53DB96F4-C873-43B6-8C6E-B6220B39CA66}"),
              1,
              0};
    case common::Edition::Three:
      break;
  }
  return {"Tallyform3",
          "Tallyform33",
          guid("{E94CED6F-FA8C-4FE4-98A5-2AC83283A376}"),
          guid("{2CA12730-8366-49D2-8E9B-49647696CACC}"),
          guid("{B7FFB817-5A62-4418-86BF-63AB4DAC959B}"),
          1,
          0};
}

std::vector<com::MemberDecl> members() {
  return {
      {0x40030000, MemberKind::PropertyGet, "xlapp", TypeKind::Object},
      {0x40030000,
       MemberKind::PropertyPutRef,
       "xlapp",
       TypeKind::Void,
       {{"RHS", TypeKind::Object, false}}},
      {0x60030000, MemberKind::Method, "ksl"},
  };
}

constexpr Binding<T> kBindings[] = {
    {0x40030000, MemberKind::PropertyGet, com::bind_get<T, &T::xlapp>},
    {0x40030000, MemberKind::PropertyPutRef, com::bind_put<T, &T::set_xlapp>},
    {0x60030000, MemberKind::Method, com::bind_sub<T, &T::ksl>},
};

}  // namespace

}  // namespace tally::setup

namespace tally::common {

com::InprocServer& this_server() {
  static com::InprocServer server(com::TypeLibrary(setup::identity(), setup::members()),
                                  &com::create_table_object<setup::Tallyform, setup::kBindings>);
  return server;
}

}  // namespace tally::common
