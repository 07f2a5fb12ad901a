// The factory tables. Both live on the process heap, whatever allocator the
// registering thread has installed.
#include "ObjectFactory.h"

#include "Map.h"
#include "Singletons.h"

#define ZENTILE_SOURCE "Zentile/Src/Zentile"

namespace Zent {

namespace {

struct CFactoryByName {
  CreateObjectFunction create;
  ObjectClassKey key;
};

// The reverse entry: from a class key back to its names, so that unregistering can find what to
// remove from the name table.
struct CFactoryByClass {
  CUnicodeString name;
  CArray<CUnicodeString, ProcessHeap> furtherNames;
};

struct CKeyHash {
  // A key wider than 32 bits is cut here. Two keys may then share a hash, but Equal compares them
  // in full and keeps them apart.
  static unsigned int Hash(const ObjectClassKey& key) { return static_cast<unsigned int>(key); }
  static bool Equal(const ObjectClassKey& a, const ObjectClassKey& b) { return a == b; }
};

struct CFactoryTables {
  CFactoryTables() : byName(31), byClass(31) {}
  CMap<CUnicodeString, CFactoryByName, CDefaultHash<CUnicodeString>, ProcessHeap> byName;
  CMap<ObjectClassKey, CFactoryByClass, CKeyHash, ProcessHeap> byClass;
};

// Created by the first registration (during library load) and destroyed at
// unload, after the holders that registered.
CFactoryTables& tables() {
  // Built on first use, so registrations from other files' static objects work in any
  // initialization order.
  static CFactoryTables instance;
  return instance;
}

}  // namespace

void RegisterCreateObjectFunction(CreateObjectFunction create, ObjectClassKey key,
                                  const CUnicodeString& name) {
  CCriticalSectionLock lock(GetLibraryLock());
  CMemoryManagerSwitcher processHeap(0);
  CFactoryTables& t = tables();
  ZENT_ASSERT_AT(create != 0, "RegisterCreateObjectFunction", ZENTILE_SOURCE, 957);
  ZENT_ASSERT_AT(!name.IsEmpty(), "RegisterCreateObjectFunction", ZENTILE_SOURCE, 958);
  ZENT_ASSERT_AT(!t.byName.Has(name), "RegisterCreateObjectFunction", ZENTILE_SOURCE, 961);
  t.byName.Delete(name);
  // The two tables must stay in step: a name leads to function and key, and the key leads back to
  // the name.
  CFactoryByName byName = {create, key};
  t.byName.Add(name, byName);
  ZENT_ASSERT_AT(!t.byClass.Has(key), "RegisterCreateObjectFunction", ZENTILE_SOURCE, 965);
  t.byClass.Delete(key);
  CFactoryByClass byClass;
  byClass.name = name;
  t.byClass.Add(key, byClass);
}

void UnregisterCreateObjectFunction(ObjectClassKey key) {
  CCriticalSectionLock lock(GetLibraryLock());
  CMemoryManagerSwitcher processHeap(0);
  CFactoryTables& t = tables();
  int p = t.byClass.GetFirstPosition(key);
  // An unknown key is ignored, so a repeated call does nothing.
  if (p < 0) return;
  // A reference into byClass, not a copy. The names are therefore removed first and the class
  // entry last; deleting it earlier would leave the loop reading freed data.
  const CFactoryByClass& entry = t.byClass.GetValueAt(p);
  t.byName.Delete(entry.name);
  for (int i = 0; i < entry.furtherNames.GetSize(); ++i) t.byName.Delete(entry.furtherNames[i]);
  t.byClass.Delete(key);
}

bool FindCreateObjectFunction(const CUnicodeString& name, CreateObjectFunction& create,
                              ObjectClassKey& key) {
  CCriticalSectionLock lock(GetLibraryLock());
  CFactoryByName found;
  // On a miss, both output arguments keep their old values.
  if (!tables().byName.Lookup(name, found)) return false;
  create = found.create;
  key = found.key;
  return true;
}

bool IsObjectClassRegistered(ObjectClassKey key) {
  CCriticalSectionLock lock(GetLibraryLock());
  return tables().byClass.Has(key);
}

}  // namespace Zent
