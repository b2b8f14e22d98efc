// Java arguments as the engine takes them: Strings and char[] texts as
// zero-terminated 16-bit copies, byte[] as zero-terminated byte copies,
// primitive arrays as element pointers with their lengths, released (with or
// without copy-back) when the holder goes out of scope. Nothing here throws:
// a copy that cannot be made reports failed().
#pragma once

#include <jni.h>

#include <cstring>
#include <new>

#include "runtime/types.h"

// Java chars are copied as the engine's 16-bit units, and every JNI scalar has
// its Java width on each target, 32-bit ones included.
static_assert(sizeof(jchar) == sizeof(u16) && sizeof(jbyte) == 1 && sizeof(jshort) == 2 && sizeof(jint) == 4 &&
                  sizeof(jlong) == 8 && sizeof(jfloat) == 4 && sizeof(jdouble) == 8,
              "JNI scalar types have their Java widths");

namespace vordaime_jni {

// Zero-terminated copy of n elements, inline when short.
template <typename T, int kInline>
class t_terminatedCopy {
 public:
  t_terminatedCopy() = default;
  ~t_terminatedCopy() {
    if (m_pData != m_inline) delete[] m_pData;
  }
  t_terminatedCopy(const t_terminatedCopy&) = delete;
  t_terminatedCopy& operator=(const t_terminatedCopy&) = delete;

  // Room for n elements and the terminator, which is written; null when
  // the memory cannot be had.
  T* Reserve(jsize n) {
    if (n < 0) return nullptr;
    if (n + 1 > kInline) {
      m_pData = new (std::nothrow) T[static_cast<size_t>(n) + 1];
      if (!m_pData) return nullptr;
    } else {
      m_pData = m_inline;
    }
    m_pData[n] = 0;
    m_nLength = n;
    return m_pData;
  }
  T* data() const { return m_pData; }
  jsize length() const { return m_nLength; }

 private:
  T m_inline[kInline];
  T* m_pData = nullptr;
  jsize m_nLength = 0;
};

// A String argument. get() is null for a null String, and with emptyIsNull
// also for an empty one.
class t_javaText {
 public:
  t_javaText(JNIEnv* env, jstring s, bool emptyIsNull = false) {
    if (!s) return;
    const jsize n = env->GetStringLength(s);
    if (n == 0 && emptyIsNull) return;
    u16* p = m_copy.Reserve(n);
    if (!p) {
      m_bFailed = true;
      return;
    }
    env->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(p));
  }
  const u16* get() const { return m_copy.data(); }
  u32 length() const { return static_cast<u32>(m_copy.length()); }
  bool failed() const { return m_bFailed; }

 private:
  t_terminatedCopy<u16, 256> m_copy;
  bool m_bFailed = false;
};

// A char[] text, copied with a terminator (never read past its length).
class t_javaCharText {
 public:
  t_javaCharText(JNIEnv* env, jcharArray a) {
    if (!a) return;
    const jsize n = env->GetArrayLength(a);
    u16* p = m_copy.Reserve(n);
    if (!p) {
      m_bFailed = true;
      return;
    }
    env->GetCharArrayRegion(a, 0, n, reinterpret_cast<jchar*>(p));
  }
  const u16* get() const { return m_copy.data(); }
  int length() const { return m_copy.length(); }
  bool failed() const { return m_bFailed; }

 private:
  t_terminatedCopy<u16, 256> m_copy;
  bool m_bFailed = false;
};

