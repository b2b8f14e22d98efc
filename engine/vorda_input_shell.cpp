/*
 * Guards one input session behind locks and passes calls on to it. Init copies the folders and
 * asks the registered factory for a session, Release ends it, and the forwards in between take a
 * lock, test the session pointer and call through it. Init and Release change that pointer only
 * while holding both the session lock and the save lock, so holding either one is enough to read
 * it. The ordinary calls therefore exclude one another, while the two saves, which take the save
 * lock alone, can run beside them.
 */
#include "engine/vorda_input_shell.h"

#include <mutex>

#include "runtime/str16.h"

namespace {

// Shared by every handle in the process and read only while a session is being made, so replacing
// it leaves existing sessions as they are.
t_inputShellImplFactory g_pInputShellImplFactory = nullptr;

// Java keyboard kinds 1-7 (kind 0 keeps the keyboard as it is).
constexpr EKeyboardType kKeyboardOfJavaKind[8] = {
    KEYBOARD_NONE /* not used */, KEYBOARD_9KEY,    KEYBOARD_26KEY,
    KEYBOARD_HALF_QWERTY,         KEYBOARD_26KEY_SP, KEYBOARD_9KEY_SP,
    KEYBOARD_NONE,                static_cast<EKeyboardType>(5),
};
// Kinds 3, 4 and 5 give the same input type; only the flag at the same index of the next table
// tells 3 from the other two. The two tables must keep equal length and order.
constexpr InputType kInputOfJavaKind[6] = {INPUT_NONE,   INPUT_ENGLISH, INPUT_PINYIN,
                                           INPUT_STROKE, INPUT_STROKE,  INPUT_STROKE};
constexpr bool kHandwritingOfJavaKind[6] = {false, false, false, false, true, true};

// Copies a folder of at most 199 units with its terminator; false for a null or longer one.
bool KeepFolder(u16 (&out)[VordaInputShell::kFolderUnits], const u16* folder) {
  // Has to come first, since the length count below reads through the pointer.
  if (!folder) return false;
  // The limit is the full array size, not 199, so that a folder that is too long shows up as 200
  // instead of looking like one that just fits.
  const int n = s_strnlen16(folder, VordaInputShell::kFolderUnits);
  // 199 units pass and put the terminator into the last slot, out[199]; at 200 there would be no
  // room left for it.
  if (n >= VordaInputShell::kFolderUnits) return false;
  // Copying upwards one unit at a time also works when the caller passes the handle's own stored
  // folder back in: each unit is then written onto itself.
  for (int i = 0; i < n; ++i) out[i] = folder[i];
  out[n] = 0;
  return true;
}

}  // namespace

// Handing back the former factory lets a caller install one for a while and then put the earlier
// one back.
t_inputShellImplFactory SetInputShellImplFactory(t_inputShellImplFactory factory) {
  const t_inputShellImplFactory before = g_pInputShellImplFactory;
  g_pInputShellImplFactory = factory;
  return before;
}

// The folder arrays have no initialiser of their own. A zero first unit is what Init without
// arguments reads as "no folder kept", so it must be set before any call.
VordaInputShell::VordaInputShell() {
  m_szSysFolder[0] = 0;
  m_szUsrFolder[0] = 0;
}

// The session's Release, which saves the user data, is not run here, so an owner who wants that
// save calls Release first. No lock is taken either: no call or save may still be running on
// another thread.
VordaInputShell::~VordaInputShell() { delete m_pImpl; }

