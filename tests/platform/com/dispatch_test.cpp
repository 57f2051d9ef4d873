// The table-driven dispatch, on a small class of its own: calls by name and
// by id, arguments and their checks, and errors on their way to the caller.
#include "platform/com/dispatch.h"

#include <gtest/gtest.h>

#include "platform/com/client.h"
#include "platform/com/server.h"
#include "platform/runtime/error.h"

namespace tally::com {
namespace {

struct Probe {
  const rt::Variant& target() const { return target_; }
  void set_target(const rt::Variant& v) { target_ = v; }
  void run() { ++runs; }
  void fail() { throw rt::Error(1004, "the range is not there", ""); }
  void fail_with_source() { throw rt::Error(9, "Subscript out of range", "VBAProject"); }
  void crash() { throw std::logic_error("broken invariant"); }

  rt::Variant target_ = rt::Ref<rt::Object>();
  int runs = 0;
};

rt::Variant call_append(Probe&, std::span<ComVariant> args) {
  std::string s = args[0].get().as_string() + "!";
  args[0].target() = rt::Variant(s);
  return rt::Variant(args[1].get().as_bool());
}

constexpr Binding<Probe> kTable[] = {
    {0x40030000, MemberKind::PropertyGet, bind_get<Probe, &Probe::target>},
    {0x40030000, MemberKind::PropertyPutRef, bind_put<Probe, &Probe::set_target>},
    {0x60030000, MemberKind::Method, bind_sub<Probe, &Probe::run>},
    {0x60030001, MemberKind::Method, bind_sub<Probe, &Probe::fail>},
    {0x60030002, MemberKind::Method, bind_sub<Probe, &Probe::fail_with_source>},
    {0x60030003, MemberKind::Method, bind_sub<Probe, &Probe::crash>},
    {0x60030004, MemberKind::Method, call_append},
    // 0x60030005 is in the type information but has no binding.
};

TypeLibrary probe_library() {
  return TypeLibrary({"Probe3", "Probe33", guid("{11111111-2222-3333-4444-555555555555}"),
                      guid("{11111111-2222-3333-4444-666666666666}"),
                      guid("{11111111-2222-3333-4444-777777777777}"), 1, 0},
                     {{0x40030000, MemberKind::PropertyGet, "Target", TypeKind::Object},
                      {0x40030000,
                       MemberKind::PropertyPutRef,
                       "Target",
                       TypeKind::Void,
                       {{"RHS", TypeKind::Object, false}}},
                      {0x60030000, MemberKind::Method, "运行"},
                      {0x60030001, MemberKind::Method, "Fail"},
                      {0x60030002, MemberKind::Method, "FailWithSource"},
                      {0x60030003, MemberKind::Method, "Crash"},
                      {0x60030004,
                       MemberKind::Method,
                       "Append",
                       TypeKind::Boolean,
                       {{"text", TypeKind::String, true}, {"flag", TypeKind::Boolean, false}}},
                      {0x60030005, MemberKind::Method, "Unbound"}});
}

class DispatchTest : public ::testing::Test {
 protected:
  TypeLibrary lib_ = probe_library();
  Module module_;
  rt::Ref<TableDispatch<Probe>> obj_{new TableDispatch<Probe>(lib_, kTable, module_)};

