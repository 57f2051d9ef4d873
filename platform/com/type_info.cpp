#include "platform/com/type_info.h"

#include "platform/com/names.h"
#include "platform/runtime/text.h"

namespace tally::com {

std::string_view member_kind_name(MemberKind k) {
  switch (k) {
    case MemberKind::Method:
      return "method";
    case MemberKind::PropertyGet:
      return "propget";
    case MemberKind::PropertyPutRef:
      return "propputref";
  }
  return "?";
}

std::string_view type_kind_name(TypeKind t) {
  switch (t) {
    case TypeKind::Void:
      return "void";
    case TypeKind::Boolean:
      return "Boolean";
    case TypeKind::String:
      return "String";
    case TypeKind::Object:
      return "Object";
    case TypeKind::Variant:
      return "Variant";
  }
  return "?";
}

InvokeFlags invoke_flag(MemberKind k) {
  switch (k) {
    case MemberKind::Method:
      return DISPATCH_METHOD;
    case MemberKind::PropertyGet:
      return DISPATCH_PROPERTYGET;
    case MemberKind::PropertyPutRef:
      return DISPATCH_PROPERTYPUTREF;
  }
  return 0;
}

TypeLibrary::TypeLibrary(const LibraryIdentity& id, const std::vector<MemberDecl>& members)
    : name_(id.library),
      class_name_(id.class_name),
      libid_(id.libid),
      clsid_(id.clsid),
      iid_(id.iid),
      major_(id.major),
      minor_(id.minor) {
  members_.reserve(members.size());
  for (const MemberDecl& m : members) {
    MemberInfo info{m.id, m.kind, rt::to_codepage(m.name, kCodePage), {}, m.result};
    for (const MemberDecl::Param& p : m.params)
      info.params.push_back({rt::to_codepage(p.name, kCodePage), p.type, p.by_ref});
    members_.push_back(std::move(info));
  }
}

std::string TypeLibrary::version() const {
  return std::to_string(major_) + "." + std::to_string(minor_);
}

std::string TypeLibrary::decode(std::string_view stored) const {
  return rt::from_codepage(stored, kCodePage);
}

DispId TypeLibrary::find_id(std::u16string_view name) const {
  for (const MemberInfo& m : members_)
    if (names_equal(rt::to_utf16(decode(m.name)), name)) return m.id;
  return DISPID_UNKNOWN;
}

const MemberInfo* TypeLibrary::find(DispId id, InvokeFlags flags) const {
  for (const MemberInfo& m : members_)
    if (m.id == id && (flags & invoke_flag(m.kind))) return &m;
  return nullptr;
}

bool TypeLibrary::has_id(DispId id) const {
  for (const MemberInfo& m : members_)
    if (m.id == id) return true;
  return false;
}

}  // namespace tally::com