// Makes the session but does not call the session's own Init; only the overload without arguments
// does that.
int VordaInputShell::Init(const u16* systemFolder, const u16* userFolder) {
  // Held from the release to the new session, so that no other call or save sees the state in
  // between. Release takes both locks again, which is why they are recursive.
  const t_lifetimeLock lock(*this);
  // Runs before the folders are checked: a refused folder also costs the caller the session there
  // was. It also means that the stored folders are never rewritten under a living session.
  Release();
  if (!KeepFolder(m_szSysFolder, systemFolder) || !KeepFolder(m_szUsrFolder, userFolder)) {
    // Both are cleared because either array may hold something by now. With a good system folder
    // and a user folder of 200 units, the first is already the new one and the second still the
    // earlier one; a later Init must not combine them.
    m_szSysFolder[0] = 0;
    m_szUsrFolder[0] = 0;
    return -1;
  }
  // The factory gets the handle's own copies, so the caller's strings need not outlive this call.
  m_pImpl = g_pInputShellImplFactory ? g_pInputShellImplFactory(m_szSysFolder, m_szUsrFolder) : nullptr;
  // The folders stay when no session was made, so Init without arguments can try again, for
  // example once a factory is registered.
  return m_pImpl ? 0 : -1;
}

// Needs folders kept by an earlier call of the other overload. After that call has made a session,
// this one releases it, makes a second from the same folders and starts it.
int VordaInputShell::Init() {
  const t_lifetimeLock lock(*this);
  Release();
  // Tested after the release, so -1 from here also leaves the handle without a session.
  if (!m_szSysFolder[0] || !m_szUsrFolder[0] || !g_pInputShellImplFactory) return -1;
  m_pImpl = g_pInputShellImplFactory(m_szSysFolder, m_szUsrFolder);
  if (!m_pImpl) return -1;
  // The result of this call is not passed on: 0 from here tells that a session exists, not what
  // its Init answered.
  m_pImpl->Init();
  return 0;
}

// May be called repeatedly, and by both Init overloads while they hold the locks. The folders are
// kept, so a session can be made from them again.
void VordaInputShell::Release() {
  // Waits for a running call and for a running save, in that order. Code that needs both locks
  // must take them in the same order, or two threads can block each other for good.
  const t_lifetimeLock lock(*this);
  if (!m_pImpl) return;
  // Must precede the delete, because the session saves its user data here and the destructor is
  // not asked to.
  m_pImpl->Release();
  delete m_pImpl;
  // The null pointer is what the forwards and HasImpl test; left as it was, it would point to a
  // destroyed object.
  m_pImpl = nullptr;
}

int VordaInputShell::SetKeyboardType(u32 javaKind) {
  const t_sessionLock lock(*this);
  // The session is tested before kind 0 is, so even "keep the keyboard" answers -1 without one.
  // The bound keeps the index inside the eight entries; as the kind is unsigned, a negative number
  // converted to it becomes huge and is refused too.
  if (!m_pImpl || javaKind > 7) return -1;
  // Returns without reaching the session, so the table's entry 0 is never read.
  if (javaKind == 0) return 0;
  // Kind 2 becomes KEYBOARD_26KEY and kind 5 KEYBOARD_9KEY_SP. Kind 6 is passed on as
  // KEYBOARD_NONE, and it is for the session to answer it.
  return m_pImpl->SetKeyboardType(kKeyboardOfJavaKind[javaKind]);
}

int VordaInputShell::SetInputType(u32 javaKind) {
  const t_sessionLock lock(*this);
  // 5 is the last index of both six-entry tables.
  if (!m_pImpl || javaKind > 5) return -1;
  // Set for every kind, not just for handwriting, so that going from kind 4 to kind 2 clears the
  // flag again. Kind 4 sends true and then INPUT_STROKE; kind 3 sends false and then the same
  // type. The flag reaches the session before the type does.
  m_pImpl->SetIsHW(kHandwritingOfJavaKind[javaKind]);
  return m_pImpl->SetInputType(kInputOfJavaKind[javaKind]);
}

int VordaInputShell::SetSuperKeyboardState(u32 state, bool on) {
  const t_sessionLock lock(*this);
  // An unsigned state needs only the upper bound.
  if (!m_pImpl || state > 3) return -1;
  return m_pImpl->SetSuperKeyboardState(state, on);
}

