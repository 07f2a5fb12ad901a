// Natives of CCardData$ICardDataNative, CCardWord$ICardWordNative and
// CCardBlock$ICardBlockNative: a card read word by word and block by block.
// The handles name one build of a card document's card; each is found
// again in a live document's card of that build at every use.
#include "ICardData.h"
#include "NativeSupport.h"
#include "Refusal.h"
#include "ViewHandles.h"

using namespace JniCppSupport;
using TavimoNamespace::ICardBlock;
using TavimoNamespace::ICardData;
using TavimoNamespace::ICardWord;

// Three Java classes share this source, and names such as BlockCount and Rect occur in more than
// one. The class part of the macro is what keeps the exported functions apart.
#define CARD_DATA_NATIVE(type, name) ENGINE_NATIVE(type, CCardData_00024ICardDataNative, name)
#define CARD_WORD_NATIVE(type, name) ENGINE_NATIVE(type, CCardWord_00024ICardWordNative, name)
#define CARD_BLOCK_NATIVE(type, name) ENGINE_NATIVE(type, CCardBlock_00024ICardBlockNative, name)

namespace {

// Attribute numbers: one bit each of a 32-bit set.
const int attributeCount = 32;

// These three are the only way from a handle to an object here. Call them inside a NativeBody, as
// the natives do, and do not keep the pointer beyond the call: the card may be built anew, and the
// handle has to be resolved again then.
ICardData* card(jlong handle) { return CViewHandles::GetInstance().ResolveCardData(handle); }
ICardWord* word(jlong handle) { return CViewHandles::GetInstance().ResolveWord(handle); }
ICardBlock* block(jlong handle) { return CViewHandles::GetInstance().ResolveBlock(handle); }

// Takes a callable instead of a number, so that resolving the handle and asking the engine both
// happen inside NativeBody. A plain argument would be worked out before NativeBody was entered,
// and an exception from it would escape into Java.
template <class Value>
jint integer(JNIEnv* env, const Value& value) {
  return NativeBody<jint>(env, [&] { return static_cast<jint>(value()); });
}

jobject rect(JNIEnv* env, const TavimoNamespace::CRect& r) { return CTypeConverter(env).ToJavaRect(r); }

}  // namespace

CARD_DATA_NATIVE(jint, WordCount)(JNIEnv* env, jclass, jlong h) {
  return integer(env, [&] { return card(h)->WordCount(); });
}
CARD_DATA_NATIVE(jint, BlockCount)(JNIEnv* env, jclass, jlong h) {
  return integer(env, [&] { return card(h)->BlockCount(); });
}
CARD_DATA_NATIVE(jlong, Word)(JNIEnv* env, jclass, jlong h, jint index) {
  // The card's handle and the index go to CViewHandles unresolved, since the new handle has to
  // name the card's build and the place in it, not an object in memory. Block below works in the
  // same way.
  return NativeBody<jlong>(env, [&] { return CViewHandles::GetInstance().HandWord(h, index); });
}
CARD_DATA_NATIVE(jlong, Block)(JNIEnv* env, jclass, jlong h, jint index) {
  return NativeBody<jlong>(env, [&] { return CViewHandles::GetInstance().HandBlock(h, index); });
}
CARD_DATA_NATIVE(jint, GetMultimediaType)(JNIEnv* env, jclass, jlong h, jstring fileName) {
  return integer(env, [&] {
    // The card is looked up before the file name is converted, so a stale handle is met before any
    // work on the string.
    ICardData* data = card(h);
    return data->GetMultimediaType(CTypeConverter(env).ToUnicodeString(fileName));
  });
}

CARD_WORD_NATIVE(jstring, Text)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jstring>(env, [&] { return CTypeConverter(env).ToJavaString(word(h)->Text()); });
}
CARD_WORD_NATIVE(jint, FirstBlock)(JNIEnv* env, jclass, jlong h) {
  return integer(env, [&] { return word(h)->FirstBlock(); });
}
CARD_WORD_NATIVE(jint, BlockCount)(JNIEnv* env, jclass, jlong h) {
  return integer(env, [&] { return word(h)->BlockCount(); });
}
CARD_WORD_NATIVE(jobject, Rect)(JNIEnv* env, jclass, jlong h) {
  // The rectangle is turned into a Java object at once, so Java holds a copy that does not follow
  // later changes of the layout.
  return NativeBody<jobject>(env, [&] { return rect(env, word(h)->Rect()); });
}

