// The input session: the composition over the core engine, made by the input
// shell handle through the factory registered when the library loads. It
// derives from CVordaCoreEngine and answers the handle through
// i_inputShellImpl.
//
// Taking over an operation of engine/input_shell_ops.def. Every operation of
// the list answers its "no session" result (the list's last column) from
// t_inputShellImplDefaults, generated from the list, until VordaInputShellImpl
// declares it itself: copy the operation's signature from i_inputShellImpl
// into the class below with `override` (the compiler then checks it against
// the list) and define it in the session's sources. Nothing else changes.
// Two notes:
//  - an operation with overloads (Compose, LearnWord): declaring one hides
//    the others for calls made through VordaInputShellImpl itself; add
//    `using t_inputShellImplDefaults::Compose;` while the rest still answer
//    their defaults;
//  - an operation whose name and parameters are also a core-engine member's
//    (SetKeyboardType, GetCandidateProbableNum, GetFirstCandBeforeCaAdjust,
//    DecideAddressType, ClearWriteBackTime, ...): inside the session call
//    the engine's as CVordaCoreEngine::Name(...), never unqualified.
#pragma once

#include "engine/core_engine.h"
#include "engine/vorda_input_shell.h"
#include "engine/word_buffer.h"
#include "runtime/comp_info.h"
#include "runtime/types.h"

// Every operation of the list with its "no session" answer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
class t_inputShellImplDefaults : public i_inputShellImpl {
 public:
#define VD_SHELL_OP(R, NAME, IMPL, PARAMS, ARGS, NOIMPL) \
  R IMPL PARAMS override { return NOIMPL; }
#define VD_SHELL_VOID(NAME, IMPL, PARAMS, ARGS) \
  void IMPL PARAMS override {}
#include "engine/input_shell_ops.def"
#undef VD_SHELL_OP
#undef VD_SHELL_VOID
};
#pragma GCC diagnostic pop

class VordaInputShellImpl : public CVordaCoreEngine, public t_inputShellImplDefaults {
 public:
  // The shell's page size before the settings say otherwise.
  static constexpr int sc_nInitialPageSize = 32;

  // The engine over the two folders (zero-terminated); the page size
  // (kept within the settings' bounds) and pinyin input activated. A failed
  // activation still makes the session: it answers with empty pages until
  // an input type activates.
  VordaInputShellImpl(const u16* systemFolder, const u16* userFolder);
  // Releases the session when Release has not run.
  ~VordaInputShellImpl() override;

  // Makes a session for the handle (the registered factory).
  static i_inputShellImpl* Make(const u16* systemFolder, const u16* userFolder);

  // Re-applies the stored input type, then the stored keyboard.
  int Init() override;
  // Saves the user dictionaries, then deactivates input types 0, 4 and 1 in
  // that order. A second call does nothing.
  void Release() override;
  // Stores the type and resets the committed word; activates the type. 0,
  // or -1 when activation failed (the type stays stored).
  int SetInputType(InputType type) override;
  // Stores the keyboard, clears the engine's key map and sets the engine's
  // keyboard. 0.
  int SetKeyboardType(EKeyboardType keyboard) override;
  // The engine's hand-writing flag.
  void SetIsHW(bool on) override;
  // States 0 and 1 activate that input type (-1 when it fails); 0 otherwise.
  int SetSuperKeyboardState(u32 state, bool on) override;
  // The engine's double-pinyin scheme.
  void SelectDoubleInputScheme(int scheme) override;
  // The engine's version text (capacity units).
  int GetCoreVersion(u16* out, int capacity) override;

  InputType GetInputType() const { return m_eInputType; }
  EKeyboardType GetKeyboardType() const { return m_eKeyboardType; }
  int GetPageSize() const { return m_nPageSize; }

 protected:
  // As the public constructor over a given input manager (see the core
  // engine's protected constructor): the shell's tests.
  VordaInputShellImpl(const u16* systemFolder, const u16* userFolder, CInputManager* manager);

  // Saving the user dictionaries at release: the save order of the user
  // data plugs in here. Until it does, nothing is saved and the answer is
  // false.
  virtual bool SaveUsrDict();

  // The word being committed (pinyin input).
  CVordaCoreWordBuffer m_commitWord;
  // Per-position input modes, caps, coordinates and syllable filters;
  // copied into the settings at each conversion.
  t_compInfo m_compInfo;
  InputType m_eInputType = INPUT_PINYIN;
  EKeyboardType m_eKeyboardType = KEYBOARD_9KEY;
  // The page size as the settings keep it.
  int m_nPageSize = sc_nInitialPageSize;
  bool m_bReleased = false;
};