void VordaInputShell::SelectDoubleInputScheme(int scheme) {
  const t_sessionLock lock(*this);
  // A scheme of 0 or less is dropped without a sign to the caller, as nothing is returned.
  if (m_pImpl && scheme >= 1) m_pImpl->SelectDoubleInputScheme(scheme);
}

// ---------------------------------------------------------------------------
// The guarded forwards, in the order of the header.

// ---- Session and settings ----

void VordaInputShell::Reset() {
  // The lock comes before the pointer test here and in the forwards below. Tested first, the
  // session could be released by another thread between the test and the call.
  const t_sessionLock lock(*this);
  if (m_pImpl) m_pImpl->Reset();
}

int VordaInputShell::refreshCandidates() {
  const t_sessionLock lock(*this);
  // The forwards from here on check no argument; ranges and null pointers are left to the session.
  // Only the setters that translate or limit a kind, state or scheme test it in the handle.
  return m_pImpl ? m_pImpl->RefreshCandidates() : -1;
}

int VordaInputShell::Refresh(u32 argument) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->Refresh(argument) : -1;
}

int VordaInputShell::SetParameter(int id, int value) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->SetParameter(id, value) : -1;
}

void VordaInputShell::SetDeviceParams(int first, int second) {
  const t_sessionLock lock(*this);
  if (m_pImpl) m_pImpl->SetDeviceParams(first, second);
}

int VordaInputShell::SetHardKBEnable(bool on) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->SetHardKBEnable(on) : -1;
}

int VordaInputShell::SetFloatCandCodeWindowShown(bool shown) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->SetFloatCandCodeWindowShown(shown) : -1;
}

void VordaInputShell::SetClientPackageName(const u16* name, int length) {
  const t_sessionLock lock(*this);
  // Pointer and length go on as they came; the handle keeps no copy of the name.
  if (m_pImpl) m_pImpl->SetClientPackageName(name, length);
}

void VordaInputShell::setTime(u16 time) {
  const t_sessionLock lock(*this);
  if (m_pImpl) m_pImpl->setTime(time);
}

void VordaInputShell::SetSentenceStart() {
  const t_sessionLock lock(*this);
  if (m_pImpl) m_pImpl->SetSentenceStart();
}


// ---- Keys, paging and commit ----

int VordaInputShell::Compose(u32 key, u32 rawKey, u32 flags) {
  // The second argument picks the overload: an unsigned number is a raw key, a pointer is text. A
  // plain literal 0 fits both equally well and does not compile, so a null text has to be written
  // as nullptr.
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->Compose(key, rawKey, flags) : -1;
}

int VordaInputShell::Compose(u32 key, const u16* text, u32 flags) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->Compose(key, text, flags) : -1;
}

int VordaInputShell::Compose(u32 key, u32 rawKey, u32 flags, i16 x, i16 y) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->Compose(key, rawKey, flags, x, y) : -1;
}

int VordaInputShell::Commit(u32 index, u32 mode, u32 kind) {
  // This lock does not hold off a save on another thread. Whatever a commit writes into the user
  // data must therefore be guarded below the handle, which is the purpose of the user-data lock.
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->Commit(index, mode, kind) : -1;
}

int VordaInputShell::CommitCloud(u32 packed) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->CommitCloud(packed) : -1;
}

int VordaInputShell::StrokeFilter(u32 type) {
  const t_sessionLock lock(*this);
  // The name changes on the way: the session's operation is SetStrokeFilter.
  return m_pImpl ? m_pImpl->SetStrokeFilter(type) : -1;
}

int VordaInputShell::SingleFilter() {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->SingleFilter() : -1;
}

int VordaInputShell::PageUp() {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->PageUp() : -1;
}

int VordaInputShell::PageDown() {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->PageDown() : -1;
}

int VordaInputShell::PageFirst() {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->PageFirst() : -1;
}


