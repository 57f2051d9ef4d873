// The twelve libraries as the host meets them: loaded from their files,
// registered in a store of the test's own, created by ProgID and called
// late-bound, by name and by dispatch id.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/com/activation.h"
#include "platform/com/client.h"
#include "platform/com/registry.h"
#include "platform/runtime/error.h"
#include "tests/support/lib_dir.h"

namespace tally::com {
namespace {

struct Method {
  const char* name;
  DispId id;
};

// Members of each subsystem's interface, after the application member.
const std::vector<Method> kForm = {{"ksl", 0x60030000}};
const std::vector<Method> kCalc = {
    {"she1", 0x60030000}, {"shanb", 0x60030001},      {"xinb", 0x60030002},  {"tjbt", 0x60030003},
    {"km12", 0x60030004}, {"保存到新表", 0x60030005}, {"tiaoj", 0x60030006}, {"kmx", 0x60030007}};
const std::vector<Method> kMerge = {{"CommandButton1_Click", 0x60030000},
                                    {"fileexist", 0x60030001},
                                    {"fuzhi", 0x60030002},
                                    {"ji1", 0x60030003},
                                    {"ji2", 0x60030004},
                                    {"ji3", 0x60030005},
                                    {"ji4", 0x60030006},
                                    {"ji5", 0x60030007},
                                    {"ji6", 0x60030008},
                                    {"ji7", 0x60030009},
                                    {"保存到新表2", 0x6003000A},
                                    {"tiaoj", 0x6003000B}};
const std::vector<Method> kOpen = {{"Workbook_Open", 0x60030000}, {"tiaoj", 0x60030002}};

struct ClassCase {
  const char* library;
  const char* class_name;
  const char* app_member;
  const char* version;
  const std::vector<Method>* methods;
  // The identities fixed for edition 3; editions 1 and 2 have their own.
  const char* libid = nullptr;
  const char* clsid = nullptr;
  const char* iid = nullptr;
  std::string prog_id() const { return std::string(library) + "." + class_name; }
};

const ClassCase kClasses[] = {
    {"Tallyform3", "Tallyform33", "xlapp", "1.0", &kForm, "{E94CED6F-FA8C-4FE4-98A5-2AC83283A376}",
     "{2CA12730-8366-49D2-8E9B-49647696CACC}", "{B7FFB817-5A62-4418-86BF-63AB4DAC959B}"},
    {"Tallyform", "Tallyform1", "xlapp", "1.0", &kForm},
    {"Tallyform2", "Tallyform22", "xlapp", "1.0", &kForm},
    {"Tallycalc3", "Tallycalc33", "XLAPP", "1.0", &kCalc, "{CB5722C6-F6B4-474C-BDC3-9C64874AAAE7}",
     "{AC0E9513-A174-4C78-962D-B56D60CA4E1E}", "{9E81E2DB-1427-4F56-822D-573E3293BA41}"},
    {"Tallycalc", "Tallycalc11", "XLAPP", "1.0", &kCalc},
    {"Tallycalc2", "Tallycalc22", "XLAPP", "1.0", &kCalc},
    {"Tallymerge3", "Tallymerge33", "XLAPP", "3.0", &kMerge,
     "{BC749D6C-44CE-44A3-87A0-53127154EC16}", "{7552F65E-B5E4-47D0-9B66-338EA07B0001}",
     "{54430C32-631E-450F-BE7F-4B8BE1E309E4}"},
    {"Tallymerge", "Tallymerge1", "XLAPP", "1.0", &kMerge},
    {"Tallymerge2", "Tallymerge22", "XLAPP", "1.0", &kMerge},
    {"Tallyopen3", "Tallyopen33", "XLAPP", "1.0", &kOpen, "{4AD6E238-5D13-4377-A553-0179C6AEC142}",
     "{327EE95F-749A-4CAC-870B-EF5D23399139}", "{041234A2-39A0-4920-82E5-8FFFEC480AE6}"},
    {"Tallyopen", "Tallyopen1", "XLAPP", "1.0", &kOpen},
    {"Tallyopen2", "Tallyopen22", "XLAPP", "1.0", &kOpen},
};

using testing_support::lib_dir;

std::string lib_file(const ClassCase& c) {
  return std::filesystem::canonical(lib_dir() / (std::string(c.library) + ".so")).string();
}

class Deliverables : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tally-host-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(pattern.data()));
    dir_ = pattern;
    set_registry_path(store());
    for (const ClassCase& c : kClasses) {
      libs_.push_back(ServerLibrary::load(lib_file(c)));
      ASSERT_EQ(libs_.back().register_server(), S_OK) << c.library;
    }
  }
  void TearDown() override {
    set_registry_path(std::nullopt);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path store() const { return dir_ / "registry"; }

  std::filesystem::path dir_;
  std::vector<ServerLibrary> libs_;
};

