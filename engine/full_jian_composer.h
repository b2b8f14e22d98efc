// Full-jian input: every typed letter is taken as the initial of a syllable,
// so the codes a, b, c are shown to the conversion as a'b'c. Counts are in
// letters: a buffer of 2k - 1 or 2k units holds k of them.
#pragma once

#include "engine/transformation_composer.h"

class FullJianComposer final : public TransformationComposer {
 public:
  // More saved codes than this give no transformed text.
  static constexpr u32 kMaxLetters = 31;

  using TransformationComposer::TransformationComposer;
  // Restores through this class's counting while it still exists.
  ~FullJianComposer() override;

  // Takes the buffer's last 2n units, counted back from its code count
  // rounded up to even, stopping at a 0 unit.
  void AppendCodes(u32 n) override;
  // Drops n letters from the end of the saved text, each with the
  // apostrophes after it and the one right before it. Apostrophes are not
  // counted as letters: dropping them as codes would leave a letter that the
  // user deleted.
  void RemoveCodes(u32 n) override;
  // (code count + 1) / 2.
  u32 GetCodeCount() const override;
  // Each saved code other than an apostrophe, followed by an apostrophe, the
  // last apostrophe dropped; returns the letters written. More than 31 saved
  // codes return 0 and write nothing.
  u32 GetText(u16 (&out)[kSavedSlots], t_codeTouch (&touch)[kSavedSlots], u32& length) const override;
};
