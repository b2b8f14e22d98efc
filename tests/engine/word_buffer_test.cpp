/*
 * Checks the buffer that gathers a word as the user picks candidates: its text, syllable ids,
 * pinyin, end positions and a length for each append, so that steps can be undone. Candidates come
 * from hand-made result pages, plain text and other buffers. Most checks turn a buffer into its
 * fixed-size byte image, since comparing two images shows whether a refused call left the state
 * alone. The same images are then damaged on purpose to see that reading refuses lengths that do
 * not fit. The pinyin bar and the smaller base word buffer, which has an image of its own, are
 * covered as well. Settings must be in place before buffers are built, because a buffer takes its
 * input type from them.
 */
#include "engine/word_buffer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base_word_buffer.h"
#include "engine/pinyin_result.h"
#include "engine/result_page.h"
#include "runtime/byte_cursor.h"
#include "runtime/byte_writer.h"
#include "runtime/parameters.h"
#include "tests/engine/result_source_fake.h"
#include "testsupport/cand_builder.h"

namespace {

namespace L = n_wordBufferLayout;
namespace B = n_baseWordBufferLayout;
using Image = std::vector<u8>;

// The length counts bytes and an id takes two of them, hence the halving; 48 bytes are 24 ids.
std::vector<u16> Ids(const CVordaCoreWordBuffer& b) {
  std::vector<u16> v;
  for (int i = 0; i < b.IdByteLength() / 2; ++i) v.push_back(b.IdAt(i));
  return v;
}

std::vector<u16> Ends(const CVordaCoreWordBuffer& b) {
  std::vector<u16> v;
  for (int i = 0; i < b.EndCount(); ++i) v.push_back(b.EndAt(i));
  return v;
}

// Used as a snapshot: two equal images mean equal text, ids, pinyin, ends and counts, without
// asking for each in turn.
Image ImageOf(const CVordaCoreWordBuffer& b) {
  Image img(L::c_nImageSize);
  EXPECT_TRUE(b.WriteImage(img.data(), img.size()));
  return img;
}

// A length-prefixed id string.
std::vector<u8> Lstr(const std::vector<u16>& ids) {
  // The prefix counts bytes, not ids, and leaves itself out: {5, 6} becomes 04 00 05 00 06 00.
  std::vector<u8> l(2 + 2 * ids.size());
  StoreLe16(l.data(), static_cast<u32>(2 * ids.size()));
  for (size_t i = 0; i < ids.size(); ++i) StoreLe16(l.data() + 2 + 2 * i, ids[i]);
  return l;
}

class WordBufferTest : public ::testing::Test {
 protected:
  // The seven letters match the node count, and the end positions used below, 2, 5 and 7, are the
  // ends of ni, hao and ma within them.
  void SetUp() override {
    t_parameters* p = t_parameters::GetInstance();
    p->SetKeyboardType(KEYBOARD_26KEY);
    p->SetInputType(INPUT_PINYIN);
    ASSERT_EQ(p->SetInputStr(u"nihaoma"), 1);
    p->SetPynetNodeCount(7);
  }
  // The settings are a singleton; destroying them keeps a changed input type, such as stroke, out
  // of the next test.
  void TearDown() override { t_parameters::DestroyInstance(); }

  // Element 0 of a page holding the one record.
  const CVordaCoreResultElement* ElementOf(const t_candFields& f) {
    // The page is kept in the fixture because the returned element belongs to it. Growing the
    // vector moves the owning pointers, not the pages, so elements handed out earlier stay valid.
    m_pages.emplace_back(new CVordaCoreResult(&m_source));
    CVordaCoreResult& page = *m_pages.back();
    EXPECT_EQ(page.ResizeBuffer(4), 1);
    page.Entries()[0] = m_cands.Make(f);
    page.SetCount(1);
    return page.Element(0);
  }
  // A buffer read from an image with the given length fields set.
  static CVordaCoreWordBuffer WithLengths(u16 pinyinBytes, u16 words) {
    // Starts from a real image so the remaining fields are consistent, then overwrites the two
    // lengths. This reaches pinyin of 300 bytes without composing hundreds of letters.
    CVordaCoreWordBuffer b;
    EXPECT_EQ(b.Append(u"x", nullptr, CVordaCoreWordBuffer::e_appendAsIs), 1);
    Image img = ImageOf(b);
    StoreLe16(img.data() + L::c_nOffPinyinByteLength, pinyinBytes);
    // Filled with letters so the pinyin holds no zero unit inside the length claimed for it.
    for (int i = 0; i < pinyinBytes / 2; ++i) StoreLe16(img.data() + L::c_nOffPinyin + 2 * i, 'a');
    StoreLe16(img.data() + L::c_nOffWordLength, words);
    EXPECT_TRUE(b.ReadImage(img.data(), img.size()));
    return b;
  }

