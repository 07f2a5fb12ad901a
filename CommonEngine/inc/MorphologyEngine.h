// The translator's hold on the morphology engine session: created with the
// translator, started with the morphology data folders, stopped when there
// are none.
#ifndef COMMONENGINE_MORPHOLOGYENGINE_H
#define COMMONENGINE_MORPHOLOGYENGINE_H

#include "MorphologyServices.h"

class MorphologyEngineHolder {
 public:
  MorphologyEngineHolder();
  // Releases the session without stopping it.
  ~MorphologyEngineHolder();

  bool create();
  void Init(const Zent::CArray<Zent::CUnicodeString>& folders);
  void Deinit();
  bool IsEmpty() const { return !m_engine; }
  Morphology::IEngine* GetEngine() const { return m_engine.Get(); }
  // Puts another session in place of the held one: tests hand in a double.
  void Replace(const Zent::CPtr<Morphology::IEngine>& engine) { m_engine = engine; }

  DWORD GetStatus() const { return m_status; }
  WORD GetShortStatus() const { return m_shortStatus; }

 private:
  MorphologyEngineHolder(const MorphologyEngineHolder&);
  MorphologyEngineHolder& operator=(const MorphologyEngineHolder&);

  Zent::CPtr<Morphology::IEngine> m_engine;
  DWORD m_status;
  WORD m_shortStatus;
};

// What the translator does with the folders the application hands over:
// Init with a non-empty list, Deinit with an empty one.
void InitMorphologyEngine(MorphologyEngineHolder& holder, const Zent::CArray<Zent::CUnicodeString>& folders);

#endif
