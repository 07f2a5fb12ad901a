// The process-wide registry of object factories: a component registers,
// under a name and under the identity of its implementing class, a function
// that creates a new instance. Creation by name is not offered.
#ifndef ZENTILE_OBJECTFACTORY_H
#define ZENTILE_OBJECTFACTORY_H

#include <typeinfo>

#include "Object.h"
#include "UnicodeString.h"

namespace Zent {

// Returns a new instance held once (count 1).
typedef CPtr<IObject> (*CreateObjectFunction)();
// One pointer-sized value unique per implementing class.
typedef UINT_PTR ObjectClassKey;

template <class T>
ObjectClassKey GetObjectClassKey() {
  return reinterpret_cast<ObjectClassKey>(&typeid(T));
}

// Asserts a function, a name, and that neither the name nor the key is taken.
void RegisterCreateObjectFunction(CreateObjectFunction create, ObjectClassKey key,
                                  const CUnicodeString& name);
// Removes the key's names and the key; an unknown key does nothing.
void UnregisterCreateObjectFunction(ObjectClassKey key);

// What the registry holds, for tests and diagnostics.
bool FindCreateObjectFunction(const CUnicodeString& name, CreateObjectFunction& create,
                              ObjectClassKey& key);
bool IsObjectClassRegistered(ObjectClassKey key);

// A component's static holder: registers at load, unregisters at unload.
class CObjectFactoryRegistration {
 public:
  CObjectFactoryRegistration(CreateObjectFunction create, ObjectClassKey key, const wchar_t* name)
      : m_key(key), m_name(name) {
    RegisterCreateObjectFunction(create, key, m_name);
  }
  ~CObjectFactoryRegistration() {
    UnregisterCreateObjectFunction(m_key);
    m_name.Empty();
  }

 private:
  CObjectFactoryRegistration(const CObjectFactoryRegistration&);
  CObjectFactoryRegistration& operator=(const CObjectFactoryRegistration&);
  ObjectClassKey m_key;
  CUnicodeString m_name;
};

}  // namespace Zent

#endif
