/*
 * Turns a refused call from Java into a CRefusedCall whose text gives the cause. RefuseNull,
 * RefuseHandle and a failed RequireIndex compose that text and end in Refuse, which throws the
 * exception by pointer from the heap. InterfaceName supplies readable type names from a
 * process-wide list that grows under a lock.
 */
#include "Refusal.h"

#include <cxxabi.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>

#include "Sync.h"
#include "ZentString.h"

namespace JniCppSupport {

CRefusedCall::~CRefusedCall() {}

Zent::CUnicodeString CRefusedCall::GetErrorText() const { return Zent::CUnicodeString(L"Refused: ") + m_what; }

void Refuse(const Zent::CUnicodeString& what) { throw new CRefusedCall(what); }

void RefuseNull(const char* kind) { Refuse(Zent::CUnicodeString(L"a null ") + Zent::CUnicodeString(kind, -1, 1252)); }

void RefuseHandle(const char* kind, long long handle) {
  char text[128];
  std::snprintf(text, sizeof text, "%s handle 0x%llx is unknown or no longer valid", kind,
                static_cast<unsigned long long>(handle));
  Refuse(Zent::CUnicodeString(text, -1, 1252));
}

void RequireIndex(long long index, long long count, const char* what) {
  if (index >= 0 && index < count) return;
  char text[160];
  // Index 5 with count 5 reads "index 5 outside 0..4"; with count 0 the range would come out as
  // 0..-1, hence the second wording.
  if (count > 0)
    std::snprintf(text, sizeof text, "index %lld outside 0..%lld of %s", index, count - 1, what);
  else
    std::snprintf(text, sizeof text, "index %lld of %s, which are none", index, what);
  Refuse(Zent::CUnicodeString(text, -1, 1252));
}

namespace {

struct CKnownName {
  const std::type_info* type;
  char* name;
  CKnownName* next;
};

}  // namespace

const char* InterfaceName(const std::type_info& type) {
  // Demangled once per type and kept, on the C heap: a native may refuse
  // while a private memory manager is current.
  static Zent::CCriticalSection lock;
  static CKnownName* known = 0;
  // Held over the search and the insert, so that two threads asking for a new type do not both add
  // it. Nodes are not freed once listed, so a returned name stays valid.
  Zent::CCriticalSectionLock held(lock);
  for (CKnownName* k = known; k; k = k->next)
    if (*k->type == type) return k->name;
  int status = 0;
  char* full = abi::__cxa_demangle(type.name(), 0, 0, &status);
  const char* shown = status == 0 && full ? full : type.name();
  // The namespace says nothing to the Java caller.
  for (const char* p = shown; *p; ++p)
    if (p[0] == ':' && p[1] == ':') shown = p + 2;
  CKnownName* made = static_cast<CKnownName*>(malloc(sizeof(CKnownName)));
  char* name = static_cast<char*>(malloc(strlen(shown) + 1));
  if (!made || !name) {
    free(made);
    free(name);
    free(full);
    return "engine object";
  }
  // shown may point into full, so the copy has to come before the free.
  strcpy(name, shown);
  free(full);
  made->type = &type;
  made->name = name;
  made->next = known;
  known = made;
  return name;
}

}  // namespace JniCppSupport
