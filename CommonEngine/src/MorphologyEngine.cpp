/*
 * Keeps one morphology session and forwards start and stop to it. The constructor obtains the
 * session through create, and Init and Deinit assert that it is there. InitMorphologyEngine
 * chooses between them by whether any folders are given.
 */
#include "MorphologyEngine.h"

#include "Assert.h"

#define MORPHOLOGY_SOURCE "CommonEngine/src/MorphologyEngine"

MorphologyEngineHolder::MorphologyEngineHolder() : m_status(0), m_shortStatus(0) { create(); }

MorphologyEngineHolder::~MorphologyEngineHolder() { m_engine.Release(); }

bool MorphologyEngineHolder::create() {
  ZENT_ASSERT_AT(!m_engine, "create", MORPHOLOGY_SOURCE, 89);
  m_engine = CreateMorphoSession();
  // False when CreateMorphoSession gives an empty pointer, as the fallback does; the holder then
  // stays empty and must not be started.
  return !IsEmpty();
}

void MorphologyEngineHolder::Init(const Zent::CArray<Zent::CUnicodeString>& folders) {
  if (!m_engine) ZENT_ASSERT_FAIL_AT("Init", MORPHOLOGY_SOURCE, 40);
  m_status = 0;
  m_shortStatus = 0;
  m_engine->Init(folders);
}

void MorphologyEngineHolder::Deinit() {
  if (!m_engine) ZENT_ASSERT_FAIL_AT("Deinit", MORPHOLOGY_SOURCE, 48);
  m_engine->Deinit();
  m_status = 0;
  m_shortStatus = 0;
}

void InitMorphologyEngine(MorphologyEngineHolder& holder, const Zent::CArray<Zent::CUnicodeString>& folders) {
  ZENT_ASSERT_AT(!holder.IsEmpty(), "InitMorphologyEngine", MORPHOLOGY_SOURCE, __LINE__);
  if (folders.GetSize() > 0)
    holder.Init(folders);
  else
    holder.Deinit();
}