  t_fakeSyllableSource m_source;
  t_candBuilder m_cands;
  std::vector<std::unique_ptr<CVordaCoreResult>> m_pages;
};

TEST_F(WordBufferTest, TextAppends) {
  const std::vector<u8> ids = Lstr({5, 6});
  struct t_row {
    const char* name;
    const char16_t* before;  // appended as it is first; null: nothing
    const char16_t* text;
    const u8* ids;
    int mode;
    int result;
    std::u16string word;
    std::vector<u16> wantIds;
  };
  // Sixty units leave room for four of the 64. "abcde" needs five and is refused whole, while
  // "ab'cd" has five units but loses its apostrophe and just fits.
  const std::u16string sixty(60, u'x');
  const std::u16string sixtyFive(65, u'y');
  const std::vector<u16> sixtySymbols(60, c_nSymbolId);
  // Letter ids run from 413 for a, so Z is 413 + 25 = 438; the digits follow, with 9 at 448, and
  // 449 is the symbol id. Capitals share the ids of small letters. The mode matters when no ids
  // are given: the row with its own ids succeeds under mode 0.
  const std::vector<t_row> rows = {
      {"letters drop the apostrophe and get their ids", nullptr, u"ab'c", nullptr, 1, 1, u"abc", {413, 414, 415}},
      {"mode 2: capitals, digits and others", nullptr, u"Z9#", nullptr, 2, 1, u"Z9#", {438, 448, 449}},
      {"mode 3 keeps every unit with the symbol id", nullptr, u"a'b", nullptr, 3, 1, u"a'b", {449, 449, 449}},
      {"given ids follow those held", nullptr, u"你好", ids.data(), 0, 1, u"你好", {5, 6}},
      {"mode 0 appends nothing", nullptr, u"x", nullptr, 0, 0, u"", {}},
      {"mode 4 appends nothing", nullptr, u"x", nullptr, 4, 0, u"", {}},
      {"a null text appends nothing", nullptr, nullptr, nullptr, 1, 0, u"", {}},
      {"a word of 65 units does not fit", nullptr, sixtyFive.c_str(), nullptr, 3, 0, u"", {}},
      {"the word's room is checked before anything is written", sixty.c_str(), u"abcde", nullptr, 1, 0, sixty,
       sixtySymbols},
      {"and filled to the last unit", sixty.c_str(), u"ab'cd", nullptr, 1, 1, sixty + u"abcd",
       [&] {
         std::vector<u16> v = sixtySymbols;
         for (u16 id : {413, 414, 415, 416}) v.push_back(id);
         return v;
       }()},
  };
  for (const t_row& row : rows) {
    SCOPED_TRACE(row.name);
    CVordaCoreWordBuffer b;
    if (row.before) {
      ASSERT_EQ(b.Append(row.before, nullptr, CVordaCoreWordBuffer::e_appendAsIs), 1);
    }
    // Taken after the first text is in, so a refused append is compared with a filled buffer and
    // not just an empty one.
    const Image before = ImageOf(b);
    EXPECT_EQ(b.Append(row.text, row.ids, row.mode), row.result);
    EXPECT_EQ(std::u16string(b.Word()), row.word);
    EXPECT_EQ(b.WordSize(), static_cast<int>(row.word.size()));
    EXPECT_EQ(Ids(b), row.wantIds);
    if (row.result) {
      EXPECT_EQ(b.Type(), static_cast<u32>(CVordaCoreWordBuffer::e_wordTyped));
      EXPECT_EQ(b.AppendCount(), row.before ? 2 : 1);
    } else {
      EXPECT_EQ(ImageOf(b), before);
    }
  }
}

TEST_F(WordBufferTest, ElementAppendsStopAt24Units) {
  const std::u16string eight = u"八个字的一个词语";
  std::vector<u16> ids(8, SyllableId("ba"));
  std::vector<u16> ends{1, 2, 3, 4, 5, 6, 7, 8};
  // Eight units at a time reach the limit for candidates exactly on the third append; typed text
  // may go on to 64.
  const CVordaCoreResultElement* e = ElementOf(t_candFields().Word(eight).PyIds(ids).Segments(ends).SourceIndex(77));
  ASSERT_NE(e, nullptr);
  CVordaCoreWordBuffer b;
  ASSERT_EQ(b.Append(e, 0), 1);
  // The id is the candidate's source index, and it counts only while the word is that single
  // candidate; a second append turns it into -1.
  EXPECT_EQ(b.GetBigramID(), 77);  // one whole candidate so far
  EXPECT_EQ(b.Type(), static_cast<u32>(e_dictSys));
  ASSERT_EQ(b.Append(e, 0), 1);
  EXPECT_EQ(b.GetBigramID(), -1);
  ASSERT_EQ(b.Append(e, 0), 1);
  EXPECT_EQ(b.WordSize(), 24);
  EXPECT_EQ(b.IdByteLength(), 48);
  const Image full = ImageOf(b);
  // Refused as a whole, even though the word array itself has room for more than 24 units.
  EXPECT_EQ(b.Append(e, 0), 0);
  EXPECT_EQ(ImageOf(b), full);
  EXPECT_EQ(b.Append(nullptr, 0), 0);
  EXPECT_EQ(b.AppendCount(), 3);
}

TEST_F(WordBufferTest, AnElementBringsItsPinyinEndsAndMarks) {
  const t_candFields f = t_candFields()
                             .Word(u"你好")
                             .PyIds({SyllableId("ni"), SyllableId("hao")})
                             .Segments({2, 5})
                             .Match(0x20)
                             .Type(e_dictCell)
                             .LearnMark(0)
                             .ExtraFlags(1);
  CVordaCoreWordBuffer b;
  ASSERT_EQ(b.Append(ElementOf(f), 0), 1);
  ASSERT_EQ(b.Append(ElementOf(t_candFields().Word(u"吗").PyIds({SyllableId("ma")}).Segments({2})), 0), 1);
  EXPECT_EQ(std::u16string(b.Word()), u"你好吗");
  // An apostrophe closes each syllable, the last one included, so later pinyin can be added
  // without a separator of its own.
  EXPECT_EQ(std::u16string(b.PinyinText()), u"ni'hao'ma'");
  // The second candidate says its end is 2, counted from its own start; the buffer adds the 5
  // already covered and stores 7.
  EXPECT_EQ(Ends(b), (std::vector<u16>{2, 5, 7}));
  EXPECT_TRUE(b.HasCorrection());
  EXPECT_TRUE(b.HasFuzzy());
  EXPECT_FALSE(b.IsLearnable());
  EXPECT_FALSE(b.CandFlag());  // the last candidate's
  // The type stays that of the first append, although another candidate has been added since.
  EXPECT_EQ(b.Type(), static_cast<u32>(e_dictCell));

  // A special type after an ordinary first append makes the word plain.
  ASSERT_EQ(b.Append(ElementOf(t_candFields().Type(e_dictInstantMessage).Word(u"啊").PyIds({0}).Segments({1})), 0), 1);
  EXPECT_EQ(b.Type(), static_cast<u32>(CVordaCoreWordBuffer::e_wordPlain));

  u8 ids[CVordaCoreWordBuffer::sc_nLastIdsBytes];
  u16 word[CVordaCoreWordBuffer::sc_nLastWordUnits];
  // The two outputs are prefixed in different units: the ids by their bytes, 2 for one id, and the
  // word by its units, 1 for one character. Readers must not treat both alike.
  ASSERT_EQ(b.GetLastAppendPyAndWord(ids, word), 1);
  EXPECT_EQ(ReadLe16(ids), 2);
  EXPECT_EQ(ReadLe16(ids + 2), 0);
  EXPECT_EQ(word[0], 1);
  EXPECT_EQ(word[1], u'啊');
  CVordaCoreWordBuffer none;
  EXPECT_EQ(none.GetLastAppendPyAndWord(ids, word), 0);
}

TEST_F(WordBufferTest, AppendingAnotherBuffer) {
  CVordaCoreWordBuffer a;
  ASSERT_EQ(a.Append(ElementOf(t_candFields().Word(u"你好").PyIds({SyllableId("ni"), SyllableId("hao")}).Segments({2, 5})), 0), 1);
  CVordaCoreWordBuffer other;
  ASSERT_EQ(other.Append(ElementOf(t_candFields().Word(u"吗").PyIds({SyllableId("ma")}).Segments({2}).SourceIndex(9)), 0), 1);
  // Ends are shifted as for a candidate, 2 becoming 7. The whole other buffer counts as one
  // append, and the joined word takes over its bigram id 9, whereas a second candidate would have
  // reset it to -1.
  ASSERT_EQ(a.Append(other), 1);
  EXPECT_EQ(std::u16string(a.Word()), u"你好吗");
  EXPECT_EQ(std::u16string(a.PinyinText()), u"ni'hao'ma'");
  EXPECT_EQ(Ends(a), (std::vector<u16>{2, 5, 7}));
  EXPECT_EQ(a.AppendCount(), 2);
  EXPECT_EQ(a.GetBigramID(), 9);
  CVordaCoreWordBuffer empty;
  // An empty buffer has nothing to give, so the call answers 0 and is not counted as an append.
  EXPECT_EQ(a.Append(empty), 0);

  CVordaCoreWordBuffer picture;
  ASSERT_EQ(picture.Append(ElementOf(t_candFields().Type(e_dictSysEmoticon).Word(u"笑").PyIds({482, 0}).Segments({1, 2})), 0), 1);
  // Joining a picture to ordinary text gives a type of its own, neither that of the text nor that
  // of the emoticon.
  ASSERT_EQ(a.Append(picture), 1);
  EXPECT_EQ(a.Type(), static_cast<u32>(CVordaCoreWordBuffer::e_wordPictureMix));
}

TEST_F(WordBufferTest, AnOverflowingAppendOfAnotherBufferChangesNothing) {
  struct t_row {
    const char* name;
    CVordaCoreWordBuffer self;
    CVordaCoreWordBuffer other;
  };
  // 40 + 30 = 70 units exceed the 64 of a word. In the second row the words are one unit each, so
  // that only the pinyin, 300 + 210 = 510 bytes, can cause the refusal.
  CVordaCoreWordBuffer forty;
  ASSERT_EQ(forty.Append(std::u16string(40, u'a').c_str(), nullptr, 3), 1);
  CVordaCoreWordBuffer thirty;
  ASSERT_EQ(thirty.Append(std::u16string(30, u'b').c_str(), nullptr, 3), 1);
  const std::vector<t_row> rows = {
      {"words together past 64 units", forty, thirty},
      {"pinyin together past its room", WithLengths(300, 1), WithLengths(210, 1)},
  };
  for (const t_row& row : rows) {
    SCOPED_TRACE(row.name);
    // Works on a copy, which leaves the row as it was built and gives the snapshot a buffer of its
    // own.
    CVordaCoreWordBuffer b = row.self;
    const Image before = ImageOf(b);
    EXPECT_EQ(b.Append(row.other), 0);
    EXPECT_EQ(ImageOf(b), before);
  }
  // The other side of the limit: 300 + 208 = 508 bytes are taken, two fewer than the refused
  // total.
  CVordaCoreWordBuffer fits = WithLengths(300, 1);
  EXPECT_EQ(fits.Append(WithLengths(208, 1)), 1);
  EXPECT_EQ(fits.PinyinByteLength(), 508);
}

TEST_F(WordBufferTest, BackTakesTheLastAppendAndClearsWhatDoesNotAddUp) {
  CVordaCoreWordBuffer empty;
  // Undoing with no append held must not count below zero or touch a length.
  empty.Back();
  EXPECT_EQ(empty.WordSize(), 0);
  EXPECT_EQ(empty.IdByteLength(), 0);
  EXPECT_EQ(empty.AppendCount(), 0);

  CVordaCoreWordBuffer b;
  ASSERT_EQ(b.Append(u"ab", nullptr, 1), 1);
  ASSERT_EQ(b.Append(u"cde", nullptr, 1), 1);
  // Undoes one append, not one character: "cde" goes with its three ids, and "ab" stays with 413
  // and 414.
  b.Back();
  EXPECT_EQ(std::u16string(b.Word()), u"ab");
  EXPECT_EQ(Ids(b), (std::vector<u16>{413, 414}));
  EXPECT_EQ(b.AppendCount(), 1);
  EXPECT_EQ(b.IndexInResult(), -1);

  // An image whose last append is longer than its word.
  Image img = ImageOf(b);
  // Reading accepts this image, since the stored append length is not compared with the word
  // there. Back has to notice that 9 units cannot be taken from a word of 2, and clears the buffer
  // rather than computing a length of -7.
  img[L::c_nOffAppendLengths] = 9;
  ASSERT_TRUE(b.ReadImage(img.data(), img.size()));
  b.Back();
  EXPECT_EQ(b.WordSize(), 0);
  EXPECT_EQ(b.IdByteLength(), 0);
  EXPECT_EQ(b.AppendCount(), 0);
}

TEST_F(WordBufferTest, BackSpaceTakesTheLastSyllable) {
  CVordaCoreWordBuffer b;
  ASSERT_EQ(b.Append(ElementOf(t_candFields().Word(u"你好吗").PyIds({SyllableId("ni"), SyllableId("hao"), SyllableId("ma")}).Segments({2, 5, 7})), 0), 1);
  ASSERT_EQ(std::u16string(b.PinyinText()), u"ni'hao'ma'");
  // All three syllables came in one append, so Back would have removed the entire word; BackSpace
  // takes one character with its id, its pinyin and its end.
  b.BackSpace();
  EXPECT_EQ(std::u16string(b.Word()), u"你好");
  EXPECT_EQ(Ids(b), (std::vector<u16>{SyllableId("ni"), SyllableId("hao")}));
  EXPECT_EQ(std::u16string(b.PinyinText()), u"ni'hao'");
  EXPECT_EQ(Ends(b), (std::vector<u16>{2, 5}));
  // Two more calls use up the remaining syllables, after which pinyin and ends must be empty too,
  // not only the word.
  b.BackSpace();
  b.BackSpace();
  EXPECT_EQ(b.WordSize(), 0);
  EXPECT_EQ(b.PinyinByteLength(), 0);
  EXPECT_EQ(b.EndCount(), 0);
  b.BackSpace();  // nothing left
  EXPECT_EQ(b.WordSize(), 0);

  // End positions that point past the pinyin leave the pinyin alone.
  Image img = ImageOf(b);
  ASSERT_EQ(b.Append(ElementOf(t_candFields().Word(u"你好").PyIds({SyllableId("ni"), SyllableId("hao")}).Segments({2, 5})), 0), 1);
  img = ImageOf(b);
  // Ends are two bytes each, so this is the second one. With 400 against a pinyin of 7 units there
  // is no sound place to cut, and both the pinyin and its two ends are left.
  StoreLe16(img.data() + L::c_nOffEnds + 2, 400);
  ASSERT_TRUE(b.ReadImage(img.data(), img.size()));
  b.BackSpace();
  EXPECT_EQ(std::u16string(b.PinyinText()), u"ni'hao'");
  EXPECT_EQ(b.EndCount(), 2);

  t_parameters::GetInstance()->SetInputType(INPUT_STROKE);
  CVordaCoreWordBuffer stroke;
  stroke.Reset();  // the input type comes from the settings
  EXPECT_EQ(stroke.GetInputType(), static_cast<u32>(INPUT_STROKE));
  ASSERT_EQ(stroke.Append(u"ab", nullptr, 1), 1);
  // The step back by syllable does not apply to stroke input: both units remain.
  stroke.BackSpace();
  EXPECT_EQ(stroke.WordSize(), 2);
}

TEST_F(WordBufferTest, NumberAndPunctuationWords) {
  CVordaCoreWordBuffer b;
  b.ConstructWordForNum();
  EXPECT_EQ(std::u16string(b.Word()), u"0");
  EXPECT_EQ(Ids(b), (std::vector<u16>{c_nDigitIdBase}));
  EXPECT_EQ(b.Type(), static_cast<u32>(CVordaCoreWordBuffer::e_wordNumOrPunct));
  EXPECT_EQ(b.ConstructWordBufForPunctution(nullptr), 0);
  const std::u16string long100(100, u'。');
  // Unlike Append, which refuses a text that is too long, this cuts 100 marks to 64. It also
  // replaces the "0" held before and stores one symbol id for the whole run, so ids and units do
  // not match in number here.
  EXPECT_EQ(b.ConstructWordBufForPunctution(long100.c_str()), 1);
  EXPECT_EQ(b.WordSize(), L::c_nWordUnits);
  EXPECT_EQ(Ids(b), (std::vector<u16>{c_nSymbolId}));
  EXPECT_EQ(b.AppendCount(), 1);
}

TEST_F(WordBufferTest, ThePinyinBarHolds66Choices) {
  CVordaCorePinyinResult bar;
  ASSERT_EQ(bar.AddElement('7'), 1);
  const t_SyllableFilterInfo digit = bar.Element(0);
  // The ids form a range whose end is not included, so a single digit spans base + 7 up to base +
  // 8.
  EXPECT_EQ(digit.m_nFirstId, c_nDigitIdBase + 7);
  EXPECT_EQ(digit.m_nEndId, c_nDigitIdBase + 8);
  EXPECT_EQ(digit.m_uFlags, c_uFilterSingleId | c_uFilterNumOrLetter);
  EXPECT_EQ(digit.m_szText[0], u'7');
  EXPECT_EQ(digit.m_nEnd, digit.m_nStart + 1);
  // Starts at 1 because the digit already takes the first of the 66 places; the next add is
  // refused.
  for (int i = 1; i < CVordaCorePinyinResult::sc_nMaxElements; ++i) ASSERT_EQ(bar.AddElement('#'), 1);
  EXPECT_EQ(bar.AddElement('#'), 0);
  EXPECT_EQ(bar.Count(), 66);
  const t_SyllableFilterInfo other = bar.Element(65);
  EXPECT_EQ(other.m_nFirstId, c_nSymbolId);
  EXPECT_EQ(other.m_uFlags, c_uFilterSingleId | c_uFilterSymbolRun);
  // An index outside the bar, above or below, answers with an empty element, so callers can tell
  // by the zero text and flags.
  EXPECT_EQ(bar.Element(66).m_szText[0], 0);
  EXPECT_EQ(bar.Element(-1).m_uFlags, 0u);
}


TEST_F(WordBufferTest, TheImageRoundTrips) {
  CVordaCoreWordBuffer b;
  ASSERT_EQ(b.Append(ElementOf(t_candFields().Word(u"你好").PyIds({SyllableId("ni"), SyllableId("hao")}).Segments({2, 5}).Match(0x22).SourceIndex(5)), 0), 1);
  // Typed text adds units and ids but no pinyin, which is why the pinyin read back is still
  // "ni'hao'" while the word has four units.
  ASSERT_EQ(b.Append(u"x9", nullptr, 1), 1);
  const Image img = ImageOf(b);
  ASSERT_EQ(img.size(), L::c_nImageSize);
  CVordaCoreWordBuffer back;
  ASSERT_TRUE(back.ReadImage(img.data(), img.size()));
  EXPECT_EQ(back.GetRefusal(), CVordaCoreWordBuffer::e_accepted);
  // Comparing the bytes again also covers fields that have no check of their own below.
  EXPECT_EQ(ImageOf(back), img);
  EXPECT_EQ(std::u16string(back.Word()), u"你好x9");
  EXPECT_EQ(std::u16string(back.PinyinText()), u"ni'hao'");
  EXPECT_EQ(back.MatchBits(), 0x22u);
  EXPECT_EQ(back.AppendCount(), 2);
  EXPECT_FALSE(b.WriteImage(nullptr, L::c_nImageSize));
  Image small(L::c_nImageSize - 1);
  EXPECT_FALSE(b.WriteImage(small.data(), small.size()));
}

TEST_F(WordBufferTest, DamagedImagesAreRefusedForTheirReason) {
  CVordaCoreWordBuffer b;
  ASSERT_EQ(b.Append(u"ab", nullptr, 1), 1);
  const Image good = ImageOf(b);
  using R = CVordaCoreWordBuffer;
  struct t_row {
    const char* name;
    // Each row changes one field of an otherwise good image, so the reason reported can come from
    // that field alone. The value is stored over 16 or 32 bits depending on the field's width.
    size_t offset;
    u32 value;
    bool wide;  // a 32-bit field
    R::e_refusal why;
  };
  const std::vector<t_row> rows = {
      {"a word of 65 units", L::c_aLengthFields[L::e_lengthWord].m_nOffset, L::c_nWordUnits + 1, false, R::e_refusedWordLength},
      {"512 id bytes", L::c_aLengthFields[L::e_lengthIds].m_nOffset, L::c_nIdBytes + 2, false, R::e_refusedIdLength},
      {"an odd id length", L::c_aLengthFields[L::e_lengthIds].m_nOffset, 3, false, R::e_refusedIdLengthOdd},
      {"512 pinyin bytes", L::c_aLengthFields[L::e_lengthPinyin].m_nOffset, L::c_nPinyinBytes + 2, false, R::e_refusedPinyinLength},
      {"an odd pinyin length", L::c_aLengthFields[L::e_lengthPinyin].m_nOffset, 5, false, R::e_refusedPinyinLengthOdd},
      {"514 end bytes", L::c_aLengthFields[L::e_lengthEnds].m_nOffset, L::c_nEndBytes + 2, false, R::e_refusedEndLength},
      {"an odd end length", L::c_aLengthFields[L::e_lengthEnds].m_nOffset, 1, false, R::e_refusedEndLengthOdd},
      {"67 appends", L::c_nOffAppendCount, L::c_nAppends + 1, true, R::e_refusedAppendCount},
      {"a negative append count", L::c_nOffAppendCount, 0xFFFFFFFFu, true, R::e_refusedAppendCount},
  };
  for (const t_row& row : rows) {
    SCOPED_TRACE(row.name);
    Image img = good;
    if (row.wide)
      StoreLe32(img.data() + row.offset, row.value);
    else
      StoreLe16(img.data() + row.offset, row.value);
    CVordaCoreWordBuffer r;
    // The receiver already holds a word, which shows that a refused image is turned down before
    // anything is copied from it.
    ASSERT_EQ(r.Append(u"keep", nullptr, 3), 1);
    EXPECT_FALSE(r.ReadImage(img.data(), img.size()));
    EXPECT_EQ(r.GetRefusal(), row.why) << R::RefusalText(r.GetRefusal());
    EXPECT_EQ(std::u16string(r.Word()), u"keep");  // unchanged
  }
  // The largest lengths the rooms hold are read.
  Image edge = good;
  // Limits are inclusive: each length set to its limit and 66 appends must still be read, where
  // the rows above were one step beyond.
  for (const L::t_lengthField& f : L::c_aLengthFields) StoreLe16(edge.data() + f.m_nOffset, f.m_nLimit);
  StoreLe32(edge.data() + L::c_nOffAppendCount, L::c_nAppends);
  CVordaCoreWordBuffer r;
  EXPECT_TRUE(r.ReadImage(edge.data(), edge.size()));
  EXPECT_EQ(r.WordSize(), L::c_nWordUnits);
  // The array has one more place than the 64 units, so a full word still ends in a zero and can be
  // used as a string.
  EXPECT_EQ(r.Word()[L::c_nWordUnits], 0);

  // Tries each shorter size from 0 up; the size has to be tested before any field, since the
  // lengths themselves may lie past the end.
  for (size_t n = 0; n < good.size(); ++n) {
    CVordaCoreWordBuffer p;
    ASSERT_FALSE(p.ReadImage(good.data(), n)) << n;
    ASSERT_EQ(p.GetRefusal(), R::e_refusedShortImage) << n;
  }
  EXPECT_FALSE(r.ReadImage(nullptr, L::c_nImageSize));
  EXPECT_EQ(r.GetRefusal(), R::e_refusedShortImage);

  // Every flipped bit is refused for a named reason or read into a buffer
  // that works and writes an image it reads back.
  for (size_t i = 0; i < good.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      Image img = good;
      img[i] = static_cast<u8>(img[i] ^ (1u << bit));
      CVordaCoreWordBuffer f;
      if (!f.ReadImage(img.data(), img.size())) {
        ASSERT_NE(f.GetRefusal(), R::e_accepted) << i;
        continue;
      }
      // Run on whatever was accepted, because append lengths and ends that make no sense get past
      // reading and are first used here.
      f.Back();
      f.BackSpace();
      CVordaCoreWordBuffer again;
      // The temporary image lives until the end of the whole expression, so the pointer into it is
      // still good during the read.
      ASSERT_TRUE(again.ReadImage(ImageOf(f).data(), L::c_nImageSize)) << i;
    }
  }
}