// ---- Candidates and composing views ----

int VordaInputShell::GetCandidateWords(u16* out, int units, int maxCount) {
  const t_sessionLock lock(*this);
  // Both limits are plain ints, so swapping them would compile: first the size of the buffer in
  // units, then the number of words.
  return m_pImpl ? m_pImpl->GetCandidateWords(out, units, maxCount) : -1;
}

int VordaInputShell::GetCandidateCodes(u16* out, int units, int maxCount) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->GetCandidateCodes(out, units, maxCount) : -1;
}

int VordaInputShell::GetComposingText(u16* out, int capacity) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->GetComposingText(out, capacity) : -1;
}

int VordaInputShell::GetCommitWordPinyin(u16* out, int capacity) {
  // Reading and invalidating are two separate holds of the lock; with several threads, another
  // call can come in between.
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->GetCommitWordPinyin(out, capacity) : -1;
}

int VordaInputShell::InvalidateCommitWordPinyin() {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->InvalidateCommitWordPinyin() : -1;
}

int VordaInputShell::GetInputText(u16* out, int capacity) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->GetInputText(out, capacity) : -1;
}

int VordaInputShell::GetInputTextRelativeX(i16* out, int capacity) {
  // The x and y values come from two calls. If another thread can type between them, the two
  // arrays may belong to different inputs.
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->GetInputTextRelativeX(out, capacity) : -1;
}

int VordaInputShell::GetInputTextRelativeY(i16* out, int capacity) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->GetInputTextRelativeY(out, capacity) : -1;
}

int VordaInputShell::GetCommittedAndChoosenInputText(u16* out, int capacity) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->GetCommittedAndChoosenInputText(out, capacity) : -1;
}

int VordaInputShell::GetEnterCommittedText(u16* out, int capacity) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->GetEnterCommittedText(out, capacity) : -1;
}

int VordaInputShell::GetUnCommittedInputText(u16* out, int capacity) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->GetUnCommittedInputText(out, capacity) : -1;
}

int VordaInputShell::GetComposingInfo(int item, int& value) {
  const t_sessionLock lock(*this);
  // Without a session the reference is not written, so the caller has to look at the result before
  // using the value.
  return m_pImpl ? m_pImpl->GetComposingInfo(item, value) : -1;
}

int VordaInputShell::GetCandidateInfo(int index, int item, int& value) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->GetCandidateInfo(index, item, value) : -1;
}

int VordaInputShell::GetCoreInfo(int item, int& value) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->GetCoreInfo(item, value) : -1;
}

int VordaInputShell::GetCandidateProbableNum() {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->GetCandidateProbableNum() : -1;
}

int VordaInputShell::GetCommittedLength() {
  const t_sessionLock lock(*this);
  // A length is current only until the lock is let go. A later text call may find more input, so
  // its capacity argument remains the limit that counts.
  return m_pImpl ? m_pImpl->GetCommittedLength() : -1;
}

int VordaInputShell::GetUnCommittedLength() {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->GetUnCommittedLength() : -1;
}

int VordaInputShell::GetResultElementType(int index, int kind) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->GetResultElementType(index, kind) : -1;
}

int VordaInputShell::GetResultElementInfo(int index, u16* out, int capacity) {
  const t_sessionLock lock(*this);
  // Without a session the buffer is left untouched, not even terminated; the result must be
  // checked before the text is read. The same holds for the other getters that fill a buffer.
  return m_pImpl ? m_pImpl->GetResultElementInfo(index, out, capacity) : -1;
}

int VordaInputShell::GetCoreVersion(u16* out, int capacity) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->GetCoreVersion(out, capacity) : -1;
}

int VordaInputShell::GetFirstCandBeforeCaAdjust(u16* out, int capacity) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->GetFirstCandBeforeCaAdjust(out, capacity) : -1;
}