// The first n bytes of a byte[] (all of them when n < 0), copied with a zero
// byte after them. get() is null for a null array, with nullWhenEmpty also
// for an empty one; failed() when n exceeds the array.
class t_javaBytes {
 public:
  t_javaBytes(JNIEnv* env, jbyteArray a, bool nullWhenEmpty = false, jsize n = -1) {
    if (!a) return;
    const jsize size = env->GetArrayLength(a);
    if (n < 0) n = size;
    if (n > size) {
      m_bFailed = true;
      return;
    }
    if (n == 0 && nullWhenEmpty) return;
    char* p = m_copy.Reserve(n);
    if (!p) {
      m_bFailed = true;
      return;
    }
    env->GetByteArrayRegion(a, 0, n, reinterpret_cast<jbyte*>(p));
  }
  const char* chars() const { return m_copy.data(); }
  const u8* get() const { return reinterpret_cast<const u8*>(m_copy.data()); }
  int length() const { return m_copy.length(); }
  bool failed() const { return m_bFailed; }

 private:
  t_terminatedCopy<char, 256> m_copy;
  bool m_bFailed = false;
};

// The element accessors of each primitive array type.
inline jchar* GetElements(JNIEnv* env, jcharArray a) { return env->GetCharArrayElements(a, nullptr); }
inline jshort* GetElements(JNIEnv* env, jshortArray a) { return env->GetShortArrayElements(a, nullptr); }
inline jint* GetElements(JNIEnv* env, jintArray a) { return env->GetIntArrayElements(a, nullptr); }
inline jbyte* GetElements(JNIEnv* env, jbyteArray a) { return env->GetByteArrayElements(a, nullptr); }
inline void ReleaseElements(JNIEnv* env, jcharArray a, jchar* p, jint mode) { env->ReleaseCharArrayElements(a, p, mode); }
inline void ReleaseElements(JNIEnv* env, jshortArray a, jshort* p, jint mode) {
  env->ReleaseShortArrayElements(a, p, mode);
}
inline void ReleaseElements(JNIEnv* env, jintArray a, jint* p, jint mode) { env->ReleaseIntArrayElements(a, p, mode); }
inline void ReleaseElements(JNIEnv* env, jbyteArray a, jbyte* p, jint mode) { env->ReleaseByteArrayElements(a, p, mode); }

// The elements of a primitive array. data() is null (and size() 0) for a
// null array, when the elements cannot be had, or while an exception is
// pending. Released with copy-back, or with JNI_ABORT for an array that is
// only read.
template <typename JArray, typename Elem>
class t_javaArray {
 public:
  t_javaArray(JNIEnv* env, JArray a, bool copyBack = true) : m_pEnv(env), m_array(a), m_bCopyBack(copyBack) {
    // An earlier array that could not be had left an OutOfMemoryError
    // pending, and JNI then allows no call but those that handle it.
    if (!a || env->ExceptionCheck()) return;
    m_pData = GetElements(env, a);
    if (m_pData) m_nSize = env->GetArrayLength(a);
  }
  ~t_javaArray() {
    if (m_pData) ReleaseElements(m_pEnv, m_array, m_pData, m_bCopyBack ? 0 : JNI_ABORT);
  }
  t_javaArray(const t_javaArray&) = delete;
  t_javaArray& operator=(const t_javaArray&) = delete;

  Elem* data() const { return m_pData; }
  int size() const { return static_cast<int>(m_nSize); }
  // Whether a capacity given with the array fits it.
  bool Holds(jint capacity) const { return capacity >= 0 && capacity <= m_nSize; }

 private:
  JNIEnv* m_pEnv;
  JArray m_array;
  bool m_bCopyBack;
  Elem* m_pData = nullptr;
  jsize m_nSize = 0;
};

class t_javaChars : public t_javaArray<jcharArray, jchar> {
 public:
  using t_javaArray::t_javaArray;
  u16* units() const { return reinterpret_cast<u16*>(data()); }
};
class t_javaShorts : public t_javaArray<jshortArray, jshort> {
 public:
  using t_javaArray::t_javaArray;
  i16* values() const { return data(); }
};
class t_javaByteBuffer : public t_javaArray<jbyteArray, jbyte> {
 public:
  using t_javaArray::t_javaArray;
  u8* bytes() const { return reinterpret_cast<u8*>(data()); }
};

}  // namespace vordaime_jni