TEST_F(Deliverables, RegistrationRoundTrip) {
  Registry reg(store());
  reg.set({{"Foreign.Thing\\CLSID", "{DDDDDDDD-0000-0000-0000-000000000001}"}});
  std::set<std::string> identities;
  for (const ClassCase& c : kClasses) {
    auto clsid = reg.get(c.prog_id() + "\\CLSID");
    ASSERT_TRUE(clsid) << c.prog_id();
    if (c.clsid) {
      EXPECT_EQ(*clsid, c.clsid);
    }
    EXPECT_EQ(reg.get("CLSID\\" + *clsid + "\\InprocServer32"), lib_file(c));
    EXPECT_EQ(reg.get("CLSID\\" + *clsid + "\\ProgID"), c.prog_id());
    auto libid = reg.get("CLSID\\" + *clsid + "\\TypeLib");
    ASSERT_TRUE(libid);
    if (c.libid) {
      EXPECT_EQ(*libid, c.libid);
    }
    EXPECT_EQ(reg.get("TypeLib\\" + *libid + "\\" + c.version), c.library);
    EXPECT_EQ(reg.get("TypeLib\\" + *libid + "\\" + c.version + "\\409\\linux"), lib_file(c));
    identities.insert(*clsid);
    identities.insert(*libid);
  }
  EXPECT_EQ(identities.size(), 24u);  // no two libraries share an identity
  // Creation looks the ProgID up without regard to case.
  EXPECT_TRUE(create_object("TALLYCALC3.tallycalc33"));
  const size_t all = reg.read().size();
  EXPECT_EQ(all, 12u * 13u + 1u);

  // One library's unregistration takes its own keys and nothing else.
  ASSERT_EQ(libs_[3].unregister_server(), S_OK);
  EXPECT_EQ(reg.read().size(), all - 13u);
  EXPECT_FALSE(reg.get("Tallycalc3.Tallycalc33\\CLSID"));
  EXPECT_FALSE(reg.get("CLSID\\{AC0E9513-A174-4C78-962D-B56D60CA4E1E}\\InprocServer32"));
  EXPECT_TRUE(reg.get("Tallycalc.Tallycalc11\\CLSID"));
  for (const ServerLibrary& lib : libs_) ASSERT_EQ(lib.unregister_server(), S_OK);
  EXPECT_EQ(reg.read(),
            (RegistryEntries{{"Foreign.Thing\\CLSID", "{DDDDDDDD-0000-0000-0000-000000000001}"}}));
  try {
    create_object("Tallycalc3.Tallycalc33");
    FAIL();
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.number(), 429);
  }
}

TEST_F(Deliverables, TypeInformationListsEveryMember) {
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.prog_id());
    rt::Ref<IDispatch> obj = create_object(c.prog_id());
    const TypeLibrary* lib = nullptr;
    ASSERT_EQ(obj->get_type_info(&lib), S_OK);
    EXPECT_EQ(lib->name(), c.library);
    EXPECT_EQ(lib->class_name(), c.class_name);
    EXPECT_EQ(lib->interface_name(), std::string("_") + c.class_name);
    EXPECT_EQ(lib->version(), c.version);
    EXPECT_EQ(lib->locale(), 1033u);
    EXPECT_TRUE(lib->is_dual());
    if (c.iid) {
      EXPECT_EQ(format_guid(lib->iid()), c.iid);
    }

    const auto& m = lib->members();
    ASSERT_EQ(m.size(), 2 + c.methods->size());
    EXPECT_EQ(m[0].id, 0x40030000);
    EXPECT_EQ(m[0].kind, MemberKind::PropertyGet);
    EXPECT_EQ(m[0].name, c.app_member);
    EXPECT_EQ(m[1].id, 0x40030000);
    EXPECT_EQ(m[1].kind, MemberKind::PropertyPutRef);
    EXPECT_EQ(m[1].name, c.app_member);
    for (size_t i = 0; i < c.methods->size(); ++i) {
      EXPECT_EQ(lib->decode(m[2 + i].name), (*c.methods)[i].name);
      EXPECT_EQ(m[2 + i].id, (*c.methods)[i].id);
      EXPECT_EQ(m[2 + i].kind, MemberKind::Method);
      bool is_fileexist = std::string_view((*c.methods)[i].name) == "fileexist";
      EXPECT_EQ(m[2 + i].result, is_fileexist ? TypeKind::Boolean : TypeKind::Void);
      if (is_fileexist) {
        ASSERT_EQ(m[2 + i].params.size(), 1u);
        EXPECT_EQ(m[2 + i].params[0].name, "strpath");
        EXPECT_EQ(m[2 + i].params[0].type, TypeKind::String);
        EXPECT_TRUE(m[2 + i].params[0].by_ref);
      } else {
        EXPECT_TRUE(m[2 + i].params.empty());
      }
    }
  }
}

