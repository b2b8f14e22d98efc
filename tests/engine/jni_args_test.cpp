/*
 * Checks, on a hand-built JNI function table, that the Java array holders release an array once
 * and with the right mode, and take no further array while an exception is pending. The holders
 * call through the fake's env, its lambdas answer from the fake's own buffers and count the calls,
 * and the tests read the counts after the holder's scope has closed.
 */
#include "engine/jni/jni_args.h"

#include <gtest/gtest.h>

namespace {

using vordaime_jni::t_javaByteBuffer;
using vordaime_jni::t_javaChars;

// A JNI environment that answers only the calls the array holders make, and
// records them.
struct t_fakeJni {
  // JNI's table holds plain function pointers, so the lambdas cannot capture and reach the fake
  // through this pointer. A new fake takes it over, so use one at a time.
  static t_fakeJni* self;
  JNINativeInterface_ functions{};
  JNIEnv env{&functions};
  bool pending = false;
  bool charsFail = false;
  jchar chars[4] = {};
  jbyte bytes[4] = {};
  int gets = 0;
  int releases = 0;
  // -1 is no JNI release mode (those are 0, JNI_COMMIT and JNI_ABORT), so it means nothing was
  // released.
  jint lastMode = -1;

  t_fakeJni() {
    self = this;
    functions.ExceptionCheck = [](JNIEnv*) -> jboolean { return self->pending ? JNI_TRUE : JNI_FALSE; };
    functions.GetArrayLength = [](JNIEnv*, jarray) -> jsize { return 4; };
    functions.GetCharArrayElements = [](JNIEnv*, jcharArray, jboolean*) -> jchar* {
      ++self->gets;
      if (!self->charsFail) return self->chars;
      self->pending = true;  // the OutOfMemoryError of a failed copy
      return nullptr;
    };
    functions.GetByteArrayElements = [](JNIEnv*, jbyteArray, jboolean*) -> jbyte* {
      ++self->gets;
      return self->bytes;
    };
    functions.ReleaseCharArrayElements = [](JNIEnv*, jcharArray, jchar*, jint mode) {
      ++self->releases;
      self->lastMode = mode;
    };
    functions.ReleaseByteArrayElements = [](JNIEnv*, jbyteArray, jbyte*, jint mode) {
      ++self->releases;
      self->lastMode = mode;
    };
  }
};
t_fakeJni* t_fakeJni::self = nullptr;

// Only the address is used, as a non-null array reference that the fake never reads through.
int g_anArray;
jcharArray CharArray() { return reinterpret_cast<jcharArray>(&g_anArray); }
jbyteArray ByteArray() { return reinterpret_cast<jbyteArray>(&g_anArray); }

TEST(JniArgsTest, ArraysAreReleasedOnceWithTheirMode) {
  t_fakeJni jni;
  {
    t_javaChars out(&jni.env, CharArray());
    EXPECT_EQ(out.units(), reinterpret_cast<u16*>(jni.chars));
    EXPECT_EQ(out.size(), 4);
  }
  EXPECT_EQ(jni.releases, 1);
  EXPECT_EQ(jni.lastMode, 0);  // copy-back
  { t_javaByteBuffer in(&jni.env, ByteArray(), false); }
  EXPECT_EQ(jni.releases, 2);
  EXPECT_EQ(jni.lastMode, JNI_ABORT);
}

TEST(JniArgsTest, NoArrayIsTakenAfterOneCouldNotBe) {
  t_fakeJni jni;
  jni.charsFail = true;
  {
    t_javaChars out(&jni.env, CharArray());
    t_javaByteBuffer flags(&jni.env, ByteArray());
    EXPECT_EQ(out.units(), nullptr);
    EXPECT_EQ(flags.bytes(), nullptr);
    EXPECT_EQ(flags.size(), 0);
  }
  EXPECT_EQ(jni.gets, 1);  // only the call that failed
  EXPECT_EQ(jni.releases, 0);
}

}  // namespace