int VordaInputShell::IsTimeAwareAdjustCandidate(int index) {
  const t_sessionLock lock(*this);
  // The answer is an int, not a bool: a bare truth test would take the -1 of a missing session for
  // a yes. Compare the number instead, here and in the next two calls of this kind.
  return m_pImpl ? m_pImpl->IsTimeAwareAdjustCandidate(index) : -1;
}

int VordaInputShell::IsContextAwareAdjustCandidate(int index) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->IsContextAwareAdjustCandidate(index) : -1;
}

int VordaInputShell::IsComposingFull() {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->IsComposingFull() : -1;
}

int VordaInputShell::GetFloatSelectedCode(u16* out, int capacity) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->GetFloatSelectedCode(out, capacity) : -1;
}

int VordaInputShell::GetNextDigitCandidateCode(u16* out, int capacity) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->GetNextDigitCandidateCode(out, capacity) : -1;
}

int VordaInputShell::GetNextSuggestKey_Pinyin(const u16* input, int inputLength, u16* out, int outCapacity, i8* flags,
                                              int flagCapacity) {
  const t_sessionLock lock(*this);
  // Two buffers are filled, each with its own capacity: units for out, bytes for flags.
  return m_pImpl ? m_pImpl->GetNextSuggestKey_Pinyin(input, inputLength, out, outCapacity, flags, flagCapacity) : -1;
}

void VordaInputShell::GetNextSuggestKey_EN(u16* out, int capacity) {
  const t_sessionLock lock(*this);
  // Nothing is returned, so the caller cannot tell a missing session from an answer; a buffer
  // emptied beforehand at least holds no stale text.
  if (m_pImpl) m_pImpl->GetNextSuggestKey_EN(out, capacity);
}

int VordaInputShell::GetHWMarkedPinyin(u16 character, bool flag, u16* out, int capacity) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->GetHWMarkedPinyin(character, flag, out, capacity) : -1;
}


// ---- Correction data ----

int VordaInputShell::GetKeyCorrectInfo(u16* out, int capacity) {
  const t_sessionLock lock(*this);
  // Capacities in this group count 16-bit elements, not bytes.
  return m_pImpl ? m_pImpl->GetKeyCorrectInfo(out, capacity) : -1;
}

int VordaInputShell::GetPosCorrectInfo(u16* out, int capacity) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->GetPosCorrectInfo(out, capacity) : -1;
}

int VordaInputShell::GetPhoneKeyCorrectIndex(i16* out, int capacity) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->GetPhoneKeyCorrectIndex(out, capacity) : -1;
}

int VordaInputShell::GetPhoneKeyCorrectInfo(u16* out, int index, int capacity) {
  const t_sessionLock lock(*this);
  // Here the index comes between the buffer and its capacity, whereas GetCorrectInfo takes its
  // numbers first. Index and capacity are both ints, so the compiler does not notice an exchange.
  return m_pImpl ? m_pImpl->GetPhoneKeyCorrectInfo(out, index, capacity) : -1;
}

int VordaInputShell::GetCorrectInfo(int kind, int index, i16* out, int capacity) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->GetCorrectInfo(kind, index, out, capacity) : -1;
}

int VordaInputShell::ImportPosCorrectUsrInfo(const i16* data, int length, int first, int second, int third,
                                             int fourth) {
  const t_sessionLock lock(*this);
  // A missing session gives 0 in place of the usual -1, so a caller that tests only for a negative
  // result does not see it.
  return m_pImpl ? m_pImpl->ImportPosCorrectUsrInfo(data, length, first, second, third, fourth) : 0;
}

// ---- Learning, deleting and word data ----

int VordaInputShell::LearnWord(const u16* word, const u16* pinyin, int mode, int value) {
  const t_sessionLock lock(*this);
  // Told apart from the byte-buffer overload by its argument count. The two strings carry no
  // length.
  return m_pImpl ? m_pImpl->LearnWord(word, pinyin, mode, value) : -1;
}