TEST_F(Deliverables, ChineseNamesAreStoredInGbk) {
  // 保存到新表 in code page 936.
  const std::string gbk = "\xB1\xA3\xB4\xE6\xB5\xBD\xD0\xC2\xB1\xED";
  struct Case {
    const char* prog_id;
    DispId id;
    std::string bytes;
  } cases[] = {{"Tallycalc3.Tallycalc33", 0x60030005, gbk},
               {"Tallycalc.Tallycalc11", 0x60030005, gbk},
               {"Tallycalc2.Tallycalc22", 0x60030005, gbk},
               {"Tallymerge3.Tallymerge33", 0x6003000A, gbk + "2"},
               {"Tallymerge.Tallymerge1", 0x6003000A, gbk + "2"},
               {"Tallymerge2.Tallymerge22", 0x6003000A, gbk + "2"}};
  for (const Case& c : cases) {
    rt::Ref<IDispatch> obj = create_object(c.prog_id);
    const TypeLibrary* lib = nullptr;
    ASSERT_EQ(obj->get_type_info(&lib), S_OK);
    const MemberInfo* m = lib->find(c.id, DISPATCH_METHOD);
    ASSERT_NE(m, nullptr) << c.prog_id;
    EXPECT_EQ(m->name, c.bytes) << c.prog_id;
  }
}

TEST_F(Deliverables, EveryMethodAnswersByNameAndById) {
  for (const ClassCase& c : kClasses) {
    rt::Ref<IDispatch> obj = create_object(c.prog_id());
    for (const Method& m : *c.methods) {
      SCOPED_TRACE(c.prog_id() + "." + m.name);
      std::string upper(m.name), lower(m.name);
      for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      for (const std::string& name : {std::string(m.name), upper, lower})
        EXPECT_EQ(id_of(*obj, name), m.id) << name;
    }
  }
}

TEST_F(Deliverables, ApplicationMemberTakesAnObjectByReference) {
  auto app = rt::make_ref<rt::Object>();
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.prog_id());
    rt::Ref<IDispatch> obj = create_object(c.prog_id());
    rt::Variant before = get_property(*obj, c.app_member);
    ASSERT_TRUE(before.is_object());
    EXPECT_FALSE(before.as_object());
    put_ref(*obj, c.app_member, rt::Variant(app));
    EXPECT_EQ(get_property(*obj, c.app_member).as_object(), app);
    // The name in the other case reaches the same member.
    EXPECT_EQ(get_property(*obj, c.app_member[0] == 'x' ? "XLAPP" : "xlapp").as_object(), app);
    try {
      put_ref(*obj, c.app_member, rt::Variant("not an object"));
      FAIL();
    } catch (const rt::Error& e) {
      EXPECT_EQ(e.number(), 13);
    }
    EXPECT_EQ(get_property(*obj, c.app_member).as_object(), app);
  }
  EXPECT_EQ(app->ref_count(), 1u);  // every class let go of it
}

TEST_F(Deliverables, LibraryCannotUnloadWhileAnObjectLives) {
  for (size_t i = 0; i < libs_.size(); ++i) {
    SCOPED_TRACE(kClasses[i].prog_id());
    EXPECT_EQ(libs_[i].can_unload_now(), S_OK);
    rt::Ref<IDispatch> obj = create_object(kClasses[i].prog_id());
    EXPECT_EQ(libs_[i].can_unload_now(), S_FALSE);
    rt::Ref<IDispatch> second = obj;
    obj = nullptr;
    EXPECT_EQ(libs_[i].can_unload_now(), S_FALSE);
    second = nullptr;
    EXPECT_EQ(libs_[i].can_unload_now(), S_OK);
  }
}

TEST_F(Deliverables, ClassObjectIsOnlyForTheLibrarysOwnClass) {
  void* out = nullptr;
  Guid other = *parse_guid("{AC0E9513-A174-4C78-962D-B56D60CA4E1E}");  // Tallycalc33's class
  EXPECT_EQ(libs_[0].get_class_object(other, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  ASSERT_EQ(libs_[3].get_class_object(other, IID_IClassFactory, &out), S_OK);
  adopt(static_cast<IClassFactory*>(out));
}

}  // namespace
}  // namespace tally::com