  HResult raw(DispId id, InvokeFlags flags, DispParams params, ComVariant* result = nullptr) {
    excep_ = {};
    arg_err_ = 99;
    return obj_->invoke(id, 1033, flags, params, result, &excep_, &arg_err_);
  }
  ExcepInfo excep_;
  uint32_t arg_err_ = 0;
};

TEST_F(DispatchTest, NamesResolveInAnyCaseAndInChinese) {
  struct Case {
    std::string_view name;
    DispId id;
  } cases[] = {
      {"Target", 0x40030000}, {"TARGET", 0x40030000}, {"append", 0x60030004}, {"运行", 0x60030000}};
  for (const Case& c : cases) EXPECT_EQ(id_of(*obj_, c.name), c.id) << c.name;

  std::u16string unknown = u"Nope";
  DispId id = 0;
  EXPECT_EQ(obj_->get_ids_of_names(std::span(&unknown, 1), 1033, std::span(&id, 1)),
            DISP_E_UNKNOWNNAME);
  EXPECT_EQ(id, DISPID_UNKNOWN);
}

TEST_F(DispatchTest, ParameterNamesGetTheirPositions) {
  std::u16string names[] = {u"APPEND", u"Flag", u"text", u"other"};
  DispId ids[4] = {};
  EXPECT_EQ(obj_->get_ids_of_names(names, 1033, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], 0x60030004);
  EXPECT_EQ(ids[1], 1);
  EXPECT_EQ(ids[2], 0);
  EXPECT_EQ(ids[3], DISPID_UNKNOWN);
}

TEST_F(DispatchTest, PropertyTakesAnObjectByReferenceAndGivesItBack) {
  EXPECT_TRUE(get_property(*obj_, "Target").is_object());
  EXPECT_FALSE(get_property(*obj_, "Target").as_object());  // Nothing at first
  auto thing = rt::make_ref<rt::Object>();
  put_ref(*obj_, "target", rt::Variant(thing));
  EXPECT_EQ(get_property(*obj_, "TARGET").as_object(), thing);
  EXPECT_EQ(obj_->object().target_.as_object(), thing);

  // Set with a value that is no object, and a put without its named value.
  EXPECT_EQ(raw(0x40030000, DISPATCH_PROPERTYPUTREF,
                {{ComVariant(rt::Variant(3.0))}, {DISPID_PROPERTYPUT}}),
            DISP_E_TYPEMISMATCH);
  EXPECT_EQ(arg_err_, 0u);
  EXPECT_EQ(raw(0x40030000, DISPATCH_PROPERTYPUTREF, {{ComVariant(rt::Variant(thing))}, {}}),
            DISP_E_PARAMNOTFOUND);
  EXPECT_EQ(raw(0x40030000, DISPATCH_PROPERTYPUT,
                {{ComVariant(rt::Variant(thing))}, {DISPID_PROPERTYPUT}}),
            DISP_E_MEMBERNOTFOUND);
}

TEST_F(DispatchTest, MethodRunsByNameAndById) {
  call_method(*obj_, "运行");
  EXPECT_EQ(raw(0x60030000, DISPATCH_METHOD, {}), S_OK);
  EXPECT_EQ(obj_->object().runs, 2);
  EXPECT_EQ(raw(0x60030099, DISPATCH_METHOD, {}), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(raw(0x60030000, DISPATCH_PROPERTYPUTREF, {}), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(raw(0x60030000, DISPATCH_METHOD, {{ComVariant(rt::Variant(1.0))}, {}}),
            DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(obj_->object().runs, 2);
}

TEST_F(DispatchTest, ByReferenceArgumentWritesThroughAndResultComesBack) {
  rt::Variant text("abc");
  // Call order (text, flag) travels reversed: flag first.
  ComVariant result;
  EXPECT_EQ(raw(0x60030004, DISPATCH_METHOD,
                {{ComVariant(rt::Variant(true)), ComVariant::by_ref(text)}, {}}, &result),
            S_OK);
  EXPECT_EQ(text, rt::Variant("abc!"));
  EXPECT_EQ(result.get(), rt::Variant(true));

  // The same by name through the caller's helper, and by value: no write-back.
  rt::Variant kept("xy");
  EXPECT_EQ(call_method(*obj_, "Append", {ComVariant(kept), ComVariant(rt::Variant(false))}),
            rt::Variant(false));
  EXPECT_EQ(kept, rt::Variant("xy"));

  // Named arguments in any order.
  rt::Variant named("n");
  EXPECT_EQ(raw(0x60030004, DISPATCH_METHOD,
                {{ComVariant(rt::Variant(true)), ComVariant::by_ref(named)}, {1, 0}}),
            S_OK);
  EXPECT_EQ(named, rt::Variant("n!"));
}

TEST_F(DispatchTest, WrongArgumentsAreRefusedBeforeTheMemberRuns) {
  rt::Variant text("abc");
  // A number where the text goes: index 1 in the reversed list.
  EXPECT_EQ(raw(0x60030004, DISPATCH_METHOD,
                {{ComVariant(rt::Variant(true)), ComVariant(rt::Variant(2.0))}, {}}),
            DISP_E_TYPEMISMATCH);
  EXPECT_EQ(arg_err_, 1u);
  EXPECT_EQ(raw(0x60030004, DISPATCH_METHOD, {{ComVariant::by_ref(text)}, {}}),
            DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(raw(0x60030004, DISPATCH_METHOD,
                {{ComVariant(rt::Variant(true)), ComVariant::by_ref(text)}, {7, 0}}),
            DISP_E_PARAMNOTFOUND);
  EXPECT_EQ(text, rt::Variant("abc"));
}

TEST_F(DispatchTest, ErrorInAMemberReachesTheCallerWithNumberSourceAndDescription) {
  struct Case {
    DispId id;
    HResult scode;
    std::string_view source, description;
  } cases[] = {
      {0x60030001, hr(0x800A03EC), "Probe3.Probe33", "the range is not there"},
      {0x60030002, hr(0x800A0009), "VBAProject", "Subscript out of range"},
      {0x60030003, E_UNEXPECTED, "Probe3.Probe33", "broken invariant"},
      {0x60030005, hr(0x800A01B6), "Probe3.Probe33", "member without a binding: Unbound"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(raw(c.id, DISPATCH_METHOD, {}), DISP_E_EXCEPTION);
    EXPECT_EQ(excep_.scode, c.scode);
    EXPECT_EQ(excep_.source, c.source);
    EXPECT_EQ(excep_.description, c.description);
  }
  try {
    call_method(*obj_, "fail");
    FAIL();
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.number(), 1004);
    EXPECT_EQ(e.source(), "Probe3.Probe33");
    EXPECT_EQ(e.description(), "the range is not there");
  }
  try {
    call_method(*obj_, "nope");
    FAIL();
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.number(), 438);
  }
}

TEST_F(DispatchTest, AnswersForItsInterfacesOnly) {
  void* out = nullptr;
  for (const Guid& iid : {IID_IUnknown, IID_IDispatch, lib_.iid()}) {
    ASSERT_EQ(obj_->query_interface(iid, &out), S_OK);
    EXPECT_EQ(out, static_cast<IDispatch*>(obj_.get()));
    static_cast<IDispatch*>(out)->release();
  }
  EXPECT_EQ(obj_->query_interface(IID_IClassFactory, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(obj_->query_interface(lib_.clsid(), &out), E_NOINTERFACE);
  EXPECT_EQ(obj_->query_interface(IID_IDispatch, nullptr), E_POINTER);
  EXPECT_EQ(obj_->ref_count(), 1u);
}

TEST_F(DispatchTest, ObjectHoldsItsModuleWhileItLives) {
  EXPECT_FALSE(module_.can_unload());
  obj_ = nullptr;
  EXPECT_TRUE(module_.can_unload());
}

}  // namespace
}  // namespace tally::com