int VordaInputShell::LearnWord(const u8* buffer, int length) {
  const t_sessionLock lock(*this);
  // The length counts bytes here, unlike the 16-bit capacities elsewhere.
  return m_pImpl ? m_pImpl->LearnWord(buffer, length) : -1;
}

int VordaInputShell::LearnOldVersionWordBuffer(const u8* buffer, int length) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->LearnOldVersionWordBuffer(buffer, length) : -1;
}

int VordaInputShell::LearnBaseFormatWord(const u8* buffer, int length) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->LearnBaseFormatWord(buffer, length) : -1;
}

int VordaInputShell::GetWordData(u8* out, int capacity) {
  const t_sessionLock lock(*this);
  // 0 without a session, with nothing written to the buffer.
  return m_pImpl ? m_pImpl->GetWordData(out, capacity) : 0;
}

int VordaInputShell::RestoreLastWord() {
  const t_sessionLock lock(*this);
  // The one forward whose answer without a session is positive, so neither a test for negative nor
  // one for zero finds that case.
  return m_pImpl ? m_pImpl->RestoreLastWord() : 1;
}

int VordaInputShell::DeleteWord(int index) {
  const t_sessionLock lock(*this);
  // The index refers to what the session holds when the call runs. If another thread can type
  // after the candidates were read, the same index may stand for another word.
  return m_pImpl ? m_pImpl->DeleteWord(index) : -1;
}

int VordaInputShell::SelectHWCandidate(const u16* text) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->SelectHWCandidate(text) : -1;
}

int VordaInputShell::GetTextPinyin(u16* out, int capacity, const u16* text) {
  const t_sessionLock lock(*this);
  // The output comes first and the source text last, the reverse of
  // ProfileNameForSpeechRecognition below. With a writable source, an exchange of the two would
  // compile.
  return m_pImpl ? m_pImpl->GetTextPinyin(out, capacity, text) : -1;
}

int VordaInputShell::ProfileNameForSpeechRecognition(const u16* text, u16* out, int capacity) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->ProfileNameForSpeechRecognition(text, out, capacity) : 0;
}

int VordaInputShell::hitInstantMsgWord(const u16* text) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->hitInstantMsgWord(text) : -1;
}

int VordaInputShell::LearnInstantMsgWord(const u16* text, bool flag, int n) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->LearnInstantMsgWord(text, flag, n) : -1;
}

int VordaInputShell::LearnExpressionWord(const u16* text, const u16* code, i16 id) {
  const t_sessionLock lock(*this);
  // The id is signed in the expression calls but unsigned in LearnSmileWordUser: the same 16 bits
  // read as -1 here and as 65535 there.
  return m_pImpl ? m_pImpl->LearnExpressionWord(text, code, id) : -1;
}

int VordaInputShell::LearnExpressionWordUser(const u16* text, const u16* code, i16 id) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->LearnExpressionWordUser(text, code, id) : -1;
}

int VordaInputShell::DeleteExpressionWord(const u16* text, const u16* code, i16 id) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->DeleteExpressionWord(text, code, id) : -1;
}

int VordaInputShell::LearnSmileWordUser(const u16* text, u16 id) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->LearnSmileWordUser(text, id) : -1;
}

int VordaInputShell::DeleteExpressionWordById(i16 id) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->DeleteExpressionWordById(id) : -1;
}

int VordaInputShell::IsExistExpressionWord(const u16* text, i16 id) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->IsExistExpressionWord(text, id) : -1;
}

int VordaInputShell::GetExpressionWordCount() {
  const t_sessionLock lock(*this);
  // Count and list are fetched by separate calls, so a word learned in between can make the list
  // longer than the count; the capacity given to GetAllExpressionIdList must be that of the real
  // buffer.
  return m_pImpl ? m_pImpl->GetExpressionWordCount() : -1;
}

