// `tally members PROGID`: creates the class by its ProgID and lists the
// members of its default interface as its type information gives them.
#include <cstdio>
#include <ostream>

#include "host/command.h"
#include "platform/com/activation.h"
#include "platform/runtime/error.h"

namespace tally::host {

namespace {

std::string hex(uint32_t v, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%0*X", width, v);
  return buf;
}

// "(ByRef strpath As String) As Boolean" for a member with a signature.
std::string signature(const com::TypeLibrary& lib, const com::MemberInfo& m) {
  std::string s;
  if (m.kind == com::MemberKind::Method && !m.params.empty()) {
    s += "(";
    for (size_t i = 0; i < m.params.size(); ++i) {
      const com::ParamInfo& p = m.params[i];
      if (i) s += ", ";
      s += (p.by_ref ? "ByRef " : "ByVal ") + lib.decode(p.name) + " As " +
           std::string(com::type_kind_name(p.type));
    }
    s += ")";
  }
  if (m.kind == com::MemberKind::Method && m.result != com::TypeKind::Void)
    s += " As " + std::string(com::type_kind_name(m.result));
  return s;
}

int run_members(Context& ctx, std::span<const std::string> args) {
  if (args.size() != 1) {
    ctx.err << "usage: tally members PROGID\n";
    return 2;
  }
  rt::Ref<com::IDispatch> obj = com::create_object(args[0]);
  const com::TypeLibrary* lib = nullptr;
  if (com::failed(obj->get_type_info(&lib)) || !lib)
    throw rt::Error(rt::err::kNoSuchMember, args[0] + " gives no type information", {});
  ctx.out << "library " << lib->name() << ' ' << lib->version() << ' ' << format_guid(lib->libid())
          << " locale " << lib->locale() << ", class " << lib->class_name() << ' '
          << format_guid(lib->clsid()) << ", dual interface " << lib->interface_name() << ' '
          << format_guid(lib->iid()) << '\n';
  for (const com::MemberInfo& m : lib->members())
    ctx.out << hex(static_cast<uint32_t>(m.id), 8) << ' ' << com::member_kind_name(m.kind) << ' '
            << lib->decode(m.name) << signature(*lib, m) << '\n';
  return 0;
}

}  // namespace

const Command kMembersCommand{"members", "PROGID",
                              "create the class by ProgID and list its members "
                              "(dispatch id, kind, name)",
                              run_members};

}  // namespace tally::host
