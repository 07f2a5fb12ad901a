// The message list, the interface-language table and the resource base.
#include <gtest/gtest.h>

#include <cwchar>
#include <new>
#include <set>
#include <string>

#include "AssertionProbe.h"
#include "MessageNames.h"
#include "Zentile.h"

namespace {

TEST(MessageNames, FoundationIdentifiersAreRegisteredInOrderNewestFirst) {
  // The walk follows raw links between identifiers, so the list's lock is held until the test
  // ends.
  Zent::CCriticalSectionLock lock(Zent::GetMessageListLock());
  int count = 0;
  const Zent::CMessageName* last = 0;
  for (const Zent::CMessageName* m = Zent::GetFirstMessageName(); m; m = m->GetNext()) {
    ++count;
    last = m;
  }
  // A lower bound, because identifiers defined elsewhere in the test program may be linked in
  // front of these. It is an ASSERT since last is dereferenced below and would be null for an
  // empty list.
  ASSERT_GE(count, 38);
  // The list runs from the newest to the oldest: the first registered
  // foundation identifier is at the tail.
  EXPECT_STREQ(last->GetName(), L"ERR_CANT_LOAD_DLL");
  EXPECT_EQ(last->GetParameterCount(), 1);
  // GetPrevious steps towards newer identifiers, so this is the second one registered.
  EXPECT_STREQ(last->GetPrevious()->GetName(), L"ERR_RATIONAL_OVERFLOW");
  EXPECT_EQ(Zent::MSG_INTERNAL_ERROR_WITH_CODE.GetParameterCount(), 3);
  EXPECT_EQ(Zent::ERR_BAD_INI_FILE.GetParameterCount(), 2);
  EXPECT_EQ(Zent::MSG_ASSERTLASTERROR.GetParameterCount(), 5);
  EXPECT_STREQ(Zent::ERR_FILE_NOT_FOUND.GetName(), L"ERR_FILE_NOT_FOUND");
}

TEST(MessageNames, ConstructionLinksAtTheHeadAndDestructionUnlinks) {
  const Zent::CMessageName* before = Zent::GetFirstMessageName();
  // Raw storage lets the test end the life of A by hand while B is still linked to it. A plain
  // local would be destroyed a second time when the test returns.
  alignas(Zent::CMessageName) unsigned char storageA[sizeof(Zent::CMessageName)];
  Zent::CMessageName* a = new (storageA) Zent::CMessageName(L"TEST_A", 0);
  EXPECT_EQ(Zent::GetFirstMessageName(), a);
  {
    ZENT_MESSAGE(TEST_B, 2);
    EXPECT_EQ(Zent::GetFirstMessageName(), &TEST_B);
    EXPECT_STREQ(TEST_B.GetName(), L"TEST_B");
    a->~CMessageName();
    // B is the head and A is gone: B links straight to what came before A.
    EXPECT_EQ(Zent::GetFirstMessageName(), &TEST_B);
    EXPECT_EQ(TEST_B.GetNext(), before);
    EXPECT_EQ(TEST_B.GetPrevious(), nullptr);
    if (before) {
      EXPECT_EQ(before->GetPrevious(), &TEST_B);
    }
  }
  // B was destroyed with its block, which puts the old head back in place.
  EXPECT_EQ(Zent::GetFirstMessageName(), before);
  if (before) {
    EXPECT_EQ(before->GetPrevious(), nullptr);
  }
}

TEST(LanguageCodes, TableOfInterfaceLanguages) {
  // Codes 12, 30, 41 and 66 lie inside the accepted range but have no language: they give 0
  // without an assertion.
  struct {
    int code;
    LANGID id;
  } cases[] = {{0, 0x0409}, {1, 0x0419}, {12, 0}, {13, 0x0816}, {29, 0x040D}, {30, 0}, {35, 0x0C1A},
               {40, 0x042F}, {41, 0}, {63, 0x0412}, {64, 0x0804}, {65, 0x0404}, {66, 0}, {69, 0x041E}};
  for (auto c : cases) EXPECT_EQ(Zent::LanguageCodeToLANGID(c.code), c.id) << c.code;
  // Code 69 is the last one accepted, so 70 is the nearest failing value above; -1 covers the
  // lower end.
  for (int code : {70, 1000, -1})
    EXPECT_ASSERTION_AT(Zent::LanguageCodeToLANGID(code), L"Zentile/Src/ResourceInfo", 720);
}

TEST(ResourceBase, LanguageCodeNeedsInitializeAndTablesAreAbsent) {
  Zent::CResourceBase& base = Zent::GetResourceBase();
  EXPECT_EQ(&base, &Zent::GetResourceBase());
  EXPECT_EQ(Zent::FindLanguageCode(0), -1);
  EXPECT_ASSERTION(Zent::GetCurrentLanguageCode());
  base.Initialize();
  EXPECT_EQ(Zent::GetCurrentLanguageCode(), 0);
  Zent::SetCurrentLanguageCode(5);
  EXPECT_EQ(Zent::GetCurrentLanguageCode(), 5);
  // Reset forgets the selected language too: the getter asserts again, and the next Initialize
  // starts from 0, not from the 5 set above.
  base.Reset();
  EXPECT_FALSE(base.IsInitialized());
  EXPECT_ASSERTION(Zent::GetCurrentLanguageCode());
  base.Initialize();
  EXPECT_EQ(Zent::GetCurrentLanguageCode(), 0);
  base.Reset();
}

}  // namespace
