// The bodies of the natives listed in natives.list. The generated wrapper of
// each has already found the caller's facade (it answers the no-facade
// result itself); a body converts the arguments, calls one facade operation
// and converts the answer back. Every Java array is measured before anything
// is copied into or out of it; arguments that do not fit are refused with
// -1 (false, null) and nothing is called.
#include <jni.h>

#include <new>

#include "engine/ime.h"
#include "engine/jni/jni_args.h"
#include "engine/jni/native_bridge.h"
#include "engine/jni/native_context.h"
#include "natives_bodies.h"
#include "runtime/str16.h"

namespace vordaime_jni {

using kest::IME;

namespace {

constexpr jint kRefused = -1;

jboolean AsBoolean(int result) { return result > 0 ? JNI_TRUE : JNI_FALSE; }

// The natives whose one entry fills the whole of the caller's array.
jint FillChars(JNIEnv* env, IME& ime, jcharArray out, int (IME::*entry)(u16*, int)) {
  t_javaChars o(env, out);
  return (ime.*entry)(o.units(), o.size());
}
jint FillShorts(JNIEnv* env, IME& ime, jshortArray out, int (IME::*entry)(i16*, int)) {
  t_javaShorts o(env, out);
  return (ime.*entry)(o.values(), o.size());
}
// The natives whose one entry fills the caller's array up to the capacity
// given with it, which the array must hold; a null array asks for nothing.
jint FillCharsUpTo(JNIEnv* env, IME& ime, jcharArray out, jint capacity, int (IME::*entry)(u16*, int)) {
  t_javaChars o(env, out);
  if (out && !o.Holds(capacity)) return kRefused;
  return (ime.*entry)(o.units(), out ? capacity : 0);
}

// A String of n units of a temporary, or null for a count outside it.
jstring StringOf(JNIEnv* env, const u16* units, int n, int capacity) {
  if (n < 0 || n > capacity) return nullptr;
  return env->NewString(reinterpret_cast<const jchar*>(units), n);
}

// A package name of another input method, offered to the Java side.
constexpr u16 kRecommendDataName[] = u"com.kest.pinyin";
static_assert(sizeof kRecommendDataName / sizeof(u16) == 16, "15 units");

// Rows of paths from a byte[][]: each row read as UTF-8 into at most 199
// units and a terminator. A row that is null, not UTF-8, longer, or holds
// bytes after a zero byte refuses the whole call: no path is ever cut.
class t_pathRows {
 public:
  static constexpr int kRowUnits = 200;

  t_pathRows(JNIEnv* env, jobjectArray paths, jint count, jint limit) {
    if (!paths) return;
    jint n = env->GetArrayLength(paths);
    if (count < n) n = count;
    if (limit >= 0 && limit < n) n = limit;
    if (n <= 0) return;
    m_pRows = new (std::nothrow) u16[static_cast<size_t>(n) * kRowUnits];
    m_pPointers = new (std::nothrow) const u16*[static_cast<size_t>(n)];
    if (!m_pRows || !m_pPointers) {
      m_bFailed = true;
      return;
    }
    for (jint i = 0; i < n; ++i) {
      jbyteArray row = static_cast<jbyteArray>(env->GetObjectArrayElement(paths, i));
      bool ok = false;
      if (row) {
        t_javaBytes bytes(env, row);
        ok = !bytes.failed() && ReadRow(bytes.chars(), bytes.length(), m_pRows + static_cast<size_t>(i) * kRowUnits);
        env->DeleteLocalRef(row);
      }
      if (!ok) {
        m_bFailed = true;
        return;
      }
      m_pPointers[i] = m_pRows + static_cast<size_t>(i) * kRowUnits;
    }
    m_nCount = n;
  }
  ~t_pathRows() {
    delete[] m_pRows;
    delete[] m_pPointers;
  }
  t_pathRows(const t_pathRows&) = delete;
  t_pathRows& operator=(const t_pathRows&) = delete;

  const u16* const* pointers() const { return m_nCount ? m_pPointers : nullptr; }
  int count() const { return m_nCount; }
  bool failed() const { return m_bFailed; }