int VordaInputShell::GetAllExpressionIdList(u16* out, int capacity) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->GetAllExpressionIdList(out, capacity) : -1;
}


// ---- Successive input ----

void VordaInputShell::UpdateSelection(int selection) {
  const t_sessionLock lock(*this);
  // The calls of this group return nothing, so without a session they pass unnoticed; HasImpl
  // tells whether there is one.
  if (m_pImpl) m_pImpl->UpdateSelection(selection);
}

void VordaInputShell::EndSuccessiveInput() {
  const t_sessionLock lock(*this);
  if (m_pImpl) m_pImpl->EndSuccessiveInput();
}

void VordaInputShell::HandleUserInput(int kind, const u16* text) {
  const t_sessionLock lock(*this);
  if (m_pImpl) m_pImpl->HandleUserInput(kind, text);
}

void VordaInputShell::ClearUserInput() {
  const t_sessionLock lock(*this);
  if (m_pImpl) m_pImpl->ClearUserInput();
}

void VordaInputShell::ClearWriteBackTime() {
  const t_sessionLock lock(*this);
  if (m_pImpl) m_pImpl->ClearWriteBackTime();
}


// ---- User data, caches and the exchange format ----

void VordaInputShell::SaveUserDict() {
  // Enough to read the pointer, since Init and Release hold this lock too when they change it.
  // Taking the session lock as well would make a save wait for typing and the other way round.
  // Taken after this one it would also reverse the order used by Release: each thread could then
  // hold one lock and wait for the other.
  const std::lock_guard<std::recursive_mutex> lock(m_saveMutex);
  if (m_pImpl) m_pImpl->SaveUserDict();
}

void VordaInputShell::SaveUserDictOnlyTr() {
  // The same lock as the full save, so the two kinds of save never overlap.
  const std::lock_guard<std::recursive_mutex> lock(m_saveMutex);
  if (m_pImpl) m_pImpl->SaveUserDictOnlyTr();
}

int VordaInputShell::isSerDataFileLegal(const u16* folder, int kind) {
  const t_sessionLock lock(*this);
  // The calls from here on are back under the session lock, which does not exclude a save in
  // progress.
  return m_pImpl ? m_pImpl->isSerDataFileLegal(folder, kind) : -1;
}

int VordaInputShell::storeSerData2file(const u16* folder, int kind) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->storeSerData2file(folder, kind) : -1;
}

int VordaInputShell::ChangeCmDict2UUD(const u16* path, int length) {
  const t_sessionLock lock(*this);
  // 0 without a session, while the three conversions that follow answer -1.
  return m_pImpl ? m_pImpl->ChangeCmDict2UUD(path, length) : 0;
}

int VordaInputShell::MergeUUD2UsrDict(const u16* path, int length) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->MergeUUD2UsrDict(path, length) : -1;
}

int VordaInputShell::ChangeUUDs2UsrDict(const u16* path, int length) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->ChangeUUDs2UsrDict(path, length) : -1;
}

int VordaInputShell::ChangeUsrDict2UUD(const u16* path, int length) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->ChangeUsrDict2UUD(path, length) : -1;
}

int VordaInputShell::ResetInputStatis() {
  const t_sessionLock lock(*this);
  // The statistics calls answer 0 without a session, so their result alone does not reveal that
  // none exists.
  return m_pImpl ? m_pImpl->ResetInputStatis() : 0;
}

int VordaInputShell::InputStatisAddWord(int first, int second, int third) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->InputStatisAddWord(first, second, third) : 0;
}

int VordaInputShell::GetHistoryInputStatis(int* counters, int capacity) {
  const t_sessionLock lock(*this);
  // The counters keep their former values when there is no session.
  return m_pImpl ? m_pImpl->GetHistoryInputStatis(counters, capacity) : 0;
}

float VordaInputShell::GetTotalWordLearnNum() {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->GetTotalWordLearnNum() : 0.0f;
}


