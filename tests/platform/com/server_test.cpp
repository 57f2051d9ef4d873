// A library's server seen from inside the process: registration keys, the
// class factory and the unload rule; then creation and binding from outside.
#include "platform/com/server.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/com/activation.h"
#include "platform/com/error_info.h"
#include "platform/com/registry.h"
#include "platform/runtime/error.h"
#include "scratch_dir.h"
#include "tests/support/error_of.h"

namespace tally::com {
namespace {

using testing::ScratchDir;

struct Empty {
  const rt::Variant& app() const { return app_; }
  void set_app(const rt::Variant& v) { app_ = v; }
  rt::Variant app_ = rt::Ref<rt::Object>();
};
constexpr Binding<Empty> kEmptyTable[] = {
    {0x40030000, MemberKind::PropertyGet, bind_get<Empty, &Empty::app>},
};

TypeLibrary sample_library() {
  return TypeLibrary({"Sample3", "Sample33", guid("{AAAAAAAA-0000-0000-0000-000000000001}"),
                      guid("{AAAAAAAA-0000-0000-0000-000000000002}"),
                      guid("{AAAAAAAA-0000-0000-0000-000000000003}"), 3, 0},
                     {{0x40030000, MemberKind::PropertyGet, "App", TypeKind::Object}});
}

TEST(Server, RegistrationWritesItsKeysAndUnregistrationRemovesExactlyThem) {
  ScratchDir scratch;
  Registry reg = Registry::current();
  reg.set({{"Other.Other1\\CLSID", "{BBBBBBBB-0000-0000-0000-000000000001}"},
           {"CLSID\\{BBBBBBBB-0000-0000-0000-000000000001}", "Other.Other1"}});
  InprocServer server(sample_library(), &create_table_object<Empty, kEmptyTable>);
  ASSERT_EQ(server.register_server("/opt/lib/Sample3.so"), S_OK);

  RegistryEntries expected = {
      {"Other.Other1\\CLSID", "{BBBBBBBB-0000-0000-0000-000000000001}"},
      {"CLSID\\{BBBBBBBB-0000-0000-0000-000000000001}", "Other.Other1"},
      {"Sample3.Sample33", "Sample3.Sample33"},
      {"Sample3.Sample33\\CLSID", "{AAAAAAAA-0000-0000-0000-000000000002}"},
      {"CLSID\\{AAAAAAAA-0000-0000-0000-000000000002}", "Sample3.Sample33"},
      {"CLSID\\{AAAAAAAA-0000-0000-0000-000000000002}\\InprocServer32", "/opt/lib/Sample3.so"},
      {"CLSID\\{AAAAAAAA-0000-0000-0000-000000000002}\\ProgID", "Sample3.Sample33"},
      {"CLSID\\{AAAAAAAA-0000-0000-0000-000000000002}\\TypeLib",
       "{AAAAAAAA-0000-0000-0000-000000000001}"},
      {"CLSID\\{AAAAAAAA-0000-0000-0000-000000000002}\\Version", "3.0"},
      {"Interface\\{AAAAAAAA-0000-0000-0000-000000000003}", "_Sample33"},
      {"Interface\\{AAAAAAAA-0000-0000-0000-000000000003}\\TypeLib",
       "{AAAAAAAA-0000-0000-0000-000000000001}"},
      {"Interface\\{AAAAAAAA-0000-0000-0000-000000000003}\\TypeLib\\Version", "3.0"},
      {"TypeLib\\{AAAAAAAA-0000-0000-0000-000000000001}\\3.0", "Sample3"},
      {"TypeLib\\{AAAAAAAA-0000-0000-0000-000000000001}\\3.0\\409\\linux", "/opt/lib/Sample3.so"},
      {"TypeLib\\{AAAAAAAA-0000-0000-0000-000000000001}\\3.0\\FLAGS", "0"},
  };
  EXPECT_EQ(reg.read(), expected);

  ASSERT_EQ(server.unregister_server(), S_OK);
  RegistryEntries left = {
      {"Other.Other1\\CLSID", "{BBBBBBBB-0000-0000-0000-000000000001}"},
      {"CLSID\\{BBBBBBBB-0000-0000-0000-000000000001}", "Other.Other1"},
  };
  EXPECT_EQ(reg.read(), left);
}

TEST(Server, FailedRegistrationSaysWhy) {
  ScratchDir scratch;
  std::ofstream(scratch.dir() / "plain") << "x";
  set_registry_path(scratch.dir() / "plain" / "registry");
  InprocServer server(sample_library(), &create_table_object<Empty, kEmptyTable>);
  EXPECT_EQ(server.register_server("/x.so"), SELFREG_E_CLASS);
  auto info = take_error_info();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->scode, hr(0x800A004B));  // error 75
  EXPECT_EQ(info->source, "Sample3.Sample33");
  EXPECT_NE(info->description.find("plain"), std::string::npos) << info->description;
  EXPECT_FALSE(take_error_info());
}

TEST(Server, FactoryMakesObjectsAndTheLibraryStaysWhileAnyLives) {
  InprocServer server(sample_library(), &create_table_object<Empty, kEmptyTable>);
  const TypeLibrary& lib = server.type_library();
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(server.get_class_object(lib.iid(), IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(server.can_unload_now(), S_OK);

  ASSERT_EQ(server.get_class_object(lib.clsid(), IID_IClassFactory, &out), S_OK);
  rt::Ref<IClassFactory> factory = adopt(static_cast<IClassFactory*>(out));
  EXPECT_EQ(server.can_unload_now(), S_FALSE);

  EXPECT_EQ(factory->create_instance(factory.get(), IID_IDispatch, &out), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(factory->create_instance(nullptr, IID_IClassFactory, &out), E_NOINTERFACE);
  ASSERT_EQ(factory->create_instance(nullptr, lib.iid(), &out), S_OK);
  rt::Ref<IDispatch> obj = adopt(static_cast<IDispatch*>(out));
  EXPECT_EQ(obj->ref_count(), 1u);

  factory->lock_server(true);
  factory = nullptr;
  EXPECT_EQ(server.can_unload_now(), S_FALSE);
  obj = nullptr;
  EXPECT_EQ(server.can_unload_now(), S_FALSE);  // still locked
  server.module().lock(false);
  EXPECT_EQ(server.can_unload_now(), S_OK);
}

using ::tally::testing_support::error_of;

TEST(Activation, CreateObjectFailsWith429AtEveryStep) {
  ScratchDir scratch;
  Registry reg = Registry::current();
  reg.set({{"Bad.Guid\\CLSID", "not-a-guid"},
           {"No.Path\\CLSID", "{CCCCCCCC-0000-0000-0000-000000000001}"},
           {"Gone.Lib\\CLSID", "{CCCCCCCC-0000-0000-0000-000000000002}"},
           {"CLSID\\{CCCCCCCC-0000-0000-0000-000000000002}\\InprocServer32",
            (scratch.dir() / "missing.so").string()}});
  struct Case {
    const char* prog_id;
    const char* says;
  } cases[] = {{"Never.Registered", "not registered"},
               {"Bad.Guid", "malformed"},
               {"No.Path", "names no library"},
               {"Gone.Lib", "missing.so"}};
  for (const Case& c : cases) {
    std::string description;
    EXPECT_EQ(error_of([&] { create_object(c.prog_id); }, &description), 429) << c.prog_id;
    EXPECT_NE(description.find("ActiveX component can't create object"), std::string::npos);
    EXPECT_NE(description.find(c.says), std::string::npos) << description;
  }
}

TEST(Activation, GetObjectFindsOnlyARunningApplication) {
  EXPECT_EQ(error_of([] { get_object("", "excel.application"); }), 429);
  auto app = rt::make_ref<rt::Object>();
  uint32_t cookie = register_running("excel.application", app);
  EXPECT_EQ(get_object("", "Excel.Application"), app);
  EXPECT_EQ(app->ref_count(), 2u);  // the table holds it
  EXPECT_EQ(error_of([] { get_object("", "word.application"); }), 429);
  EXPECT_EQ(error_of([] { get_object("/tmp/book.xlsx", "excel.application"); }), 432);

  auto newer = rt::make_ref<rt::Object>();
  uint32_t second = register_running("EXCEL.APPLICATION", newer);
  EXPECT_EQ(get_object("", "excel.application"), newer);
  revoke_running(second);
  EXPECT_EQ(get_object("", "excel.application"), app);
  revoke_running(cookie);
  EXPECT_EQ(app->ref_count(), 1u);
  EXPECT_EQ(error_of([] { get_object("", "excel.application"); }), 429);
}

}  // namespace
}  // namespace tally::com
