#include "engine/jni/native_bridge.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <mutex>

#include "engine/ime.h"
#include "engine/jni/android_log.h"
#include "engine/jni/native_context.h"
#include "natives_bodies.h"

namespace vordaime_jni {

const char kIMEInterfaceClass[] = "com/kest/inputmethod/engine/IMEInterface";
const char kLogTag[] = "VordaIME-JNI";
const char kRegistrationFailedLine[] = "ERROR: vordaime native registration failed\n";

namespace {

jfieldID g_fidNativeContext = nullptr;
jfieldID g_fidDescriptor = nullptr;

struct t_packedRecord {
  kest::file_res_info_t info;
  bool owned;  // info.descriptor is a duplicate made by open
};
std::mutex g_packedMutex;
t_packedRecord g_packed[kDataFileSlotCount];

void CloseRecord(t_packedRecord& r) {
  if (r.owned) close(r.info.descriptor);
  r = {{-1, 0, 0}, false};
}

}  // namespace

t_facadeUse UseFacade(JNIEnv* env, jobject thiz) {
  if (!thiz || !g_fidNativeContext) return {};
  return UseFacadeByHandle(env->GetIntField(thiz, g_fidNativeContext));
}

jint SetNativeContext(JNIEnv* env, jobject thiz, jint value) {
  const jint old = env->GetIntField(thiz, g_fidNativeContext);
  env->SetIntField(thiz, g_fidNativeContext, value);
  return old;
}

void ReadFileResInfo(JNIEnv* env, jobjectArray descriptors, jlongArray offsets, jlongArray lengths) {
  if (!descriptors) return;
  jsize n = env->GetArrayLength(descriptors);
  if (n > static_cast<jsize>(kDataFileSlotCount)) n = kDataFileSlotCount;
  const jsize nOffsets = offsets ? env->GetArrayLength(offsets) : 0;
  const jsize nLengths = lengths ? env->GetArrayLength(lengths) : 0;
  jlong offs[kDataFileSlotCount] = {};
  jlong lens[kDataFileSlotCount] = {};
  if (offsets) env->GetLongArrayRegion(offsets, 0, nOffsets < n ? nOffsets : n, offs);
  if (lengths) env->GetLongArrayRegion(lengths, 0, nLengths < n ? nLengths : n, lens);

  std::lock_guard<std::mutex> lock(g_packedMutex);
  for (jsize i = 0; i < n; ++i) {
    t_packedRecord& r = g_packed[i];
    CloseRecord(r);
    jobject element = env->GetObjectArrayElement(descriptors, i);
    const jint fd = element ? env->GetIntField(element, g_fidDescriptor) : -1;
    if (element) env->DeleteLocalRef(element);
    if (fd < 0 || i >= nOffsets || i >= nLengths) continue;
    // Refused rather than cut to 32 bits: a cut value names other bytes.
    if (offs[i] < 0 || offs[i] > static_cast<jlong>(UINT32_MAX) || lens[i] <= 0 ||
        lens[i] > static_cast<jlong>(UINT32_MAX)) {
      continue;
    }
    const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) {
      errno = 0;
      continue;  // a closed descriptor
    }
    r = {{copy, static_cast<u32>(offs[i]), static_cast<u32>(lens[i])}, true};
  }
}

void CopyFileResInfo(kest::file_res_info_t (&out)[kDataFileSlotCount]) {
  std::lock_guard<std::mutex> lock(g_packedMutex);
  for (unsigned i = 0; i < kDataFileSlotCount; ++i) {
    out[i] = g_packed[i].owned ? g_packed[i].info : kest::file_res_info_t{-1, 0, 0};
  }
}

void CloseFileResInfo() {
  std::lock_guard<std::mutex> lock(g_packedMutex);
  for (t_packedRecord& r : g_packed) CloseRecord(r);
}

void ReleaseNativeContext(JNIEnv* env, jobject thiz) {
  if (thiz && g_fidNativeContext) {
    const jint handle = SetNativeContext(env, thiz, 0);
    delete RemoveFacade(handle);
  }
  CloseFileResInfo();
}

#include "natives_table.inc"

bool RegisterIMENatives(JNIEnv* env) {
  jclass cls = env->FindClass(kIMEInterfaceClass);
  if (!cls) return false;
  jfieldID context = env->GetFieldID(cls, "mNativeContext", "I");
  const bool registered = context && env->RegisterNatives(cls, kNativeMethods, kNativeMethodCount) == JNI_OK;
  env->DeleteLocalRef(cls);
  if (!registered) return false;

  // Android names the field "descriptor", the desktop JDK "fd".
  jclass fdClass = env->FindClass("java/io/FileDescriptor");
  if (!fdClass) return false;
  jfieldID descriptor = env->GetFieldID(fdClass, "descriptor", "I");
  if (!descriptor) {
    env->ExceptionClear();
    descriptor = env->GetFieldID(fdClass, "fd", "I");
  }
  env->DeleteLocalRef(fdClass);
  if (!descriptor) return false;
  g_fidNativeContext = context;
  g_fidDescriptor = descriptor;
  return true;
}

}  // namespace vordaime_jni

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK || !env) return -1;
  if (!vordaime_jni::RegisterIMENatives(env)) {
    // The load is to fail with UnsatisfiedLinkError, not with the lookup's own exception.
    if (env->ExceptionCheck()) env->ExceptionClear();
    vordaime_jni::LogWrite(vordaime_jni::LOG_PRIORITY_ERROR, vordaime_jni::kLogTag,
                           vordaime_jni::kRegistrationFailedLine);
    return -1;
  }
  return JNI_VERSION_1_4;
}
