// A JNI library for the JVM tests, loaded after libvordaime.so: it registers
// an input session whose answers are made from the arguments it receives,
// so that a Java test can see what each native handed on.
#include <jni.h>

#include "tests/engine/fake_session.h"

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
class t_echoSession : public t_neutralSession {
 public:
  // Fills the whole temporary, reporting every unit of it.
  int GetCoreVersion(u16* out, int capacity) override { return Fill(out, capacity, u'v'); }
  int GetResultElementInfo(int, u16* out, int capacity) override { return Fill(out, capacity, u'r'); }
  int GetTextPinyin(u16* out, int capacity, const u16* text) override {
    out[0] = text[0];
    out[1] = static_cast<u16>(u'0' + capacity / 9);
    out[2] = 0;
    return 0;
  }
  int Commit(u32 index, u32 mode, u32 kind) override { return static_cast<int>(index * 10000 + mode * 100 + kind); }
  int LearnWord(const u16*, const u16* pinyin, int mode, int value) override {
    return (pinyin ? 100000 : 0) + mode * 1000 + value;
  }
  int GetCorrectInfo(int kind, int index, i16*, int) override { return kind * 10 + index; }
  int GetHistoryInputStatis(int* counters, int) override {
    counters[0] = 11;
    counters[1] = 22;
    return 1;
  }
  int GetCloudParameter(u8* out, int capacity) override { return Fill<u8>(out, capacity, 'x'); }
  // The number of rows, the unit after the folder "/cells/" in the last row,
  // and the two numbers; the result text "OK" and a unit past its zero.
  int BuildCellDict(const u16* folder, int first, int second, const u16* const* paths, int pathCount, u16* text,
                    int textCapacity, bool toExtension) override {
    text[0] = u'O';
    text[1] = u'K';
    text[2] = 0;
    text[3] = u'Z';
    if (pathCount <= 0) return first * 10 + second;
    return pathCount * 10000 + (paths[pathCount - 1][7] - u'a') * 100 + first * 10 + second;
  }
  int BuildExtCellDict(const u16* folder, int first, int second, const u16* const* paths, int pathCount, u16* text,
                       int textCapacity) override {
    return BuildCellDict(folder, first, second, paths, pathCount, text, textCapacity, true);
  }

 private:
  template <typename T>
  static int Fill(T* out, int capacity, T unit) {
    for (int i = 0; i < capacity; ++i) out[i] = unit;
    return capacity;
  }
};
#pragma GCC diagnostic pop

i_inputShellImpl* MakeEchoSession(const u16*, const u16*) { return new t_echoSession(); }

}  // namespace

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM*, void*) {
  SetInputShellImplFactory(&MakeEchoSession);
  return JNI_VERSION_1_4;
}