TEST_F(WordBufferTest, TheBaseWordBufferImage) {
  using R = CVordaCoreBaseWordBuffer;
  R base;
  // A cleared buffer is recognised by KEYBOARD_NONE, in memory as in its image; the refusals below
  // are checked by it.
  EXPECT_EQ(base.KeyboardType(), static_cast<u32>(KEYBOARD_NONE));
  Image cleared(B::c_nImageSize);
  ASSERT_TRUE(base.WriteImage(cleared.data(), cleared.size()));
  EXPECT_EQ(ReadLe32(cleared.data() + B::c_nOffKeyboardType), static_cast<u32>(KEYBOARD_NONE));

  const std::vector<u8> py = Lstr({SyllableId("ni"), SyllableId("hao")});
  const std::vector<u8> word = Lstr({u'你', u'好'});
  ASSERT_TRUE(base.Set(INPUT_PINYIN, KEYBOARD_26KEY, e_dictUsrMainB, B::e_flagAbbreviated, py.data(), word.data()));
  Image img(B::c_nImageSize);
  ASSERT_TRUE(base.WriteImage(img.data(), img.size()));
  R back;
  ASSERT_TRUE(back.ReadImage(img.data(), img.size()));
  EXPECT_EQ(back.DictType(), static_cast<u32>(e_dictUsrMainB));
  EXPECT_EQ(back.Flags(), static_cast<u32>(B::e_flagAbbreviated));
  // The word is stored with its byte length in front, so the first character begins two bytes in.
  EXPECT_EQ(ReadLe16(back.Word() + 2), u'你');
  Image again(B::c_nImageSize);
  ASSERT_TRUE(back.WriteImage(again.data(), again.size()));
  EXPECT_EQ(again, img);

  // 63 units take 126 bytes, two more than a string may have; 62 would still fit.
  const std::vector<u8> tooLong = Lstr(std::vector<u16>(63, 1));
  EXPECT_FALSE(base.Set(INPUT_PINYIN, KEYBOARD_26KEY, 3, 0, tooLong.data(), word.data()));
  // A refused Set does not keep the earlier contents as the larger buffer does on a refused image:
  // the word set above is gone, and callers must not count on it.
  EXPECT_EQ(base.KeyboardType(), static_cast<u32>(KEYBOARD_NONE));  // cleared

  struct t_row {
    const char* name;
    size_t offset;
    u16 value;
    R::e_refusal why;
  };
  const std::vector<t_row> rows = {
      {"pinyin of 126 bytes", B::c_nOffPinyin, B::c_nMaxStringBytes + 2, R::e_refusedPinyinLength},
      {"odd pinyin", B::c_nOffPinyin, 3, R::e_refusedPinyinLengthOdd},
      {"a word of 126 bytes", B::c_nOffWord, B::c_nMaxStringBytes + 2, R::e_refusedWordLength},
      {"an odd word", B::c_nOffWord, 7, R::e_refusedWordLengthOdd},
  };
  for (const t_row& row : rows) {
    SCOPED_TRACE(row.name);
    Image bad = img;
    // Overwrites the length in front of the string and leaves the text, so the refusal rests on
    // the length alone. An odd length is refused because it would split a 16-bit unit.
    StoreLe16(bad.data() + row.offset, row.value);
    R r;
    EXPECT_FALSE(r.ReadImage(bad.data(), bad.size()));
    EXPECT_EQ(r.GetRefusal(), row.why) << R::RefusalText(r.GetRefusal());
    EXPECT_EQ(r.KeyboardType(), static_cast<u32>(KEYBOARD_NONE));
  }
  // The same sweep as for the larger buffer, with each size below the full image refused as too
  // short.
  for (size_t n = 0; n < img.size(); ++n) {
    R r;
    ASSERT_FALSE(r.ReadImage(img.data(), n));
    ASSERT_EQ(r.GetRefusal(), R::e_refusedShortImage);
  }
}

}  // namespace
