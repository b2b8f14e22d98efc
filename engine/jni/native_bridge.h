// The native bridge: the library's entry from the Java side. Loading the
// library registers the natives of com/kest/inputmethod/engine/IMEInterface
// (natives.list) and caches the two int fields the bridge reads: the
// object's native context and the descriptor of java/io/FileDescriptor.
#pragma once

#include <jni.h>

#include "engine/dict_mapping.h"
#include "engine/jni/native_context.h"

namespace kest {
class IME;
}

namespace vordaime_jni {

// The class whose natives are registered, and the log tag of the bridge.
extern const char kIMEInterfaceClass[];
extern const char kLogTag[];
extern const char kRegistrationFailedLine[];

// Finds the class, caches the field ids and registers every native in one
// call; false (with no exception left pending) when any step fails.
bool RegisterIMENatives(JNIEnv* env);

// A use of the calling object's facade, which keeps it alive until the use
// ends; empty while the object holds none.
[[nodiscard]] t_facadeUse UseFacade(JNIEnv* env, jobject thiz);
// Stores value as the object's native context and returns the one before.
jint SetNativeContext(JNIEnv* env, jobject thiz, jint value);

// The package descriptor table: one record per data-file slot, filled by
// open. Descriptors are duplicates owned by the bridge until release.
// Fills records [0, n) for the n = min(38, descriptors) elements given,
// closing the duplicates an earlier open left there. A record is left
// empty (descriptor -1) for a null element, a negative or closed
// descriptor, a missing offset or length, a length of 0, or an offset or
// length outside 0 to 2^32 - 1.
void ReadFileResInfo(JNIEnv* env, jobjectArray descriptors, jlongArray offsets, jlongArray lengths);
// A copy of the table for the facade.
void CopyFileResInfo(kest::file_res_info_t (&out)[kDataFileSlotCount]);
// Closes every duplicate and empties the table.
void CloseFileResInfo();

// release() and native_finalize(): clears the context, destroys the facade
// it named, and closes the packed descriptors in any case.
void ReleaseNativeContext(JNIEnv* env, jobject thiz);

}  // namespace vordaime_jni