// ---- Cloud, association, slide input and the rest ----

int VordaInputShell::CloudPredict(const u8* reply, int length, u16* out, int capacity) {
  const t_sessionLock lock(*this);
  // The two sizes have different units: length is in bytes of the reply, capacity in 16-bit units
  // of the output.
  return m_pImpl ? m_pImpl->CloudPredict(reply, length, out, capacity) : -1;
}

int VordaInputShell::GetCloudParameter(u8* out, int capacity) {
  const t_sessionLock lock(*this);
  // The output is a byte buffer, so this capacity is in bytes, unlike that of CloudPredict.
  return m_pImpl ? m_pImpl->GetCloudParameter(out, capacity) : -1;
}

int VordaInputShell::GetCloudCacheResult(const u8* key, int length, u16* out, int capacity) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->GetCloudCacheResult(key, length, out, capacity) : -1;
}

int VordaInputShell::GetCloudQuillfenInfo(int index, u16* out, int capacity) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->GetCloudQuillfenInfo(index, out, capacity) : -1;
}

int VordaInputShell::Associate(const u16* text, bool flag) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->Associate(text, flag) : -1;
}

void VordaInputShell::SetSlideInput(bool on, const int (*keyCentres)[2]) {
  const t_sessionLock lock(*this);
  // The pointer type fixes two ints for each key but not the number of keys, so the compiler does
  // not catch an array with too few rows.
  if (m_pImpl) m_pImpl->SetSlideInput(on, keyCentres);
}

int VordaInputShell::AddSlideInputPoint(u16 state, i16 x, i16 y, bool down, bool up, bool last) {
  const t_sessionLock lock(*this);
  // Each point is its own hold of the lock. A slide is spread over many calls, and calls from
  // another thread can fall between two of its points.
  return m_pImpl ? m_pImpl->AddSlideInputPoint(state, x, y, down, up, last) : -1;
}

void VordaInputShell::RecordSlideInput() {
  const t_sessionLock lock(*this);
  if (m_pImpl) m_pImpl->RecordSlideInput();
}

int VordaInputShell::BuildUpdateApp(const char* first, const char* second, const char* third) {
  const t_sessionLock lock(*this);
  // These strings are narrow characters, unlike the 16-bit text used by the other calls.
  return m_pImpl ? m_pImpl->BuildUpdateApp(first, second, third) : -1;
}

int VordaInputShell::DecideAddressType(const u16* text) {
  const t_sessionLock lock(*this);
  return m_pImpl ? m_pImpl->DecideAddressType(text) : -1;
}


// ---- Cell dictionaries ----

int VordaInputShell::GetCellDictInfo(const u16* path, u16* out, int capacity) {
  const t_sessionLock lock(*this);
  // The path is a zero-terminated string without a length, while the dictionary conversions above
  // pass one.
  return m_pImpl ? m_pImpl->GetCellDictInfo(path, out, capacity) : -1;
}

int VordaInputShell::BuildExtCellDict(const u16* folder, int first, int second, const u16* const* paths, int pathCount,
                                      u16* text, int textCapacity) {
  const t_sessionLock lock(*this);
  // pathCount is the sole limit on the paths array, so it must not exceed the number of pointers
  // in it.
  return m_pImpl ? m_pImpl->BuildExtCellDict(folder, first, second, paths, pathCount, text, textCapacity) : -1;
}

int VordaInputShell::BuildCellDict(const u16* folder, int first, int second, const u16* const* paths, int pathCount,
                                   u16* text, int textCapacity, bool toExtension) {
  const t_sessionLock lock(*this);
  // The session lock is held for the whole build: a key press on another thread waits until it
  // ends, while a save can still start. The last flag is the only argument that BuildExtCellDict
  // lacks.
  return m_pImpl ? m_pImpl->BuildCellDict(folder, first, second, paths, pathCount, text, textCapacity, toExtension)
                 : -1;
}