CARD_BLOCK_NATIVE(jint, Attributes)(JNIEnv* env, jclass, jlong h) {
  // The engine returns a pointer to the set, hence the dereference. Java has no unsigned int, so a
  // set with bit 31 arrives there as a negative number; its bits are to be tested with masks and
  // not by comparing sizes.
  return integer(env, [&] { return *block(h)->Attributes(); });
}
CARD_BLOCK_NATIVE(jboolean, HasAnyAttribute)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jboolean>(env, [&] { return JavaBool(*block(h)->Attributes() != 0); });
}
CARD_BLOCK_NATIVE(jboolean, IsNewAttribute)(JNIEnv* env, jclass, jlong h, jint attribute) {
  return NativeBody<jboolean>(env, [&] {
    ICardBlock* b = block(h);
    // Only 0 to 31 name a bit of the set. The check stands after the lookup of the block and
    // before the engine call, so a stale handle is met first and a refused number does not reach
    // the block.
    RequireIndex(attribute, attributeCount, "block attributes");
    return JavaBool(b->IsNewAttribute(attribute));
  });
}
CARD_BLOCK_NATIVE(jint, GetNewAttributes)(JNIEnv* env, jclass, jlong h) {
  // The whole set in one number; IsNewAttribute asks about a single attribute by its number, not
  // by a mask.
  return integer(env, [&] { return *block(h)->GetNewAttributes(); });
}
CARD_BLOCK_NATIVE(jint, Length)(JNIEnv* env, jclass, jlong h) {
  return integer(env, [&] { return block(h)->Length(); });
}
CARD_BLOCK_NATIVE(jint, Margin)(JNIEnv* env, jclass, jlong h) {
  return integer(env, [&] { return block(h)->Margin(); });
}
CARD_BLOCK_NATIVE(jint, Color)(JNIEnv* env, jclass, jlong h) {
  return integer(env, [&] { return block(h)->Color(); });
}
CARD_BLOCK_NATIVE(jint, BackgroundColor)(JNIEnv* env, jclass, jlong h) {
  return integer(env, [&] { return block(h)->BackgroundColor(); });
}
CARD_BLOCK_NATIVE(jstring, StringInfo)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jstring>(env, [&] { return CTypeConverter(env).ToJavaString(block(h)->StringInfo()); });
}
CARD_BLOCK_NATIVE(jint, Language)(JNIEnv* env, jclass, jlong h) {
  return integer(env, [&] { return static_cast<unsigned int>(block(h)->Language()); });
}
CARD_BLOCK_NATIVE(jobject, Rect)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jobject>(env, [&] { return rect(env, block(h)->Rect()); });
}
CARD_BLOCK_NATIVE(jobject, BackgroundRect)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jobject>(env, [&] {
    ICardBlock* b = block(h);
    // A copy, so moving its left edge leaves the block's own rectangle as it was. With left 10,
    // right 50 and an offset of 4 the result runs from 14 to 50: the right edge stays and the
    // width shrinks.
    TavimoNamespace::CRect r = b->Rect();
    r.left += b->BackgroundLeftOffset();
    return rect(env, r);
  });
}
CARD_BLOCK_NATIVE(jint, BackgroundLeftOffset)(JNIEnv* env, jclass, jlong h) {
  return integer(env, [&] { return block(h)->BackgroundLeftOffset(); });
}
CARD_BLOCK_NATIVE(void, SetBackgroundLeftOffset)(JNIEnv* env, jclass, jlong h, jint offset) {
  // The offset is set on the block itself, and BackgroundRect asks the block for its offset at
  // each call instead of keeping a rectangle.
  NativeBody<void>(env, [&] { block(h)->SetBackgroundLeftOffset(offset); });
}
