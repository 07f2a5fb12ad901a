// The registry of object factories.
#include <gtest/gtest.h>

#include "AssertionProbe.h"
#include "Array.h"
#include "ObjectFactory.h"

namespace {

// The interfaces inherit IObject virtually, so a class that implements several of them would still
// have one IObject and one reference count.
class ISession : public virtual Zent::IObject {};
class IProcessor : public virtual Zent::IObject {};
class CSession : public ISession {};
class CProcessor : public IProcessor {};
// Supplies a class key that the first test tries to register under a taken name, and that the
// holder test then registers properly.
class CUnregistered : public ISession {};

// The returned pointer holds the new object's only reference, so the caller owns it.
Zent::CPtr<Zent::IObject> createSession() { return Zent::CPtr<Zent::IObject>(new CSession); }
Zent::CPtr<Zent::IObject> createProcessor() { return Zent::CPtr<Zent::IObject>(new CProcessor); }

// Registration fills two tables, one by name and one by class key. The assertion lines show the
// order of its checks: function not null (957), name not empty (958), name not taken (961), class
// not taken (965).
TEST(ObjectFactory, RegistersByNameAndByClassAndRejectsRepeats) {
  const Zent::ObjectClassKey sessionKey = Zent::GetObjectClassKey<CSession>();
  const Zent::ObjectClassKey processorKey = Zent::GetObjectClassKey<CProcessor>();
  EXPECT_NE(sessionKey, processorKey);
  Zent::RegisterCreateObjectFunction(createSession, sessionKey, L"MorphologyEngine.5");
  Zent::RegisterCreateObjectFunction(createProcessor, processorKey, L"MorphologyEngine.5.RecRequestProcessor");

  Zent::CreateObjectFunction create = nullptr;
  Zent::ObjectClassKey key = 0;
  ASSERT_TRUE(Zent::FindCreateObjectFunction(L"MorphologyEngine.5", create, key));
  EXPECT_EQ(key, sessionKey);
  Zent::CPtr<Zent::IObject> made = create();
  // One reference, the one held by made: nothing in the registry or the creator keeps the object
  // alive.
  EXPECT_EQ(made->GetRefCount(), 1);
  // IObject is a virtual base, and C++ allows no static_cast from a virtual base down to the
  // class, so the check has to be dynamic.
  EXPECT_NE(dynamic_cast<CSession*>(made.Get()), nullptr);

  // The function and key are acceptable here; only the repeated name fails, and it does so before
  // the class is recorded.
  EXPECT_EQ(ZentTest::FailedAssertion([&] {
              Zent::RegisterCreateObjectFunction(createSession, Zent::GetObjectClassKey<CUnregistered>(),
                                                 L"MorphologyEngine.5");
            }),
            "RegisterCreateObjectFunction (Zentile/Src/Zentile:961)");
  EXPECT_FALSE(Zent::IsObjectClassRegistered(Zent::GetObjectClassKey<CUnregistered>()))
      << "the failing step changed nothing";
  EXPECT_EQ(ZentTest::FailedAssertion(
                [&] { Zent::RegisterCreateObjectFunction(nullptr, 1, L"x"); }),
            "RegisterCreateObjectFunction (Zentile/Src/Zentile:957)");
  EXPECT_EQ(ZentTest::FailedAssertion(
                [&] { Zent::RegisterCreateObjectFunction(createSession, 1, L""); }),
            "RegisterCreateObjectFunction (Zentile/Src/Zentile:958)");
  // A taken class key fails after the name step, which stays done.
  EXPECT_EQ(ZentTest::FailedAssertion(
                [&] { Zent::RegisterCreateObjectFunction(createSession, sessionKey, L"Alias"); }),
            "RegisterCreateObjectFunction (Zentile/Src/Zentile:965)");
  EXPECT_TRUE(Zent::FindCreateObjectFunction(L"Alias", create, key));

  Zent::UnregisterCreateObjectFunction(12345);  // never registered: nothing changes
  EXPECT_TRUE(Zent::IsObjectClassRegistered(sessionKey));
  Zent::UnregisterCreateObjectFunction(sessionKey);
  EXPECT_FALSE(Zent::IsObjectClassRegistered(sessionKey));
  // Unregistering by key also removes the name recorded with the class. The other name, though it
  // begins with the same text, is matched as a whole and stays.
  EXPECT_FALSE(Zent::FindCreateObjectFunction(L"MorphologyEngine.5", create, key));
  EXPECT_TRUE(Zent::FindCreateObjectFunction(L"MorphologyEngine.5.RecRequestProcessor", create, key));
  Zent::UnregisterCreateObjectFunction(processorKey);
  // Key 1 was only used in calls that failed their first checks, so it has no entry and the call
  // does nothing.
  Zent::UnregisterCreateObjectFunction(1);
  // "Alias" joined the name table under the session key, but the class
  // entry never listed it, so unregistering the class leaves it behind.
  EXPECT_TRUE(Zent::FindCreateObjectFunction(L"Alias", create, key));
  EXPECT_EQ(key, sessionKey);
}

TEST(ObjectFactory, StaticHolderRegistersAndUnregisters) {
  const Zent::ObjectClassKey key = Zent::GetObjectClassKey<CUnregistered>();
  {
    // The holder ties a registration to its own lifetime: the constructor registers, and the end
    // of the block unregisters both the key and the name.
    Zent::CObjectFactoryRegistration holder(createSession, key, L"Holder.1");
    EXPECT_TRUE(Zent::IsObjectClassRegistered(key));
  }
  EXPECT_FALSE(Zent::IsObjectClassRegistered(key));
  Zent::CreateObjectFunction create;
  Zent::ObjectClassKey found;
  EXPECT_FALSE(Zent::FindCreateObjectFunction(L"Holder.1", create, found));
}

TEST(ObjectPointersInArrays, AddOneReferencePerCopyAndReleaseOnRemoval) {
  Zent::CPtr<ISession> session(new CSession);
  {
    Zent::CArray<Zent::CPtr<ISession> > a;
    // Twenty copies and session itself make 21 references, so the array's growth along the way
    // must not leave extra ones behind.
    for (int i = 0; i < 20; ++i) a.Add(session);
    EXPECT_EQ(session->GetRefCount(), 21);
    // Removes five elements from index 0: 15 copies and session remain, 16 in all.
    a.DeleteAt(0, 5);
    EXPECT_EQ(session->GetRefCount(), 16);
    // Growing from 15 to 30 elements fills the new places with null pointers, which refer to no
    // object.
    a.SetSize(30);
    EXPECT_TRUE(a[29].IsNull());
  }
  // Destroying the array released the remaining 15 copies.
  EXPECT_EQ(session->GetRefCount(), 1);
}

}  // namespace