 private:
  static bool ReadRow(const char* bytes, int n, u16* out) {
    int end = 0;
    while (end < n && bytes[end]) ++end;
    for (int i = end; i < n; ++i) {
      if (bytes[i]) return false;
    }
    return WidenPathUtf8(bytes, out, kRowUnits);
  }

  u16* m_pRows = nullptr;
  const u16** m_pPointers = nullptr;
  int m_nCount = 0;
  bool m_bFailed = false;
};

}  // namespace

// ---------------------------------------------------------------------------
// Set-up, release and diagnostics

jboolean Body_native_setup(JNIEnv* env, jobject thiz, jobject /*context*/) {
  // A facade this object still holds could never be reached again: release it.
  delete RemoveFacade(SetNativeContext(env, thiz, 0));
  IME* ime = new (std::nothrow) IME();
  if (!ime) return JNI_FALSE;
  const int handle = AddFacade(ime);
  if (!handle) {
    delete ime;
    return JNI_FALSE;
  }
  SetNativeContext(env, thiz, handle);
  return JNI_TRUE;
}

jint Body_open6(JNIEnv* env, jobject /*thiz*/, IME& ime, jstring userFolder, jstring cellFolder, jstring systemFolder,
                jobjectArray descriptors, jlongArray offsets, jlongArray lengths) {
  t_javaText user(env, userFolder), cell(env, cellFolder), system(env, systemFolder);
  if (user.failed() || cell.failed() || system.failed()) return kRefused;
  kest::file_res_info_t table[kDataFileSlotCount];
  if (descriptors) {
    ReadFileResInfo(env, descriptors, offsets, lengths);
    CopyFileResInfo(table);
  }
  return ime.Open(descriptors ? table : nullptr, system.get(), system.length(), user.get(), user.length(), cell.get(),
                  cell.length());
}

jint Body_open3(JNIEnv* env, jobject /*thiz*/, IME& ime, jstring userFolder, jstring cellFolder, jstring systemFolder) {
  t_javaText user(env, userFolder), cell(env, cellFolder), system(env, systemFolder);
  if (user.failed() || cell.failed() || system.failed()) return kRefused;
  return ime.Open(nullptr, system.get(), system.length(), user.get(), user.length(), cell.get(), cell.length());
}

void Body_init(JNIEnv*, jobject, IME& ime) { ime.Init(); }

void Body_release(JNIEnv* env, jobject thiz) { ReleaseNativeContext(env, thiz); }

void Body_native_finalize(JNIEnv* env, jobject thiz) { ReleaseNativeContext(env, thiz); }

// Reads the context itself: a full release waits for the uses of the facade
// to end, so it must not hold one of its own.
void Body_releaseFull(JNIEnv* env, jobject thiz, jboolean full) {
  if (full) {
    ReleaseNativeContext(env, thiz);
    return;
  }
  const t_facadeUse use = UseFacade(env, thiz);
  if (use.get()) use.get()->Release(false);
}

void Body_resetNative(JNIEnv*, jobject, IME& ime) { ime.Reset(); }

jstring Body_getCoreVersion(JNIEnv* env, jobject, IME& ime) {
  constexpr int kUnits = 128;
  u16 text[kUnits] = {};
  return StringOf(env, text, ime.GetCoreVersion(text, kUnits), kUnits);
}

jint Body_getCoreInfo(JNIEnv*, jobject, IME& ime, jint item) { return ime.GetCoreInfo(item); }

jstring Body_getResultElementInfo(JNIEnv* env, jobject, IME& ime, jint index) {
  constexpr int kUnits = 150;
  u16 text[kUnits] = {};
  return StringOf(env, text, ime.GetResultElementInfo(index, text, kUnits), kUnits);
}

jstring Body_getRecommendDataName(JNIEnv* env, jobject, IME&) {
  return StringOf(env, kRecommendDataName, 15, 15);
}

void Body_uninstallObserver(JNIEnv*, jobject, IME&, jstring) {}

// ---------------------------------------------------------------------------
// Modes and settings

jint Body_setModeNative(JNIEnv*, jobject, IME& ime, jint mode) { return ime.SetMode(static_cast<u32>(mode)); }

jint Body_setSuperKeyboardStateNative(JNIEnv*, jobject, IME& ime, jint state, jboolean on) {
  return ime.SetSuperKeyboardState(static_cast<u32>(state), on != 0);
}

jint Body_setParameter(JNIEnv*, jobject, IME& ime, jint id, jint value) { return ime.SetParameter(id, value); }

void Body_selectDoubleInputSchemeNative(JNIEnv*, jobject, IME& ime, jint scheme) {
  ime.SelectDoubleInputScheme(scheme);
}

void Body_setDeviceParamsNative(JNIEnv*, jobject, IME& ime, jint first, jint second) {
  ime.SetDeviceParams(first, second);
}

jint Body_setHardHBEnable(JNIEnv*, jobject, IME& ime, jboolean on) { return ime.SetHardKBEnable(on != 0); }

jint Body_setFloatCandCodeWindowShown(JNIEnv*, jobject, IME& ime, jboolean shown) {
  return ime.SetFloatCandCodeWindowShown(shown != 0);
}

void Body_setClientPackageName(JNIEnv* env, jobject, IME& ime, jstring packageName) {
  t_javaText name(env, packageName, true);
  if (!name.failed()) ime.SetClientPackageName(name.get(), static_cast<int>(name.length()));
}

void Body_setTime(JNIEnv*, jobject, IME& ime, jchar time) { ime.setTime(static_cast<u16>(time)); }

void Body_setSentenceStart(JNIEnv*, jobject, IME& ime) { ime.SetSentenceStart(); }

// ---------------------------------------------------------------------------
// Key input, paging and commit

jint Body_handleInput3(JNIEnv*, jobject, IME& ime, jint key, jint argument, jint packed) {
  return ime.HandleInput(static_cast<u32>(key), static_cast<u32>(argument), static_cast<u32>(packed));
}

jint Body_handleInputXY(JNIEnv*, jobject, IME& ime, jint key, jint argument, jint flags, jshort x, jshort y) {
  return ime.HandleInput(static_cast<u32>(key), static_cast<u32>(argument), static_cast<u32>(flags), x, y);
}

jint Body_handleInputText(JNIEnv* env, jobject, IME& ime, jint key, jstring text, jint flags) {
  t_javaText t(env, text, true);
  if (t.failed()) return kRefused;
  return ime.HandleInput(static_cast<u32>(key), t.get(), static_cast<u32>(flags));
}

jint Body_refreshCandidatesNative(JNIEnv*, jobject, IME& ime) { return ime.refreshCandidates(); }

jint Body_isComposingFullNative(JNIEnv*, jobject, IME& ime) { return ime.IsComposingFull(); }

jint Body_getFloatSelectedCodeNative(JNIEnv* env, jobject, IME& ime, jcharArray out) {
  return FillChars(env, ime, out, &IME::GetFloatSelectedCode);
}

jint Body_getNextDigitCandidateCodeNative(JNIEnv* env, jobject, IME& ime, jcharArray out) {
  return FillChars(env, ime, out, &IME::GetNextDigitCandidateCode);
}

jint Body_getNextSuggestKeyPinyin(JNIEnv* env, jobject, IME& ime, jcharArray input, jcharArray out, jbyteArray flags) {
  t_javaCharText in(env, input);
  if (in.failed()) return kRefused;
  t_javaChars o(env, out);
  t_javaArray<jbyteArray, jbyte> f(env, flags);
  return ime.GetNextSuggestKey_Pinyin(in.get(), in.length(), o.units(), o.size(), f.data(), f.size());
}

void Body_getNextSuggestKeyEN(JNIEnv* env, jobject, IME& ime, jcharArray out) {
  t_javaChars o(env, out);
  ime.GetNextSuggestKey_EN(o.units(), o.size());
}

void Body_selectHWCandidate(JNIEnv* env, jobject, IME& ime, jcharArray text) {
  t_javaCharText t(env, text);
  if (!t.failed()) ime.SelectHWCandidate(t.get());
}

jint Body_getHWMarkedPinyin(JNIEnv* env, jobject, IME& ime, jchar character, jboolean flag, jcharArray out) {
  t_javaChars o(env, out);
  return ime.GetHWMarkedPinyin(static_cast<u16>(character), flag != 0, o.units(), o.size());
}

void Body_updateSelectionNative(JNIEnv*, jobject, IME& ime, jint selection) { ime.UpdateSelection(selection); }

void Body_endSuccessiveInput(JNIEnv*, jobject, IME& ime) { ime.EndSuccessiveInput(); }

void Body_handleUserInputNative(JNIEnv* env, jobject, IME& ime, jint kind, jcharArray text) {
  t_javaCharText t(env, text);
  if (!t.failed()) ime.HandleUserInput(kind, t.get());
}

void Body_clearUserInputNative(JNIEnv*, jobject, IME& ime) { ime.ClearUserInput(); }

void Body_clearWriteBackTimeNative(JNIEnv*, jobject, IME& ime) { ime.ClearWriteBackTime(); }

// ---------------------------------------------------------------------------
// Candidates and composing views

jint Body_getCandidatesNative(JNIEnv* env, jobject, IME& ime, jcharArray out, jint width, jint count, jint kind) {
  // Another kind copies nothing: the array is not even taken, so it stays as it was.
  if (kind != kest::CAND_WORDS && kind != kest::CAND_CODES) return 0;
  t_javaChars o(env, out);  // its real length bounds the run
  return ime.GetCandidates(o.units(), o.size(), width, count, kind);
}

jint Body_getComposingTextNative(JNIEnv* env, jobject, IME& ime, jcharArray out, jint capacity) {
  return FillCharsUpTo(env, ime, out, capacity, &IME::GetComposingText);
}

jint Body_getCommitWordPinyinNative(JNIEnv* env, jobject, IME& ime, jcharArray out, jint capacity) {
  return FillCharsUpTo(env, ime, out, capacity, &IME::GetCommitWordPinyin);
}

jint Body_invalidateCommitWordPinyinNative(JNIEnv*, jobject, IME& ime) { return ime.InvalidateCommitWordPinyin(); }

jint Body_getInputTextNative(JNIEnv* env, jobject, IME& ime, jcharArray out) {
  return FillChars(env, ime, out, &IME::GetInputText);
}

jint Body_getInputTextRelativeXNative(JNIEnv* env, jobject, IME& ime, jshortArray out) {
  return FillShorts(env, ime, out, &IME::GetInputTextRelativeX);
}

jint Body_getInputTextRelativeYNative(JNIEnv* env, jobject, IME& ime, jshortArray out) {
  return FillShorts(env, ime, out, &IME::GetInputTextRelativeY);
}

jint Body_getCommittedAndChoosenInputTextNative(JNIEnv* env, jobject, IME& ime, jcharArray out) {
  return FillChars(env, ime, out, &IME::GetCommittedAndChoosenInputText);
}

jint Body_getEnterCommittedText(JNIEnv* env, jobject, IME& ime, jcharArray out) {
  return FillChars(env, ime, out, &IME::GetEnterCommittedText);
}

jint Body_getUnCommittedText(JNIEnv* env, jobject, IME& ime, jcharArray out) {
  return FillChars(env, ime, out, &IME::GetUnCommittedInputText);
}

jint Body_getComposingInfo(JNIEnv*, jobject, IME& ime, jint item) { return ime.GetComposingInfo(item); }

jint Body_getCandidateInfo(JNIEnv*, jobject, IME& ime, jint index, jint item) {
  return ime.GetCandidateInfo(index, item);
}

jint Body_getCandidateProbableNumNative(JNIEnv*, jobject, IME& ime) { return ime.GetCandidateProbableNum(); }

jint Body_getCommittedLengthNative(JNIEnv*, jobject, IME& ime) { return ime.GetCommittedLength(); }

jint Body_getUnCommittedLengthNative(JNIEnv*, jobject, IME& ime) { return ime.GetUnCommittedLength(); }

jint Body_getResultElementType(JNIEnv*, jobject, IME& ime, jint index, jint kind) {
  return ime.GetResultElementType(index, kind);
}

jint Body_getFirstCandBeforeCaAdjust(JNIEnv* env, jobject, IME& ime, jcharArray out) {
  return FillChars(env, ime, out, &IME::GetFirstCandBeforeCaAdjust);
}

jint Body_isTimeAwareAdjustCandidate(JNIEnv*, jobject, IME& ime, jint index) {
  return ime.IsTimeAwareAdjustCandidate(index);
}

jint Body_isContextAwareAdjustCandidate(JNIEnv*, jobject, IME& ime, jint index) {
  return ime.IsContextAwareAdjustCandidate(index);
}

// ---------------------------------------------------------------------------
// Learning, deleting and word data

jint Body_learnWordText(JNIEnv* env, jobject, IME& ime, jstring word, jstring pinyin, jint n) {
  t_javaText w(env, word, true), p(env, pinyin, true);
  if (w.failed() || p.failed()) return kRefused;
  return ime.LearnWord(w.get(), p.get(), n);
}

jint Body_learnWordBuffer(JNIEnv* env, jobject, IME& ime, jbyteArray buffer) {
  t_javaBytes b(env, buffer, true);
  if (b.failed()) return kRefused;
  return ime.LearnWord(b.get(), b.length());
}

jint Body_learnOldVersionWord(JNIEnv* env, jobject, IME& ime, jbyteArray buffer) {
  t_javaBytes b(env, buffer, true);
  if (b.failed()) return kRefused;
  return ime.LearnOldVersionWordBuffer(b.get(), b.length());
}

jint Body_learnBaseFormatWord(JNIEnv* env, jobject, IME& ime, jbyteArray buffer) {
  t_javaBytes b(env, buffer, true);
  if (b.failed()) return kRefused;
  return ime.LearnBaseFormatWord(b.get(), b.length());
}

void Body_getWordData(JNIEnv* env, jobject, IME& ime, jbyteArray out) {
  t_javaByteBuffer o(env, out);
  ime.GetWordData(o.bytes(), o.size());
}

jboolean Body_restoreLastWord(JNIEnv*, jobject, IME& ime) { return AsBoolean(ime.RestoreLastWord()); }

jint Body_deleteWord(JNIEnv*, jobject, IME& ime, jint index) { return ime.DeleteWord(index); }

jstring Body_getTextPinyin(JNIEnv* env, jobject, IME& ime, jstring text) {
  t_javaText t(env, text, true);
  if (!t.get() || t.failed()) return nullptr;
  // Nine units of pinyin room for every unit of text.
  constexpr u32 kRoomPerUnit = 9;
  if (t.length() > (0x7FFFFFFFu - 1) / kRoomPerUnit) return nullptr;
  const int capacity = static_cast<int>(t.length() * kRoomPerUnit);
  u16* out = new (std::nothrow) u16[static_cast<size_t>(capacity) + 1]();
  if (!out) return nullptr;
  u32 outLength = 0;
  const int result = ime.GetTextPinyin(out, capacity, outLength, t.get(), t.length());
  jstring s = result == 0 ? StringOf(env, out, static_cast<int>(outLength), capacity) : nullptr;
  delete[] out;
  return s;
}

jboolean Body_profileNameForSpeechRecognition(JNIEnv* env, jobject, IME& ime, jstring text, jcharArray out) {
  t_javaText t(env, text, true);
  if (t.failed()) return JNI_FALSE;
  t_javaChars o(env, out);
  return AsBoolean(ime.ProfileNameForSpeechRecognition(t.get(), o.units(), o.size()));
}

jint Body_hitInstantMsgWord(JNIEnv* env, jobject, IME& ime, jstring text) {
  t_javaText t(env, text);
  if (t.failed()) return kRefused;
  return ime.hitInstantMsgWord(t.get());
}

jint Body_learnInstantMsgWord(JNIEnv* env, jobject, IME& ime, jcharArray text, jboolean flag, jint n) {
  t_javaCharText t(env, text);
  if (t.failed()) return kRefused;
  return ime.LearnInstantMsgWord(t.get(), flag != 0, n);
}

jint Body_learnExpressionWord(JNIEnv* env, jobject, IME& ime, jstring text, jstring code, jshort id) {
  t_javaText t(env, text, true), c(env, code, true);
  if (t.failed() || c.failed()) return kRefused;
  return ime.LearnExpressionWord(t.get(), c.get(), id);
}

jint Body_learnExpressionWordUser(JNIEnv* env, jobject, IME& ime, jstring text, jstring code, jshort id) {
  t_javaText t(env, text, true), c(env, code, true);
  if (t.failed() || c.failed()) return kRefused;
  return ime.LearnExpressionWordUser(t.get(), c.get(), id);
}

jint Body_learnSmileWordUser(JNIEnv* env, jobject, IME& ime, jstring text, jint id) {
  t_javaText t(env, text, true);
  if (t.failed()) return kRefused;
  return ime.LearnSmileWordUser(t.get(), static_cast<u16>(id));
}

jint Body_deleteExpressionWord(JNIEnv* env, jobject, IME& ime, jstring text, jstring code, jshort id) {
  t_javaText t(env, text, true), c(env, code, true);
  if (t.failed() || c.failed()) return kRefused;
  return ime.DeleteExpressionWord(t.get(), c.get(), id);
}

jint Body_deleteExpressionWordById(JNIEnv*, jobject, IME& ime, jshort id) { return ime.DeleteExpressionWordById(id); }

jint Body_isExistExpressionWord(JNIEnv* env, jobject, IME& ime, jstring text, jshort id) {
  t_javaText t(env, text, true);
  if (t.failed()) return kRefused;
  return ime.IsExistExpressionWord(t.get(), id);
}

jint Body_getExpressionWordCount(JNIEnv*, jobject, IME& ime) { return ime.GetExpressionWordCount(); }

jint Body_getAllExpressionIdList(JNIEnv* env, jobject, IME& ime, jcharArray out) {
  return FillChars(env, ime, out, &IME::GetAllExpressionIdList);
}

// ---------------------------------------------------------------------------
// User dictionaries, caches and exchange

void Body_saveUserDict(JNIEnv*, jobject, IME& ime) { ime.SaveUserDict(); }

void Body_saveUserDictOnlyTr(JNIEnv*, jobject, IME& ime) { ime.SaveUserDictOnlyTr(); }

jint Body_isSerDataFileLegal(JNIEnv* env, jobject, IME& ime, jstring folder, jint kind) {
  t_javaText f(env, folder);
  if (f.failed()) return kRefused;
  return ime.isSerDataFileLegal(f.get(), kind);
}

jint Body_storeSerData2File(JNIEnv* env, jobject, IME& ime, jstring folder, jint kind) {
  t_javaText f(env, folder);
  if (f.failed()) return kRefused;
  return ime.storeSerData2file(f.get(), kind);
}

jboolean Body_changeCmDict2UUD(JNIEnv* env, jobject, IME& ime, jstring path) {
  t_javaText p(env, path, true);
  if (p.failed()) return JNI_FALSE;
  return AsBoolean(ime.ChangeCmDict2UUD(p.get(), static_cast<int>(p.length())));
}

jint Body_mergeUUD2UsrDict(JNIEnv* env, jobject, IME& ime, jstring path) {
  t_javaText p(env, path, true);
  if (p.failed()) return kRefused;
  return ime.MergeUUD2UsrDict(p.get(), static_cast<int>(p.length()));
}

jint Body_changeUUDs2UsrDict(JNIEnv* env, jobject, IME& ime, jstring path) {
  t_javaText p(env, path, true);
  if (p.failed()) return kRefused;
  return ime.ChangeUUDs2UsrDict(p.get(), static_cast<int>(p.length()));
}

jint Body_changeUsrDict2UUD(JNIEnv* env, jobject, IME& ime, jstring path) {
  t_javaText p(env, path, true);
  if (p.failed()) return kRefused;
  return ime.ChangeUsrDict2UUD(p.get(), static_cast<int>(p.length()));
}

void Body_loadBigramDict(JNIEnv*, jobject, IME& ime) { ime.LoadBigramDict(); }

void Body_releaseBigramDict(JNIEnv*, jobject, IME& ime) { ime.ReleaseBigramDict(); }

// ---------------------------------------------------------------------------
// Cell dictionaries

jint Body_buildCellDict(JNIEnv* env, jobject, IME& ime, jobjectArray paths, jint count, jint first, jint second,
                        jstring folder, jbyteArray result, jboolean flag) {
  constexpr jint kMaxRows = 20;
  t_javaText f(env, folder, true);
  t_pathRows rows(env, paths, count, kMaxRows);
  if (f.failed() || rows.failed()) return kRefused;
  t_javaByteBuffer r(env, result);
  return ime.BuildCellDict(f.get(), rows.pointers(), rows.count(), first, second, r.bytes(), r.size(), flag != 0);
}

jint Body_buildExtCellDict(JNIEnv* env, jobject, IME& ime, jobjectArray paths, jint count, jint first, jint second,
                           jstring folder, jbyteArray result) {
  t_javaText f(env, folder, true);
  t_pathRows rows(env, paths, count, -1);
  if (f.failed() || rows.failed()) return kRefused;
  t_javaByteBuffer r(env, result);
  return ime.BuildExtCellDict(f.get(), rows.pointers(), rows.count(), first, second, r.bytes(), r.size());
}

jint Body_getQdixInfo(JNIEnv* env, jobject, IME& ime, jbyteArray path, jcharArray out) {
  t_javaBytes p(env, path);
  if (p.failed() || !p.get()) return kRefused;
  t_javaChars o(env, out);
  u32 value = 0;
  return ime.GetCellDictInfo(p.chars(), static_cast<u32>(p.length()), o.units(), o.size(), value);
}

void Body_loadExtDict(JNIEnv* env, jobject, IME& ime, jstring folder) {
  t_javaText f(env, folder, true);
  if (!f.failed()) ime.LoadExtDict(f.get());
}

void Body_releaseExtDict(JNIEnv*, jobject, IME& ime) { ime.ReleaseExtDict(); }

jint Body_buildUpdateApp(JNIEnv* env, jobject, IME& ime, jbyteArray first, jbyteArray second, jbyteArray third) {
  t_javaBytes a(env, first), b(env, second), c(env, third);
  if (a.failed() || b.failed() || c.failed()) return kRefused;
  return ime.BuildUpdateApp(a.chars(), b.chars(), c.chars());
}

jint Body_decideAddressType(JNIEnv* env, jobject, IME& ime, jstring text) {
  t_javaText t(env, text, true);
  if (t.failed()) return kRefused;
  return ime.DecideAddressType(t.get());
}

// ---------------------------------------------------------------------------
// Cloud and association

jint Body_getCloudParameter(JNIEnv* env, jobject, IME& ime, jbyteArray out, jint capacity) {
  t_javaByteBuffer o(env, out);
  if (!o.bytes() || capacity < 1 || !o.Holds(capacity)) return kRefused;
  const int result = ime.GetCloudParameter(o.bytes(), capacity);
  o.bytes()[capacity - 1] = 0;
  return result;
}

jint Body_cloudPredict(JNIEnv* env, jobject, IME& ime, jbyteArray reply, jint length, jcharArray out) {
  t_javaByteBuffer r(env, reply, false);
  if (reply && !r.Holds(length)) return kRefused;
  t_javaChars o(env, out);
  return ime.CloudPredict(r.bytes(), reply ? length : 0, o.units(), o.size());
}

jint Body_getCloudCacheResult(JNIEnv* env, jobject, IME& ime, jbyteArray key, jint length, jcharArray out) {
  if (length < 0) return kRefused;
  t_javaBytes k(env, key, false, length);
  if (k.failed()) return kRefused;
  t_javaChars o(env, out);
  return ime.GetCloudCacheResult(k.get(), k.length(), o.units(), o.size());
}

jint Body_getCloudQuillfenInfo(JNIEnv* env, jobject, IME& ime, jint index, jcharArray out) {
  t_javaChars o(env, out);
  return ime.GetCloudQuillfenInfo(index, o.units(), o.size());
}

jint Body_associate(JNIEnv* env, jobject, IME& ime, jstring text, jboolean flag) {
  t_javaText t(env, text, true);
  if (t.failed()) return kRefused;
  return ime.Associate(t.get(), flag != 0);
}

// ---------------------------------------------------------------------------
// Correction data, slide input and statistics

jint Body_getKeyCorrectResultNative(JNIEnv* env, jobject, IME& ime, jcharArray out, jint capacity) {
  return FillCharsUpTo(env, ime, out, capacity, &IME::GetKeyCorrectResult);
}

jint Body_getPosCorrectResultNative(JNIEnv* env, jobject, IME& ime, jcharArray out, jint capacity) {
  return FillCharsUpTo(env, ime, out, capacity, &IME::GetPosCorrectResult);
}

jint Body_getPhoneKeyCorrectIndexNative(JNIEnv* env, jobject, IME& ime, jshortArray out, jint capacity) {
  t_javaShorts o(env, out);
  if (out && !o.Holds(capacity)) return kRefused;
  return ime.GetPhoneKeyCorrectIndex(o.values(), out ? capacity : 0);
}

jint Body_getPhoneKeyCorrectInfoNative(JNIEnv* env, jobject, IME& ime, jcharArray out, jint index, jint capacity) {
  t_javaChars o(env, out);
  if (out && !o.Holds(capacity)) return kRefused;
  return ime.GetPhoneKeyCorrectInfo(o.units(), index, out ? capacity : 0);
}

jint Body_getCorrectInfo(JNIEnv* env, jobject, IME& ime, jint kind, jint index, jshortArray out) {
  t_javaShorts o(env, out);
  return ime.GetCorrectInfo(kind, index, o.values(), o.size());
}

jboolean Body_importPosCorrectUsrInfoNative(JNIEnv* env, jobject, IME& ime, jshortArray data, jint first, jint second,
                                            jint third, jint fourth) {
  t_javaShorts d(env, data, false);
  return AsBoolean(ime.ImportPosCorrectUsrInfo(d.values(), d.size(), first, second, third, fourth));
}

void Body_setSlideInput(JNIEnv* env, jobject, IME& ime, jobjectArray keyCentres, jboolean on) {
  constexpr jsize kKeys = 26;
  int centres[kKeys][2] = {};
  bool have = keyCentres && env->GetArrayLength(keyCentres) >= kKeys;
  for (jsize k = 0; have && k < kKeys; ++k) {
    jintArray row = static_cast<jintArray>(env->GetObjectArrayElement(keyCentres, k));
    if (row && env->GetArrayLength(row) >= 2) {
      jint xy[2];
      env->GetIntArrayRegion(row, 0, 2, xy);
      centres[k][0] = xy[0];
      centres[k][1] = xy[1];
    } else {
      have = false;
    }
    if (row) env->DeleteLocalRef(row);
  }
  // Switching on needs every key's centre; switching off needs none.
  if (on && !have) return;
  ime.SetSlideInput(on != 0, have ? centres : nullptr);
}

jint Body_addSlideInputPointNative(JNIEnv*, jobject, IME& ime, jint state, jshort x, jshort y, jboolean down,
                                   jboolean up, jboolean last) {
  return ime.AddSlideInputPoint(static_cast<u16>(state), x, y, down != 0, up != 0, last != 0);
}

void Body_recordSlideInput(JNIEnv*, jobject, IME& ime) { ime.RecordSlideInput(); }

jboolean Body_getHistoryInputStatis(JNIEnv* env, jobject, IME& ime, jintArray out) {
  if (!out || env->GetArrayLength(out) != 2) return JNI_FALSE;
  jint counters[2];
  env->GetIntArrayRegion(out, 0, 2, counters);
  int values[2] = {counters[0], counters[1]};
  const int result = ime.GetHistoryInputStatis(values, 2);
  counters[0] = values[0];
  counters[1] = values[1];
  env->SetIntArrayRegion(out, 0, 2, counters);
  return AsBoolean(result);
}

jboolean Body_inputStatisAddWord(JNIEnv*, jobject, IME& ime, jint first, jint second, jint third) {
  return AsBoolean(ime.InputStatisAddWord(first, second, third));
}

jboolean Body_resetInputStatis(JNIEnv*, jobject, IME& ime) { return AsBoolean(ime.ResetInputStatis()); }

jfloat Body_getTotalWordLearnNum(JNIEnv*, jobject, IME& ime) { return ime.GetTotalWordLearnNum(); }

}  // namespace vordaime_jni
