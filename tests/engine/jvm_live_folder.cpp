// Writes a small system data folder from the word list below with the sample
// tables' writers, for the live native table, the end-to-end typing test and
// the terminal demo's test: "ni" and "hao" have more candidates than a page
// holds, and "nihao" several five-letter words, so that paging and choosing
// a word that is not first both have something to act on. The tables the
// list cannot make (English words, strokes, ...) are left out.
// Beside them, word_image.properties gives the exported word image's size
// and where its word starts, cloud_reply.bin is a reply of two cloud
// results and sample.qdix a cell dictionary, with what the session writes
// for them laid out in shell_output.properties. Usage: jvm_live_folder <folder>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/shell_output_layout.h"
#include "engine/word_buffer_layout.h"
#include "testsupport/cloud_reply_writer.h"
#include "testsupport/instant_msg_writer.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/qdix_writer.h"
#include "testsupport/small_data_folder.h"

namespace {

// Units as a property value: decimal numbers separated by commas.
std::string UnitList(const std::vector<u16>& units) {
  std::string s;
  for (u16 u : units) s += (s.empty() ? "" : ",") + std::to_string(u);
  return s;
}

// The cloud reply and the cell dictionary, and what the session writes for
// them, and an instant message: the candidates of the reply, the first one's environment (a mask,
// no buffer) and the dictionary's four header texts.
bool WriteShellOutputs(const std::string& folder) {
  namespace L = n_shellOutputLayout;
  const std::u16string words[] = {u"你好", u"中"};
  t_cloudReplyRecord first = CloudWordRecord(words[0]);
  first.hasMask = true;
  first.mask = 0x00030001;
  const std::vector<u8> reply = WriteCloudReply({first, CloudWordRecord(words[1])});

  std::vector<u16> predict(L::PredictUnits(2, words[0].size() + words[1].size()), 0);
  predict[L::c_nPredictOffCount] = 2;
  size_t at = L::c_nPredictOffFlags + 2;
  for (const std::u16string& w : words) {
    for (char16_t c : w) predict[at++] = c;
    predict[at++] = 0;
  }
  std::vector<u16> env(L::EnvUnits(0), 0);
  env[L::c_nEnvOffMaskLow] = static_cast<u16>(first.mask & 0xFFFF);
  env[L::c_nEnvOffMaskHigh] = static_cast<u16>(first.mask >> 16);
  env[L::c_nEnvOffBuffer] = L::c_nEnvNoBuffer;

  t_qdixDesc desc;
  desc.name = u"城市名";
  desc.category = u"地理";
  t_qdixImage qdix;
  if (!WriteQdixImage(desc, qdix)) return false;
  std::vector<u16> info;
  for (const std::u16string& t : {desc.name, desc.category, std::u16string(), std::u16string()}) {
    info.push_back(static_cast<u16>(t.size()));
    info.insert(info.end(), t.begin(), t.end());
  }
  // A message shown when "你好" is selected, live for years yet.
  t_imRecord message;
  message.text = u"你好";
  message.key = u"你好";
  message.endYear = 2036;
  const std::string shape = "instant_msg=" + UnitList(BuildInstantMsgRecord(message)) + "\ncloud_predict=" + UnitList(predict) + "\ncloud_env_first=" + UnitList(env) +
                            "\nqdix_info=" + UnitList(info) + "\n";
  return WriteWholeFile(folder + "/cloud_reply.bin", reply) && WriteWholeFile(folder + "/sample.qdix", qdix.bytes) &&
         WriteWholeFile(folder + "/shell_output.properties", std::vector<u8>(shape.begin(), shape.end()));
}

}  // namespace

int main(int argc, char** argv) {
  // The exported word image's shape, for the Java tests that cut and damage it.
  const std::string shape = "base_image_size=" + std::to_string(n_baseWordBufferLayout::c_nImageSize) +
                            "\nbase_word_offset=" + std::to_string(n_baseWordBufferLayout::c_nOffWord) + "\n";
  const int rc = SmallDataFolderTool(argc, argv, {
      {u"你好", {"ni", "hao"}, 9000}, {u"拟好", {"ni", "hao"}, 2500}, {u"泥号", {"ni", "hao"}, 1200},
      {u"你", {"ni"}, 8000},          {u"泥", {"ni"}, 3000},           {u"尼", {"ni"}, 2900},
      {u"拟", {"ni"}, 2800},          {u"逆", {"ni"}, 2700},           {u"腻", {"ni"}, 2600},
      {u"妮", {"ni"}, 2400},          {u"倪", {"ni"}, 2300},           {u"匿", {"ni"}, 2200},
      {u"溺", {"ni"}, 2100},          {u"霓", {"ni"}, 2000},           {u"昵", {"ni"}, 1900},
      {u"好", {"hao"}, 7000},         {u"号", {"hao"}, 6000},          {u"毫", {"hao"}, 1500},
      {u"豪", {"hao"}, 1400},         {u"耗", {"hao"}, 1300},          {u"浩", {"hao"}, 1100},
      {u"你们", {"ni", "men"}, 5000}, {u"们", {"men"}, 1000},          {u"中国", {"zhong", "guo"}, 6000},
      {u"中", {"zhong"}, 5000},       {u"国", {"guo"}, 4000},
  }, {{"word_image.properties", std::vector<u8>(shape.begin(), shape.end())}});
  if (rc != 0) return rc;
  if (!WriteShellOutputs(argv[1])) {
    std::fprintf(stderr, "cannot write the cloud reply and the cell dictionary into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
