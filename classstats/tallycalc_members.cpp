// The identity, type information and dispatch table of the class statistics
// library, for each of its three editions.
#include "classstats/tallycalc.h"
#include "common/edition.h"
#include "common/server.h"

namespace tally::classstats {

namespace {

using com::Binding;
using com::MemberKind;
using com::TypeKind;
using T = Tallycalc;

com::LibraryIdentity identity() {
  using com::guid;
  switch (common::kEdition) {
    case common::Edition::One:
      return {"Tallycalc",
              "Tallycalc11",
              guid("{8500C6C0-1C91-42DF-86B7-EC2185C17FCA}"),
              guid("{6324B25A-9E0E-4763-AEB1-6F7F1BEA4368}"),
              guid("{5F3749AA-82C6-4055-8F6E-E5D7ED745F58}"),
              1,
              0};
    case common::Edition::Two:
      return {"Tallycalc2",
              "Tallycalc22",
              guid("{81F8F7B6-7838-46AD-B899-22B48F083D72}"),
              guid("{4FB97931-CF4C-4C05-9E42-F1DF7BF2AC64}"),
              guid("{A5FEC5AB-4887-4613-907E-32B5C5AF9941}"),
              1,
              0};
    case common::Edition::Three:
      break;
  }
  return {"Tallycalc3",
          "Tallycalc33",
          guid("{CB5722C6-F6B4-474C-BDC3-9C64874AAAE7}"),
          guid("{AC0E9513-A174-4C78-962D-B56D60CA4E1E}"),
          guid("{9E81E2DB-1427-4F56-822D-573E3293BA41}"),
          1,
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
      {0x60030000, MemberKind::Method, "she1"},
      {0x60030001, MemberKind::Method, "shanb"},
      {0x60030002, MemberKind::Method, "xinb"},
      {0x60030003, MemberKind::Method, "tjbt"},
      {0x60030004, MemberKind::Method, "km12"},
      {0x60030005, MemberKind::Method, "保存到新表"},
      {0x60030006, MemberKind::Method, "tiaoj"},
      {0x60030007, MemberKind::Method, "kmx"},
  };
}

constexpr Binding<T> kBindings[] = {
    {0x40030000, MemberKind::PropertyGet, com::bind_get<T, &T::XLAPP>},
    {0x40030000, MemberKind::PropertyPutRef, com::bind_put<T, &T::set_XLAPP>},
    {0x60030000, MemberKind::Method, com::bind_sub<T, &T::she1>},
    {0x60030001, MemberKind::Method, com::bind_sub<T, &T::shanb>},
    {0x60030002, MemberKind::Method, com::bind_sub<T, &T::xinb>},
    {0x60030003, MemberKind::Method, com::bind_sub<T, &T::tjbt>},
    {0x60030004, MemberKind::Method, com::bind_sub<T, &T::km12>},
    {0x60030005, MemberKind::Method, com::bind_sub<T, &T::save_to_new_sheet>},
    {0x60030006, MemberKind::Method, com::bind_sub<T, &T::tiaoj>},
    {0x60030007, MemberKind::Method, com::bind_sub<T, &T::kmx>},
};

}  // namespace

}  // namespace tally::classstats

namespace tally::common {

com::InprocServer& this_server() {
  static com::InprocServer server(
      com::TypeLibrary(classstats::identity(), classstats::members()),
      &com::create_table_object<classstats::Tallycalc, classstats::kBindings>);
  return server;
}

}  // namespace tally::common
