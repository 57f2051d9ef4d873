#pragma once
// Type information of a component library: its name, version, locale and
// identity, the one creatable class and its dual default interface with each
// member's dispatch id, kind and parameters. Member and parameter names are
// held as bytes in the library's code page, the way a type library stores
// them; name look-ups decode them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/com_variant.h"
#include "platform/com/guid.h"

namespace tally::com {

enum class MemberKind : uint8_t { Method, PropertyGet, PropertyPutRef };
// The value types these interfaces use.
enum class TypeKind : uint8_t { Void, Boolean, String, Object, Variant };

std::string_view member_kind_name(MemberKind k);  // "method", "propget", "propputref"
std::string_view type_kind_name(TypeKind t);      // "void", "Boolean", …
// The invoke flag that reaches a member of this kind.
InvokeFlags invoke_flag(MemberKind k);

struct ParamInfo {
  std::string name;  // in the library's code page
  TypeKind type = TypeKind::Variant;
  bool by_ref = false;
};

struct MemberInfo {
  DispId id = DISPID_UNKNOWN;
  MemberKind kind = MemberKind::Method;
  std::string name;  // in the library's code page
  std::vector<ParamInfo> params;
  TypeKind result = TypeKind::Void;
};

// How a library's source describes a member: names in UTF-8.
struct MemberDecl {
  DispId id;
  MemberKind kind;
  std::string_view name;
  TypeKind result = TypeKind::Void;
  struct Param {
    std::string_view name;
    TypeKind type;
    bool by_ref;
  };
  std::vector<Param> params = {};
};

struct LibraryIdentity {
  std::string_view library;     // type library name, first part of the ProgID
  std::string_view class_name;  // the creatable class, second part of the ProgID
  Guid libid;
  Guid clsid;
  Guid iid;
  uint16_t major = 1;
  uint16_t minor = 0;
};

class TypeLibrary {
 public:
  static constexpr uint32_t kLocale = 1033;
  static constexpr int kCodePage = 936;

  // Encodes every name into the code page; a name it cannot hold raises.
  TypeLibrary(const LibraryIdentity& id, const std::vector<MemberDecl>& members);

  const std::string& name() const { return name_; }
  const std::string& class_name() const { return class_name_; }
  std::string interface_name() const { return "_" + class_name_; }
  std::string prog_id() const { return name_ + "." + class_name_; }
  std::string version() const;  // "1.0"
  uint16_t major() const { return major_; }
  uint16_t minor() const { return minor_; }
  uint32_t locale() const { return kLocale; }
  int code_page() const { return kCodePage; }
  const Guid& libid() const { return libid_; }
  const Guid& clsid() const { return clsid_; }
  const Guid& iid() const { return iid_; }
  // Every default interface here is dual.
  bool is_dual() const { return true; }
  const std::vector<MemberInfo>& members() const { return members_; }

  // A stored name (member or parameter) as UTF-8.
  std::string decode(std::string_view stored) const;
  // The dispatch id of the member called `name` in any case; DISPID_UNKNOWN
  // when there is none.
  DispId find_id(std::u16string_view name) const;
  // The member with `id` reached by `flags`; null when none is.
  const MemberInfo* find(DispId id, InvokeFlags flags) const;
  // Whether any member has `id`, whatever its kind.
  bool has_id(DispId id) const;

 private:
  std::string name_;
  std::string class_name_;
  Guid libid_, clsid_, iid_;
  uint16_t major_, minor_;
  std::vector<MemberInfo> members_;
};

}  // namespace tally::com
